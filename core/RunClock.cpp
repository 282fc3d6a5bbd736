#include "core/RunClock.h"

#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "core/Host.h"
#include "core/Problem.h"

namespace nodra {

RunClock& TheRunClock() {
    static RunClock clock;
    return clock;
}

void StartClock(Problem& P, RunClock& clock) {
    // A monotonic clock: a run across midnight or a change of the system time does not
    // disturb the elapsed time.
    clock.startSeconds = host().monotonicSeconds();
    clock.startTime = host().timeText();
    clock.startDate = host().dateText();
    clock.RunIterations = 0;
    if (P.BatchMode)
        host().batchLog("    Calculation started at " + clock.startTime + ", " + clock.startDate);
}

void StopClock(Problem& P, RunClock& clock, double& elapsedSeconds, int64_t& icps) {
    const double stop = host().monotonicSeconds();
    elapsedSeconds = stop - clock.startSeconds;
    // A run too short for the clock to see still divides by something.
    if (!(elapsedSeconds > 0)) elapsedSeconds = 0.0001;

    // Cells times iterations per second reaches 1e13 and more on short fast runs; 64 bits hold
    // it, and the clamp keeps an absurd ratio from overflowing.
    const double rate = static_cast<double>(P.NumActiveCells) *
                        (static_cast<double>(clock.RunIterations) / elapsedSeconds);
    constexpr double kMaxIcps = 9.0e18;
    icps = rate >= kMaxIcps ? static_cast<int64_t>(kMaxIcps)
                            : static_cast<int64_t>(std::trunc(std::max(rate, 0.0)));

    if (P.BatchMode)
        host().batchLog("    Calculation stopped at " + host().timeText() + ", CPU time=" +
                        SecToTimeStr(elapsedSeconds) + " " + " ICPS=" + std::to_string(icps) +
                        " (iterated cells per second)" + " Iter=" + std::to_string(P.IterCount));
}

}  // namespace nodra
