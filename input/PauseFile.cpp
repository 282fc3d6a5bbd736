/*
 * Reads and writes the pause file: the data-file lines, then the calculation kind, and for a
 * transient run its step count and simulated time. After those come a temperature for each cell of
 * nonzero code and a heat for each boundary segment. WritePseFile builds all lines before checking
 * them, so a refused save writes nothing. ReadPseFile reads the data part through a
 * DatReadSession; ReadTail then expects the markers and order the writer produces, with cells
 * going j outer, i inner.
 */
#include "input/PauseFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/Problem.h"
#include "core/Report.h"
#include "core/RunLimits.h"
#include "core/SolvedField.h"
#include "core/TextFile.h"
#include "input/DatCursor.h"
#include "input/DatFile.h"
#include "input/DatFileFormat.h"
#include "input/DatReader.h"

namespace nodra {

namespace {

// The kind line is cut to this many characters before it is compared with kPauseTransientKind.
constexpr std::size_t kMaxKindText = 30;
// The largest temperature the run can hold (it keeps its field and extremes as singles).
constexpr double kLargestSingle = std::numeric_limits<float>::max();

// Both grids must have the size the problem states; the reader refuses the temperatures and the
// writer leaves them out when they do not.
bool GridMatches(const Problem& P) {
    return P.CellCode.nx() == P.NumCellsX && P.CellCode.ny() == P.NumCellsY &&
           P.CellTemp.nx() == P.NumCellsX && P.CellTemp.ny() == P.NumCellsY;
}

// The state after the data part. False, with the reason, when the file ends early or holds
// something that is not a number.
bool ReadTail(Problem& P, DatCursor& c, std::string& reason) {
    std::string token;
    if (!c.skipToMarker(':')) {
        reason = "end of file before the calculation kind";
        return false;
    }
    // Any kind other than the transient text, a blank one included, is read as a steady state.
    const std::string kind = c.restOfLine().substr(0, kMaxKindText);
    if (kind == kPauseTransientKind) {
        P.LastRunKind = 2;
        P.TransientRun = true;
        int32_t passed;
        // The step count follows the next ':'. It must parse as a 32-bit integer and pass
        // ValidIterCount, or the file is refused.
        if (!c.skipToMarker(':') || !c.nextToken(token)) {
            reason = "end of file before the step count of the transient state";
            return false;
        }
        if (!ParseFileInt(token, passed)) {
            reason = "a step count of the transient state of \"" + datfile::FirstChars(token, 40) + "\" (" + kIterCountRange + ")";
            return false;
        }
        if (!ValidIterCount(passed)) {
            reason = "a step count of " + std::to_string(passed) + " (" + kIterCountRange + ")";
            return false;
        }
        c.finishLine();
        double time;
        if (!c.skipToMarker(':') || !c.nextToken(token)) {
            reason = "end of file before the simulated time of the transient state";
            return false;
        }
        if (!ParseFileReal(token, time)) {
            reason = "a simulated time of \"" + datfile::FirstChars(token, 40) + "\" (" + kCurrentTimeRange + ")";
            return false;
        }
        if (!ValidCurrentTime(time)) {
            reason = "a simulated time of " + ValueText(time) + " s (" + kCurrentTimeRange + ")";
            return false;
        }
        // A steady state does not touch CurTime; only a valid simulated time reaches it.
        P.CurTime = time;
        c.finishLine();
    } else {
        P.LastRunKind = 1;
        P.TransientRun = false;
    }

    if (!c.skipToMarker(':')) {
        reason = "end of file before the temperatures";
        return false;
    }
    if (!GridMatches(P)) {
        reason = "the cell grid was not built";
        return false;
    }
    // Single precision, as the run keeps its extremes.
    P.TMin = 1e20f;
    // The extremes start beyond any cell and are narrowed by each value read; with no inside cell
    // they keep these starting values.
    P.TMax = -1e20f;
    for (int j = 1; j <= P.NumCellsY; ++j)
        for (int i = 1; i <= P.NumCellsX; ++i) {
            if (P.CellCode(i, j) == 0) continue;
            double t;
            // The run keeps its temperatures and extremes in single precision: a value beyond
            // that range would become infinite there.
            const std::string cell = "the temperature of cell (" + std::to_string(i) + "," + std::to_string(j) + ")";
            const std::string range = "must be a number from -3.4e+38 to 3.4e+38";
            if (!c.nextToken(token)) {
                reason = "end of file before " + cell;
                return false;
            }
            if (!ParseFileReal(token, t)) {
                // A token the parser does not take at all is quoted; one that FileNumberBeyond
                // reports as out of range is shown as written, without quotes.
                reason = FileNumberBeyond(token, FileNumberKind::Double).empty()
                             ? cell + " \"" + datfile::FirstChars(token, 40) + "\" (" + range + ")"
                             : cell + " of " + datfile::FirstChars(token, 40) + " (" + range + ")";
                return false;
            }
            // Written negated so that a NaN, which fails every comparison, is refused along with
            // values beyond the single range.
            if (!(std::fabs(t) <= kLargestSingle)) {
                reason = cell + " of " + ValueText(t) + " (" + range + ")";
                return false;
            }
            c.finishLine();
            P.CellTemp(i, j) = t;
            const auto single = static_cast<float>(t);
            P.TMin = std::min(P.TMin, single);
            P.TMax = std::max(P.TMax, single);
        }
    // Passes the "*" line and the heading of the heats that WritePseFile puts after the
    // temperatures.
    c.finishLine();
    c.finishLine();
    for (int k = 1; k <= P.NumBounds; ++k) {
        double heat;
        const std::string segment = "the accumulated heat of boundary segment " + std::to_string(k);
        if (!c.nextToken(token)) {
            reason = "end of file before " + segment;
            return false;
        }
        if (!ParseFileReal(token, heat)) {
            const std::string beyond = FileNumberBeyond(token, FileNumberKind::Double);
            reason = beyond.empty() ? "not a number: " + segment + " \"" + datfile::FirstChars(token, 40) + "\""
                                    : segment + " of " + datfile::FirstChars(token, 40) + " (" + beyond + ")";
            return false;
        }
        c.finishLine();
        P.bound[k].heat = heat;
    }
    return true;
}

}  // namespace

bool ReadPseFile(Problem& P, const std::string& path) {
    DatReadSession session(P, path);
    if (!session.open()) return false;
    bool good = session.readData(HasExtension(path, "PSE"));
    if (good) {
        std::string reason;
        // The line reported on failure is the later of where the tail began and where the cursor
        // stopped.
        const int line = session.cursor().lineNumber();
        good = ReadTail(P, session.cursor(), reason);
        if (!good) session.setReason(reason, std::max(line, session.cursor().lineNumber()));
    }
    if (!good) {
        session.fail();
        return false;
    }
    P.FieldValid = true;
    FieldFromFile(P);
    return true;
}

bool WritePseFile(const Problem& P, const std::string& path, std::string& error, SaveFault* fault) {
    SaveFault ignored = SaveFault::None;
    // With no fault given, why refers to a local, so the assignments below need no null check.
    SaveFault& why = fault ? *fault : ignored;
    why = SaveFault::Input;
    // A name ending in DAT is refused, so this save cannot replace a data file of that name.
    if (HasExtension(path, "DAT")) {
        error = "A pause file is not saved under the name of a data file: " + path;
        return false;
    }
    if (const std::string input = UnreadableInput(P); !input.empty()) {
        error = path + " was not written: " + input + ".";
        return false;
    }
    bool finite = true;
    std::vector<std::string> lines = DatFileLinesChecked(P, path, finite);
    // Each label ends in ':' because ReadTail skips to that marker before the kind, the step
    // count, the time and the temperatures.
    lines.push_back(std::string(":") + (P.TransientRun ? kPauseTransientKind : kPauseSteadyKind));
    if (P.TransientRun) {
        lines.push_back("Time steps done:" + std::to_string(P.IterCount));
        lines.push_back("Simulated time s:" + FileNumber(P.CurTime, finite));
    }
    lines.push_back("Temperatures of the inside cells, rows j and columns i:");
    bool fieldFinite = true;
    if (GridMatches(P))
        for (int j = 1; j <= P.NumCellsY; ++j)
            for (int i = 1; i <= P.NumCellsX; ++i)
                if (P.CellCode(i, j) != 0) lines.push_back(FileNumber(P.CellTemp(i, j), fieldFinite));
    lines.push_back("*");
    lines.push_back("Accumulated heat of the boundary segments J/m");
    // The segment count is clamped to 0 .. kMaxBounds before bound is indexed.
    const int segments = std::clamp(P.NumBounds, 0, kMaxBounds);
    for (int k = 1; k <= segments; ++k) lines.push_back(FileNumber(P.bound[k].heat, finite));
    if (!fieldFinite) {
        // What a diverged run leaves behind: the state is no state to continue from.
        error = FieldNotANumberRefusal(path);
        return false;
    }
    // The field is checked first, so a diverged field gives its own refusal even when other values
    // are not finite either.
    if (!finite) {
        error = NotANumberRefusal(path);
        return false;
    }
    why = SaveFault::Disk;
    if (!WriteTextLinesAtomic(path, lines, error, TextSymbols::Kept)) return false;
    why = SaveFault::None;
    return true;
}

std::string PseFileNameFor(const std::string& name) {
    // replace_extension also adds the extension to a name without one: "wall.dat" and "wall" both
    // become "wall.PSE".
    return std::filesystem::path(name).replace_extension(".PSE").string();
}

}  // namespace nodra
