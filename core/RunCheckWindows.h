#pragma once
// The input windows that a run check shows before it reports a fault found in them, so the
// person sees the fault where it can be mended: the step window of a function whose steps are
// not valid (its bad line current) and the temperature-dependency window. Set by the program's
// wiring; unset ones show nothing (batch jobs without windows, tests of the core).

#include <functional>

namespace nodra {

struct Problem;

struct RunCheckWindows {
    std::function<void(Problem&, int function)> steps;
    std::function<void(Problem&)> tdep;
};

inline RunCheckWindows& runCheckWindows() {
    static RunCheckWindows windows;
    return windows;
}

}  // namespace nodra
