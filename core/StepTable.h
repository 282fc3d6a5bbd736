#pragma once
// The step table of a step-wise time function: "time value" lines as the user typed them or
// a *.fun file holds them, their validation, and the walk through the steps during a run.

#include <string>
#include <vector>

namespace nodra {

struct Problem;

struct StepTable {
    std::vector<std::string> lines;  // the editor text, one entry per line
    bool modified = false;

    // Filled by ValidateSteps: the valid steps in order and the lines (1-based) they came from.
    std::vector<double> times;  // s; doubles so that steps a second apart stay apart all year
    std::vector<float> values;
    std::vector<int> lineOfStep;
    int firstValidLine = 0, lastValidLine = 0;

    // Walk state of a pass (ValidateSteps or a run).
    int nextLine = 1;        // next line to read, from 1
    int errorCount = 0;
    int markerLine = 0;      // the line marked as in use (0: none)
    std::string status = " Not validated";  // the window's status bar
    // Why the step file named for the table could not be read (it was a pipe, too large, had
    // a line too long): the table is then empty, and a run refused for it says this rather
    // than that no step was given. Cleared whenever the table takes other lines.
    std::string unread;
};

// The lines of a function file (*.fun; CR LF or LF line ends). False with a reason naming the
// file when it is not a regular file, is larger than a function file can be, has more lines
// than a step table holds or a line longer than one can be (core/FileLimits.h), or cannot be
// read.
bool ReadFunctionFileLines(const std::string& path, std::vector<std::string>& lines, std::string& error);
// Why the lines cannot be a step table: "its N lines are more than a step table holds
// (LIMIT)." or "line L has N characters, more than a line of a step table holds (65536)."
// Empty when they can.
std::string StepTableTooLarge(const std::vector<std::string>& lines);

// Parses the text of a *.fun file or of the editor into lines.
void SetStepText(StepTable& table, const std::string& text);

// Validates the lines of function n's table (each read from its first kStepLineParsedChars
// characters), sets TimeFuncs[n].nsteps and the valid steps.
bool ValidateSteps(Problem& P, int n);
// After ValidateSteps failed for function n: where and why, "FILE, line L: reason" (FILE the
// step file, or "its step table" when the function has none; no line when no step was given).
std::string StepTableFault(const Problem& P, int n);
// Prepares reading the table of function n from the top.
void InitStep(Problem& P, int n);
// Reads the next step of function n; false when no further step can be read.
bool GetStep(Problem& P, int n, double& time, float& value);
void MarkFirstLine(Problem& P, int n);
void MarkLastLine(Problem& P, int n);

// The integral of step-wise function n (kind 2 constant, 3 linear) from ta to tb, from its
// validated steps: the value is 0 before the first step of a constant function and ramps
// from 0 at t = 0 for a linear one; after the last step it keeps the last value.
double StepFunctionIntegral(const Problem& P, int n, double ta, double tb);

}  // namespace nodra
