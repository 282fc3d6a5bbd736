/*
 * Computes the current value of each time function of a Problem and its integral over a step. Kind
 * 1 is a sinusoid of CurTime; kinds 2 and 3 walk a step table forward through GetStep, kind 2
 * holding the value of the step passed and kind 3 interpolating toward the next one. The walk
 * state in each TimeFuncRec only moves forward, so UpdateTimeFunction expects CurTime never to
 * decrease between calls. MarkFirstLine and MarkLastLine run only while their flag is clear, and
 * then set it.
 */
#include "core/TimeFunctions.h"

#include <cmath>
#include <numbers>

#include "core/Problem.h"
#include "core/StepTable.h"

namespace nodra {

float EvalSinusFunction(const Problem& P, float f1, float f2, double t0, double tp) {
    // Worked out in long double; e.g. CurTime − t0 = tp/4 gives arg = π/2 and a value of f1 + f2.
    const long double arg = 2.0L * std::numbers::pi_v<long double> * (P.CurTime - t0) / tp;
    return static_cast<float>(static_cast<long double>(f1) + static_cast<long double>(f2) * std::sin(arg));
}

namespace {

// Moves the step walk of function k past every step whose time CurTime has reached.
// With `sums` the interval lengths and integrals of the steps passed are accumulated.
void AdvanceSteps(Problem& P, int k, bool sums) {
    TimeFuncRec& f = P.TimeFuncs[k];
    // One call may pass several steps when a time step spans them; the loop stops once stepindex
    // reaches nsteps.
    while (f.stepindex < f.nsteps && P.CurTime >= f.timenext) {
        f.valuenow = f.valuenext;
        f.timenow = f.timenext;
        ++f.stepindex;
        if (f.stepindex < f.nsteps) GetStep(P, k, f.timenext, f.valuenext);
        if (sums) {
            // After the last step timenext is not fetched again and equals timenow, so the added
            // interval is zero.
            f.suminterval += f.timenext - f.timenow;
            f.sumintegral += (f.timenext - f.timenow) * f.valuenow;
        }
    }
}

void MarkFirstOnce(Problem& P, int k) {
    TimeFuncRec& f = P.TimeFuncs[k];
    if (f.firstmarked) return;
    MarkFirstLine(P, k);
    f.firstmarked = 1;
}

void MarkLastOnce(Problem& P, int k) {
    TimeFuncRec& f = P.TimeFuncs[k];
    if (f.stepindex == f.nsteps && !f.lastmarked) {
        MarkLastLine(P, k);
        f.lastmarked = 1;
    }
}

}  // namespace

void UpdateTimeFunction(Problem& P, int k) {
    TimeFuncRec& f = P.TimeFuncs[k];
    switch (f.kind) {
    case 1: {
        f.value = EvalSinusFunction(P, static_cast<float>(f.f1), static_cast<float>(f.f2), f.t0, f.tp);
        // The cold spell overrides the sinusoid of function 1 within its period of the year.
        if (P.Opt.CBUseColdSpell && k == 1 && P.ColdSpellStart < P.YearTime && P.YearTime <= P.ColdSpellStop)
            f.value = P.Opt.L_CSTemp;
        break;
    }
    case 2: {
        if (P.CurTime < f.firsttime) {
            f.value = 0;
            return;
        }
        MarkFirstOnce(P, k);
        // The sums restart from the current interval on each call, then take in every step passed.
        f.suminterval = f.timenext - f.timenow;
        f.sumintegral = f.suminterval * f.valuenow;
        AdvanceSteps(P, k, true);
        f.value = f.valuenow;
        MarkLastOnce(P, k);
        break;
    }
    case 3: {
        if (P.CurTime < f.firsttime) {
            // Before the first step the value ramps from 0 at time 0; e.g. firsttime 100, CurTime
            // 25, valuenow 8 gives 2.
            f.value = f.firsttime != 0 ? P.CurTime / f.firsttime * f.valuenow : f.valuenow;
            return;
        }
        MarkFirstOnce(P, k);
        AdvanceSteps(P, k, false);
        // Past the last step, or on a step of zero length, the value holds.
        if (f.stepindex < f.nsteps && f.timenext != f.timenow)
            f.value = f.valuenow + (f.valuenext - f.valuenow) * (P.CurTime - f.timenow) / (f.timenext - f.timenow);
        else
            f.value = f.valuenow;
        MarkLastOnce(P, k);
        break;
    }
    default:
        break;
    }
}

double TimeFunctionIntegral(const Problem& P, int k, double ta, double tb) {
    const TimeFuncRec& f = P.TimeFuncs[k];
    if (f.kind == 1) {
        // Exact integral of f1 + f2·sin(ω(t − t0)).
        const long double w = 2.0L * std::numbers::pi_v<long double> / f.tp;
        // Rounded through float as in EvalSinusFunction, so the integral matches the values used.
        const long double f1 = static_cast<float>(f.f1), f2 = static_cast<float>(f.f2);
        return static_cast<double>(f1 * (tb - ta) - (std::cos(w * (tb - f.t0)) - std::cos(w * (ta - f.t0))) * f2 / w);
    }
    if (f.kind == 2 || f.kind == 3) return StepFunctionIntegral(P, k, ta, tb);
    return 0;
}

void IntegrateTimeFunctions(Problem& P, double tStart) {
    // Functions are numbered from 1, matching UpdateTimeFunction's callers.
    for (int k = 1; k <= kNumTimeFuncs; ++k) {
        TimeFuncRec& f = P.TimeFuncs[k];
        if (!f.used) continue;
        f.stepintegral = static_cast<float>(TimeFunctionIntegral(P, k, tStart, tStart + P.TimeStep));
    }
}

}  // namespace nodra
