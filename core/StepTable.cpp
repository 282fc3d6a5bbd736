#include "core/StepTable.h"

#include <algorithm>
#include <cstdio>

#include "core/FileLimits.h"
#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/TextFile.h"

namespace nodra {

namespace {

bool IsComment(const std::string& line) {
    const std::string t = Trim(line);
    return t.empty() || t[0] == '%' || t[0] == ';';
}

// The part of a line that is parsed: its first kStepLineParsedChars characters (held in
// UTF-8, one byte each in the file). What follows stays in the table and is never read.
std::string ParsedPart(const std::string& line) {
    return line.size() <= kStepLineParsedChars ? line : Utf8Prefix(line, kStepLineParsedChars);
}

// The parsed part of the next data line from the walk position; empty when the table runs out.
std::string NextDataLine(StepTable& t, int& lineNo) {
    while (t.nextLine <= static_cast<int>(t.lines.size())) {
        lineNo = t.nextLine;
        const std::string& line = t.lines[static_cast<std::size_t>(t.nextLine - 1)];
        ++t.nextLine;
        if (!IsComment(line)) return ParsedPart(line);
    }
    lineNo = 0;
    return {};
}

// Reads one number off the front of `line`: a time string when `isTime`, else a real number.
bool ParseStepValue(double& number, std::string& line, bool isTime) {
    line = Trim(line);
    const auto tab = line.find('\t');
    if (tab != std::string::npos) line[tab] = ' ';
    const auto blank = line.find(' ');
    const std::string word = blank == std::string::npos ? line : line.substr(0, blank);
    line = blank == std::string::npos ? std::string() : line.substr(blank);
    if (isTime) {
        if (!ValidTimeStr(word)) return false;
        number = TimeStrToSec(word);
        return true;
    }
    double v = 0;
    if (!ParseDouble(word, v)) return false;
    // Held as singles, as the run uses them, once their range is checked: a value beyond a
    // single's range is named as it was written.
    number = v;
    return true;
}

void Mess(StepTable& t, int lineNo, const std::string& text) {
    ++t.errorCount;
    if (t.errorCount > 1) return;
    t.status = " " + LangMenuText(283) + ": " + text;
    t.markerLine = lineNo;
}

// Times and values lie within ±1e20, compared as the singles they are held in: a bound typed
// as 1e20 is within its range though the single nearest to it lies a little above the double.
constexpr double kStepLimit = 1e20;
bool WithinStepLimit(double x) {
    const float f = static_cast<float>(x);
    return f >= -static_cast<float>(kStepLimit) && f <= static_cast<float>(kStepLimit);
}

std::string StepNumber(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", x);
    return text;
}

// A time not after the one before it, negative or beyond the limit, and a value beyond the
// limit, record their error with the number and what it should be; the number is then taken
// as 1.
void RangeTime(StepTable& t, int lineNo, double& x, double previous) {
    const double lo = previous + 1e-5;
    if (x >= lo && WithinStepLimit(x)) return;
    std::string text;
    if (x < 0)
        text = LangMenuText(338) + " (" + StepNumber(x) + " s)";
    else if (x < lo)
        text = LangMenuText(339) + " (" + StepNumber(x) + " s after " + StepNumber(previous) + " s)";
    else
        text = "Time should be at most 1e+20 s (" + StepNumber(x) + " s)";
    Mess(t, lineNo, text + " ");
    x = 1.0f;
}

void RangeValue(StepTable& t, int lineNo, double& x) {
    if (WithinStepLimit(x)) return;
    Mess(t, lineNo, LangMenuText(341) + " should be from -1e+20 to 1e+20 (" + StepNumber(x) + ") ");
    x = 1.0f;
}

std::string StepText(const Problem& P, int n) {
    const TimeFuncRec& f = P.TimeFuncs[n];
    return ", " + LangMenuText(326) + "=" + SecToTimeStr(f.timenow) + ", " + LangMenuText(341) + "=" +
           FormatReal(8, true, f.valuenow);
}

}  // namespace

void SetStepText(StepTable& table, const std::string& text) {
    table.lines.clear();
    table.unread.clear();
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            table.lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) table.lines.push_back(line);
}

bool ValidateSteps(Problem& P, int n) {
    StepTable& t = P.StepTables[n];
    t.status.clear();
    t.nextLine = 1;
    t.errorCount = 0;
    t.times.clear();
    t.values.clear();
    t.lineOfStep.clear();
    t.firstValidLine = t.lastValidLine = 0;
    P.TimeFuncs[n].nsteps = 0;
    double previous = -kStepLimit;
    while (t.nextLine <= static_cast<int>(t.lines.size())) {
        int lineNo = 0;
        std::string line = NextDataLine(t, lineNo);
        if (lineNo == 0) break;
        double time = 0, value = 0;
        const bool haveTime = ParseStepValue(time, line, true);
        if (haveTime) {
            RangeTime(t, lineNo, time, previous);
            previous = time;
        }
        const bool haveValue = haveTime && ParseStepValue(value, line, false);
        if (haveValue) RangeValue(t, lineNo, value);
        if (!haveTime || !haveValue) {
            Mess(t, lineNo, LangMenuText(345));
            return false;
        }
        if (t.firstValidLine == 0) t.firstValidLine = lineNo;
        t.lastValidLine = lineNo;
        t.times.push_back(time);
        t.values.push_back(static_cast<float>(value));
        t.lineOfStep.push_back(lineNo);
        ++P.TimeFuncs[n].nsteps;
    }
    if (P.TimeFuncs[n].nsteps == 0) {
        t.status = LangMenuText(283) + ": " + LangMenuText(346);
        return false;
    }
    if (t.errorCount > 0) return false;
    t.status = LangMenuText(347) + ": " + LangMenuText(348) + "=" + std::to_string(P.TimeFuncs[n].nsteps);
    return true;
}

namespace {

std::string TooManyLines(std::size_t lines) {
    return "its " + std::to_string(lines) + " lines are more than a step table holds (" +
           std::to_string(kMaxStepTableLines) + ").";
}

std::string TooLong(std::size_t lineNo, std::size_t chars) {
    return "line " + std::to_string(lineNo) + " has " + std::to_string(chars) +
           " characters, more than a line of a step table holds (" + std::to_string(kMaxStepLineChars) + ").";
}

}  // namespace

bool ReadFunctionFileLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
    lines.clear();
    TextLines text;
    if (!ReadTextFile(path, kFunctionFileKind, text, error)) return false;
    if (text.size() > kMaxStepTableLines) {
        error = path + " is not read: " + TooManyLines(text.size());
        return false;
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k].size() <= kMaxStepLineChars) continue;
        if (const std::size_t chars = Utf8Chars(text[k]); chars > kMaxStepLineChars) {
            error = path + " is not read: " + TooLong(k + 1, chars);
            return false;
        }
    }
    lines.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) lines.emplace_back(text[k]);
    return true;
}

std::string StepTableTooLarge(const std::vector<std::string>& lines) {
    if (lines.size() > kMaxStepTableLines) return TooManyLines(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].size() <= kMaxStepLineChars) continue;
        if (const std::size_t chars = Utf8Chars(lines[k]); chars > kMaxStepLineChars) return TooLong(k + 1, chars);
    }
    return {};
}

std::string StepTableFault(const Problem& P, int n) {
    const StepTable& t = P.StepTables[static_cast<std::size_t>(n)];
    const std::string& file = P.TimeFuncs[static_cast<std::size_t>(n)].stepfile;
    std::string where = file.empty() ? std::string("its step table") : file;
    // An empty table whose file was not read: why it was not, not that it holds no step.
    if (t.lines.empty() && !t.unread.empty()) return where + " could not be read: " + t.unread;
    if (t.errorCount > 0 && t.markerLine > 0) where += ", line " + std::to_string(t.markerLine);
    return where + ": " + Trim(t.status);
}

void InitStep(Problem& P, int n) {
    StepTable& t = P.StepTables[n];
    t.status = " " + LangMenuText(343);
    t.nextLine = 1;
    t.errorCount = 0;
}

bool GetStep(Problem& P, int n, double& time, float& value) {
    StepTable& t = P.StepTables[n];
    TimeFuncRec& f = P.TimeFuncs[n];
    // The line of the step now in effect is the one read last; once the text is used up
    // there is nothing further to read and the marker stays where the error put it.
    if (f.stepindex > 1 && t.nextLine <= static_cast<int>(t.lines.size()) && t.nextLine > 1)
        t.markerLine = t.nextLine - 1;
    int lineNo = 0;
    std::string line = NextDataLine(t, lineNo);
    double readTime = time, readValue = value;
    const bool haveTime = lineNo != 0 && ParseStepValue(readTime, line, true);
    const bool haveValue = haveTime && ParseStepValue(readValue, line, false);
    if (haveTime) time = readTime;
    if (haveValue) value = static_cast<float>(readValue);
    if (!haveTime || !haveValue) Mess(t, lineNo, LangMenuText(345));
    if (t.errorCount != 0) return false;
    if (f.stepindex > 1) t.status = " " + LangMenuText(344) + "=" + std::to_string(f.stepindex) + StepText(P, n);
    return true;
}

void MarkFirstLine(Problem& P, int n) {
    StepTable& t = P.StepTables[n];
    t.markerLine = t.firstValidLine;
    t.status = " " + LangMenuText(340) + "=" + std::to_string(P.TimeFuncs[n].stepindex) + StepText(P, n);
}

void MarkLastLine(Problem& P, int n) {
    StepTable& t = P.StepTables[n];
    t.markerLine = t.lastValidLine;
    t.status = " " + LangMenuText(342) + "=" + std::to_string(P.TimeFuncs[n].stepindex) + StepText(P, n);
}

namespace {

double StepValueAt(const StepTable& t, int kind, double time) {
    const auto& T = t.times;
    const auto& V = t.values;
    if (T.empty()) return 0;
    if (time < T.front()) {
        if (kind == 2) return 0;
        return T.front() > 0 ? time / T.front() * V.front() : V.front();
    }
    // Last step at or before `time`.
    const auto it = std::upper_bound(T.begin(), T.end(), time);
    const std::size_t k = static_cast<std::size_t>(it - T.begin()) - 1;
    if (kind == 2 || k + 1 >= T.size()) return V[k];
    return V[k] + (V[k + 1] - V[k]) * (time - T[k]) / (T[k + 1] - T[k]);
}

}  // namespace

double StepFunctionIntegral(const Problem& P, int n, double ta, double tb) {
    const StepTable& t = P.StepTables[n];
    const int kind = P.TimeFuncs[n].kind;
    if (tb <= ta) return 0;
    // Between two step times the function is constant or linear, so the value at the middle
    // of each piece times its length is exact.
    double sum = 0, a = ta;
    auto it = std::upper_bound(t.times.begin(), t.times.end(), ta);
    while (a < tb) {
        double b = tb;
        if (it != t.times.end() && *it < tb) b = *it++;
        if (b > a) sum += StepValueAt(t, kind, 0.5 * (a + b)) * (b - a);
        a = b;
    }
    return sum;
}

}  // namespace nodra
