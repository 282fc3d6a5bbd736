#pragma once
// The calculation clock: elapsed time of a run and iterated cells per second.

#include <cstdint>
#include <string>

namespace nodra {

struct Problem;

struct RunClock {
    double startSeconds = 0;     // monotonic
    std::string startTime, startDate;
    int64_t RunIterations = 0;   // iterations or time steps since StartClock
};

RunClock& TheRunClock();

void StartClock(Problem& P, RunClock& clock);
// Elapsed seconds (at least 0.0001) and iterated cells per second.
void StopClock(Problem& P, RunClock& clock, double& elapsedSeconds, int64_t& icps);

}  // namespace nodra
