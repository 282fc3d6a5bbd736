#pragma once
// What the time-function window draws: the function over time, from the sine's four numbers
// or from the validated steps of its table.

#include <string>
#include <vector>

namespace nodra {

struct Problem;

struct ChartPoint {
    double x, y;
};

struct FunctionChart {
    std::vector<ChartPoint> points;  // x in hours
    std::string title;
    std::string xTitle = "Time   [h]";
    std::string yTitle = "f(t)";
};

// A sine f1 + f2·sin(2π(t − t0)/tp) over two periods from t = 0 (200 points per period).
FunctionChart SineChart(double f1, double f2, double t0, double tp);
// Function n's validated steps: constant (kind 2, zero before the first step) or linear
// (kind 3, from zero at t = 0), held a tenth of the table's span past the last step. Without
// validated steps, no points and a title that says so.
FunctionChart StepChart(const Problem& P, int n);

// A number as an entry field shows it: the shortest text that reads back to the same single,
// "." as decimal separator.
std::string FieldNumber(double value);

}  // namespace nodra
