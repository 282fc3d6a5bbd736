#pragma once
// The rules of the update-interval window: how often a running calculation refreshes the
// screen, by iterations (mode 0), by elapsed seconds (mode 1) or by simulated time (mode 2).

#include <string>

namespace nodra {

struct Problem;

enum UpdateMode { kUpdateByIterations = 0, kUpdateByCpuTime = 1, kUpdateBySimTime = 2 };

inline constexpr const char* kNotValidTimeText = "Not a valid time string. Example: '1y2q3d4h5m6s'";
inline constexpr const char* kTimeNotPositiveText = "Time must be greater than zero";
inline constexpr const char* kOnlyTransientText = "This item is only valid for transient simulations.";
inline constexpr const char* kNotWholeNumberText = "Give a whole number of at least 1.";

// The mode in force after the user chose `requested`: simulated time is refused during a
// steady run (with `message` set) and the elapsed-time mode is taken instead.
int ChooseUpdateMode(const Problem& P, int requested, std::string& message);

// The time-string field: false with the message when the text is not a time string or its
// value is not above zero.
bool CheckUpdateTimeText(const std::string& text, double& seconds, std::string& message);

// The values of the window's fields.
struct UpdateIntervalFields {
    int mode = kUpdateByCpuTime;
    std::string iters, cpuSecs, timeText;
};

// The fields as the problem holds them (for showing the window).
UpdateIntervalFields UpdateIntervalFieldsOf(const Problem& P);

// Whether the window may close: every field valid. The first fault's message otherwise.
// Iterations and seconds are whole numbers of at least 1 (the run loop divides by them).
bool ValidateUpdateInterval(const UpdateIntervalFields& f, std::string& message);

// What the solve window's elapsed-time refresh must do after the window was closed.
enum class UpdateTimerChange { None, Start, Stop };

// The window is hidden: the fields are stored (they must be valid) and, during a run, the
// next update by simulated time is placed after the current time, a time step longer than
// the interval is shortened to it (with an information box), and the elapsed-time refresh
// is switched on or off for the mode.
UpdateTimerChange ApplyUpdateInterval(Problem& P, const UpdateIntervalFields& f);

}  // namespace nodra
