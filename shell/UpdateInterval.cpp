/*
 * Turns the update-interval window's fields into problem settings and back. UpdateIntervalFieldsOf
 * fills the fields from the problem, ValidateUpdateInterval checks them, and ApplyUpdateInterval
 * checks them again before storing them. During a solve, ApplyUpdateInterval also tells the caller
 * what to do with the elapsed-time refresh timer. ChooseUpdateMode settles the mode on its own.
 */
#include "shell/UpdateInterval.h"

#include <cmath>

#include "core/Format.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/RunLoop.h"

namespace nodra {

namespace {

// Both parsing and the bound must hold: "0", "-3" and "abc" are all refused.
bool PositiveWhole(const std::string& text, int& value) { return ParseInt(text, value) && value >= 1; }

}  // namespace

int ChooseUpdateMode(const Problem& P, int requested, std::string& message) {
    message.clear();
    // A mode outside 0..2 (say 3) quietly becomes elapsed time, with an empty message.
    if (requested < kUpdateByIterations || requested > kUpdateBySimTime) return kUpdateByCpuTime;
    // Simulated time is refused only while a steady run is solving; when nothing is solving it is
    // accepted.
    if (requested == kUpdateBySimTime && P.Solving && !P.TransientRun) {
        message = kOnlyTransientText;
        return kUpdateByCpuTime;
    }
    return requested;
}

bool CheckUpdateTimeText(const std::string& text, double& seconds, std::string& message) {
    message.clear();
    if (!ValidTimeStr(text)) {
        message = kNotValidTimeText;
        return false;
    }
    seconds = TimeStrToSec(text);
    if (!(seconds > 0)) {
        message = kTimeNotPositiveText;
        return false;
    }
    return true;
}

UpdateIntervalFields UpdateIntervalFieldsOf(const Problem& P) {
    UpdateIntervalFields f;
    f.mode = P.Opt.Updateindex;
    f.iters = std::to_string(P.UpdateIters);
    f.cpuSecs = std::to_string(P.UpdateCpuSecs);
    f.timeText = SecToTimeStr(P.UpdateSimTime);
    return f;
}

bool ValidateUpdateInterval(const UpdateIntervalFields& f, std::string& message) {
    int n = 0;
    // The parsed values are thrown away here; ApplyUpdateInterval parses them again.
    if (!PositiveWhole(f.iters, n) || !PositiveWhole(f.cpuSecs, n)) {
        message = kNotWholeNumberText;
        return false;
    }
    double seconds = 0;
    return CheckUpdateTimeText(f.timeText, seconds, message);
}

UpdateTimerChange ApplyUpdateInterval(Problem& P, const UpdateIntervalFields& f) {
    std::string message;
    if (!ValidateUpdateInterval(f, message)) return UpdateTimerChange::None;
    // The old values are kept so that only a real change clears DataSaved.
    const int32_t iters = P.UpdateIters, cpuSecs = P.UpdateCpuSecs, mode = P.Opt.Updateindex;
    const double simTime = P.UpdateSimTime;
    ParseInt(f.iters, P.UpdateIters);
    ParseInt(f.cpuSecs, P.UpdateCpuSecs);
    P.UpdateSimTime = TimeStrToSec(f.timeText);
    P.Opt.Updateindex = f.mode;
    // The data file keeps the interval: a change is one Exit, New and Open ask about (the
    // field solved stays the field of this problem).
    if (P.UpdateIters != iters || P.UpdateCpuSecs != cpuSecs || P.UpdateSimTime != simTime || P.Opt.Updateindex != mode)
        P.DataSaved = false;
    if (!P.Solving) return UpdateTimerChange::None;

    if (f.mode == kUpdateBySimTime) {
        // The next refresh on the grid of whole intervals, strictly after the current time.
        P.NextUpdateTime = NextUpdateTimeAfter(P.CurTime, P.UpdateSimTime);
        // Only an interval shorter than the stable step shortens the time step, which is narrowed
        // to float.
        if (P.UpdateSimTime < P.StableTimeStep) {
            InfoBox(P, "The simulation time interval ( " + SecToTimeStr(P.UpdateSimTime) +
                           " ) is less than the stable time-step ( " + SecToTimeStr(P.StableTimeStep) + " ). " +
                           "The time-step will be fitted to the simulation time interval which will slow down the "
                           "transient calculation. ");
            P.TimeStep = static_cast<float>(P.UpdateSimTime);
        }
    }
    // Only reached while solving: CPU-time mode starts the timer, and both other modes stop it.
    return f.mode == kUpdateByCpuTime ? UpdateTimerChange::Start : UpdateTimerChange::Stop;
}

}  // namespace nodra
