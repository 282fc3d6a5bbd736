/*
 * Keeps the rules of the option windows and converts between their fields and the Problem. Stop
 * limits are kept as single fractions and shown in percent, with PercentOf shifting the decimal
 * exponent instead of multiplying. Mesh settings go through MeshSettingsOf, CheckMeshSettings and
 * AcceptMeshSettings, which does no check of its own. Notes are cut at kMaxNoteChars characters,
 * counted by UTF-8 lead bytes.
 */
#include "input/OptionRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/TextFile.h"

namespace nodra {

// ---- Steady-state options ------------------------------------------------------------------

namespace {

// A limit kept as a single fraction, in percent: the digits the single holds moved two places,
// so a limit of 1e-09 shows as 1e-07 %, not as the product of the single's binary value.
double PercentOf(float fraction) {
    if (!std::isfinite(fraction) || fraction == 0) return fraction * 100.0;
    // The shortest digits of the single, "1e-09", with the exponent raised by two: "1e-07".
    char text[48];
    const auto end = std::to_chars(text, text + sizeof text, fraction, std::chars_format::scientific).ptr;
    const std::string digits(text, end);
    const std::size_t e = digits.find('e');
    // The digits before 'e' stay and the exponent gains two: "2.5e-05" becomes "2.5e-3", and
    // "1.5e+00" becomes "1.5e2". If parsing fails, value keeps the plain product.
    const std::string shifted = digits.substr(0, e) + "e" + std::to_string(std::stoi(digits.substr(e + 1)) + 2);
    double value = fraction * 100.0;
    std::from_chars(shifted.data(), shifted.data() + shifted.size(), value);
    return value;
}

}  // namespace

SteadyOptionValues SteadyOptionsOf(const Problem& P) {
    SteadyOptionValues v;
    // Temp outranks Iter when both flags are set; with no flag set the criterion is Flow.
    v.criterion = P.StopOnTemp ? StopCriterion::Temp : P.StopOnIter ? StopCriterion::Iter : StopCriterion::Flow;
    v.flowErrPercent = PercentOf(P.FlowErrLimit);
    v.tempErrPercent = PercentOf(P.TempErrLimit);
    v.maxIter = P.MaxIter;
    v.omega = P.Omega;
    return v;
}

void ApplySteadyOptions(Problem& P, const SteadyOptionValues& v) {
    P.StopOnFlow = v.criterion == StopCriterion::Flow;
    P.StopOnTemp = v.criterion == StopCriterion::Temp;
    P.StopOnIter = v.criterion == StopCriterion::Iter;
    P.FlowErrLimit = static_cast<float>(v.flowErrPercent / 100.0);
    P.TempErrLimit = static_cast<float>(v.tempErrPercent / 100.0);
    P.MaxIter = v.maxIter;
    P.Omega = static_cast<float>(v.omega);
}

std::string TempCriterionRefusal(const Problem& P) {
    if (P.NumModAreas <= 0) return {};
    return "The temperature criterion in options for steady-state can not be used with internal modifications.  "
           "Flow criterion will now be chosen.";
}

double StepOmega(double omega, bool up) {
    // Steps of 0.01 on the two-decimal grid the field shows, so repeated steps do not drift.
    const double cents = std::round(omega * 100.0);
    // The step starts from the rounded value, so 1.947 goes to 1.96 or 1.94. It happens only while
    // omega is inside the limit it moves toward.
    if (up && omega < kMaxOmega) omega = (cents + 1) / 100.0;
    if (!up && omega > kMinOmega) omega = (cents - 1) / 100.0;
    // A value within half a step of a limit rounds onto it and steps past it; the clamp brings it
    // back.
    return std::clamp(omega, kMinOmega, kMaxOmega);
}

// ---- Transient options ---------------------------------------------------------------------

double YearTimeOf(double curTime) {
    // Subtracted, not taken modulo, so the year time of a current time below one year is the
    // current time itself to the last bit.
    if (!std::isfinite(curTime)) return curTime;
    // One year fewer than the quotient is removed, so a quotient rounded up cannot leave a
    // negative time; the loop takes off the rest. Example: 2.5 years loses one year here and one
    // in the loop, leaving 0.5 year.
    if (curTime >= kSecondsPerYear) curTime -= std::floor(curTime / kSecondsPerYear - 1) * kSecondsPerYear;
    while (curTime >= kSecondsPerYear) curTime -= kSecondsPerYear;
    return curTime;
}

void ApplyTransientOptions(Problem& P, double simTime, double curTime) {
    P.SimTime = simTime;
    P.CurTime = curTime;
    P.YearTime = YearTimeOf(curTime);
}

// ---- Cold spell ----------------------------------------------------------------------------

std::string ColdSpellFault(double start, double stop) {
    // The first failing check gives the message. Start and stop may each equal a full year, and a
    // period of zero length is refused.
    if (start < 0) return LangMenuText(856);
    if (stop < 0) return LangMenuText(857);
    if (start > kSecondsPerYear) return LangMenuText(858);
    if (stop > kSecondsPerYear) return LangMenuText(859);
    if (start >= stop) return LangMenuText(860);
    return {};
}

// ---- Numerical mesh for drawings -----------------------------------------------------------

MeshSettings MeshSettingsOf(const Problem& P) {
    MeshSettings s;
    s.cellsX = P.MeshCellsX;
    s.cellsY = P.MeshCellsY;
    s.cellsMax = P.MeshCellsMax;
    s.useMesh = P.Opt.UseMesh;
    s.expGroup = P.Opt.ExpGroup;
    s.expX = P.MeshExpX;
    s.expY = P.MeshExpY;
    return s;
}

MeshFault CheckMeshSettings(const MeshSettings& s) {
    const std::string top = std::to_string(kMaxMeshCells);
    // Each count must be 1 .. kMaxMeshCells. Fields are checked in the order x, y, total, and only
    // the first bad one is reported.
    if (s.cellsX <= 0) return {MeshField::CellsX, "Number of cells in x-dir must be greater than zero"};
    if (s.cellsX > kMaxMeshCells) return {MeshField::CellsX, "Number of cells in x-dir must not be greater than " + top};
    if (s.cellsY <= 0) return {MeshField::CellsY, "Number of cells in y-dir must be greater than zero"};
    if (s.cellsY > kMaxMeshCells) return {MeshField::CellsY, "Number of cells in y-dir must not be greater than " + top};
    if (s.cellsMax <= 0) return {MeshField::CellsMax, "Number of cells must be greater than zero"};
    if (s.cellsMax > kMaxMeshCells) return {MeshField::CellsMax, "Number of cells must not be greater than " + top + "."};
    return {};
}

bool AcceptMeshSettings(Problem& P, const MeshSettings& s, MeshSettings& accepted) {
    // Stores the settings and marks the input unsaved even when nothing changed; only the return
    // value tells of a real change.
    P.DataSaved = false;
    P.MeshCellsX = s.cellsX;
    P.MeshCellsY = s.cellsY;
    P.MeshCellsMax = s.cellsMax;
    P.MeshExpX = s.expX;
    P.MeshExpY = s.expY;
    P.Opt.UseMesh = s.useMesh;
    P.Opt.ExpGroup = s.expGroup;
    if (s == accepted) return false;
    accepted = s;
    return true;
}

// ---- Project notes -------------------------------------------------------------------------

std::vector<std::string> NoteLines(const Problem& P) {
    std::vector<std::string> lines;
    // Blank notes are left out, so a blank between two notes closes up when the lines are stored
    // back.
    for (const std::string& note : P.ProjectNotes)
        if (!note.empty()) lines.push_back(note);
    return lines;
}

void StoreNoteLines(Problem& P, const std::vector<std::string>& lines) {
    // Runs over the problem's notes, not over the lines: surplus lines are dropped and notes
    // without a line are cleared.
    for (std::size_t k = 0; k < P.ProjectNotes.size(); ++k) {
        if (k >= lines.size()) {
            P.ProjectNotes[k].clear();
            continue;
        }
        P.ProjectNotes[k] = ProjectNote(lines[k]);
    }
}

namespace {

// Characters of a UTF-8 text: each counts at its first byte.
std::size_t CharCount(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::string ProjectNote(const std::string& text) {
    std::size_t counted = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Continuation bytes (10xxxxxx) are passed over, so the cut falls at the start of a
        // character: 65 two-byte letters keep all 130 bytes, and a 66th is cut off whole.
        if ((static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) continue;
        if (counted == kMaxNoteChars) return text.substr(0, k);
        ++counted;
    }
    return text;
}

std::string ProjectNoteFromFile(const std::string& line) {
    if (CharCount(line) <= kMaxNoteChars) return line;
    const auto digit = [&](std::size_t k) { return k < line.size() && line[k] >= '0' && line[k] <= '9'; };
    std::string typed;
    typed.reserve(line.size());
    for (std::size_t k = 0; k < line.size(); ++k)
        if (!(line[k] == ' ' && k > 0 && line[k - 1] == ',' && digit(k + 1))) typed += line[k];
    return ProjectNote(CharCount(typed) <= kMaxNoteChars ? typed : line);
}

}  // namespace nodra
