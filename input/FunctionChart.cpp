/*
 * Builds the point lists that the time-function window draws, plus the text an entry field shows
 * for a number. SineChart samples the sine from the four numbers given to it. StepChart reads
 * P.StepTables[n] and the kind from P.TimeFuncs[n]. Times are in seconds and are divided by 3600
 * so that x is in hours.
 */
#include "input/FunctionChart.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "core/Problem.h"
#include "core/StepTable.h"

namespace nodra {

namespace {
constexpr double kSecondsPerHour = 3600.0;
constexpr int kPointsPerPeriod = 200;
}  // namespace

FunctionChart SineChart(double f1, double f2, double t0, double tp) {
    FunctionChart c;
    c.title = "f(t)=f1+f2*sin[2*PI*(t-t0)/tp]";
    // `!(tp > 0)` also catches NaN, so a zero, negative, NaN or infinite period gives a titled
    // chart with no points.
    if (!(tp > 0) || !std::isfinite(tp)) return c;
    const int n = 2 * kPointsPerPeriod;
    c.points.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        // There are 400 intervals over two periods and 401 points. With tp = 86400 s the step is
        // 432 s and the last x is 48 h.
        const double t = 2 * tp * i / n;
        c.points.push_back({t / kSecondsPerHour, f1 + f2 * std::sin(2 * std::numbers::pi * (t - t0) / tp)});
    }
    return c;
}

FunctionChart StepChart(const Problem& P, int n) {
    FunctionChart c;
    const StepTable& t = P.StepTables[n];
    const int kind = P.TimeFuncs[n].kind;
    // Any kind other than 3 gets the constant title and the constant drawing.
    c.title = kind == 3 ? "Step-wise linear" : "Step-wise constant";
    if (t.times.empty() || t.times.size() != t.values.size()) {
        c.title += " (steps not validated)";
        return c;
    }
    const double h = kSecondsPerHour;
    // The span runs from the first time or zero, whichever is lower, to the last. Times
    // 3600..36000 give a tail of 3600 s and an end at 39600 s = 11 h. A zero span gets a tail of
    // one hour.
    const double span = t.times.back() - std::min(0.0, t.times.front());
    const double tail = span > 0 ? span / 10 : h;
    if (kind == 3) {
        if (t.times.front() > 0) c.points.push_back({0, 0});
        for (std::size_t k = 0; k < t.times.size(); ++k) c.points.push_back({t.times[k] / h, t.values[k]});
    } else {
        if (t.times.front() > 0) c.points.push_back({0, 0});
        for (std::size_t k = 0; k < t.times.size(); ++k) {
            const double before = k == 0 ? 0.0 : t.values[k - 1];
            // Each step adds a vertical jump: a point at the old value, then one at the new. When
            // the first time is not after zero, the chart starts right at the first value.
            if (k > 0 || t.times.front() > 0) c.points.push_back({t.times[k] / h, before});
            c.points.push_back({t.times[k] / h, t.values[k]});
        }
    }
    c.points.push_back({(t.times.back() + tail) / h, t.values.back()});
    return c;
}

std::string FieldNumber(double value) {
    char buf[64];
    // Converted as float, so the text is the shortest that reads back to the same float.
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
    std::string s(buf, r.ptr);
    // to_chars may choose exponent notation for the shortest text; entry fields want plain
    // numbers where they stay short.
    if (s.find('e') != std::string::npos && std::fabs(value) < 1e15 && std::fabs(value) >= 1e-4) {
        // Fixed notation is used only for 1e-4 ≤ |value| < 1e15; "1e+06" becomes "1000000".
        const auto r2 = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value), std::chars_format::fixed);
        s.assign(buf, r2.ptr);
    }
    return s;
}

}  // namespace nodra
