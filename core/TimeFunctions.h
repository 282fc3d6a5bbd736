#pragma once
// The three time functions: a sinusoid, a step-wise constant and a step-wise linear function.

namespace nodra {

struct Problem;

// f1 + f2·sin(2π(CurTime − t0)/tp), in extended precision, rounded to single.
float EvalSinusFunction(const Problem& P, float f1, float f2, double t0, double tp);
// Brings function k (1..3) to CurTime.
void UpdateTimeFunction(Problem& P, int k);
// Sets the value of every used function integrated over the time step just taken, from
// tStart to tStart + TimeStep (value·s).
void IntegrateTimeFunctions(Problem& P, double tStart);
// The value of function k integrated from ta to tb.
double TimeFunctionIntegral(const Problem& P, int k, double ta, double tb);

}  // namespace nodra
