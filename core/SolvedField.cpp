/*
 * Keeps the record of what the held temperature field was solved from and answers questions about
 * it. RememberFieldInputs snapshots the input revision, the boundary-condition types from slot 0
 * up and each segment's type number. FieldRunEnded later decides from the run's end and its pass
 * count whether the field is a result, while FieldFromFile and ForgetSolvedField set the record
 * for a loaded or an initial field. The queries compare the snapshot with the input in force and
 * build the warning line and the export question from the first difference found.
 */
#include "core/SolvedField.h"

#include <algorithm>

#include "core/Format.h"
#include "core/Report.h"

namespace nodra {

namespace {

int TypeCount(const Problem& P) { return std::clamp(P.NumBCTypes, 0, kMaxBCTypes); }
int SegmentCount(const Problem& P) { return std::clamp(P.NumBounds, 0, kMaxBounds); }

std::string Number(double x) { return FormatReal(7, true, x); }

bool ByFunction(const BCTypeRec& t) { return t.letter == 'C' || t.letter == 'D'; }

// A type as the boundary-condition table shows it: its value with its unit, or its function.
std::string TypeText(const BCTypeRec& t) {
    if (ByFunction(t))
        return (t.isflux ? "a heat flux by function " : "a temperature by function ") + std::to_string(t.funcno);
    if (t.isflux) return Number(t.value) + " W/m²";
    return Number(t.value) + " °C (R=" + Number(t.r) + " m²·K/W)";
}

bool SameType(const BCTypeRec& a, const BCTypeRec& b) {
    // Letter, flux flag and R must match exactly. Function types then compare only function
    // numbers and the others only values, so a changed value on a function type counts as no
    // change.
    if (a.letter != b.letter || a.isflux != b.isflux || a.r != b.r) return false;
    return ByFunction(a) ? a.funcno == b.funcno : a.value == b.value;
}

}  // namespace

void RememberFieldInputs(Problem& P) {
    P.FieldRevision = P.InputRevision;
    const int types = TypeCount(P), segments = SegmentCount(P);
    // Slots 0 through the clamped count are copied so indices match BCTypes: with NumBCTypes 3 the
    // copy holds 4 records, and FieldTypesChange later reads solvedTypes as 3.
    P.FieldBCTypes.assign(P.BCTypes.begin(), P.BCTypes.begin() + types + 1);
    P.FieldBoundTypes.resize(static_cast<std::size_t>(segments) + 1);
    for (int k = 1; k <= segments; ++k)
        P.FieldBoundTypes[static_cast<std::size_t>(k)] = P.bound[static_cast<std::size_t>(k)].bctype;
    P.FieldTypesKnown = true;
}

void FieldFromFile(Problem& P) {
    RememberFieldInputs(P);
    P.FieldIsResult = true;
    P.FieldRunEnd = FieldEnd::Finished;
}

void ForgetSolvedField(Problem& P) {
    P.FieldIsResult = false;
    P.FieldRunEnd = FieldEnd::Finished;
    P.FieldTypesKnown = false;
    P.FieldBCTypes.clear();
    P.FieldBoundTypes.clear();
}

void FieldRunEnded(Problem& P, FieldEnd end) {
    P.FieldRunEnd = end;
    // A diverged field holds no temperatures worth keeping; a run stopped before its first
    // pass leaves the field it started from.
    P.FieldIsResult = end != FieldEnd::Diverged && (P.FieldIsResult || P.IterCount > 0);
}

std::string FieldTypesChange(const Problem& P) {
    if (!P.FieldTypesKnown) return {};
    const int types = TypeCount(P), segments = SegmentCount(P);
    const int solvedTypes = static_cast<int>(P.FieldBCTypes.size()) - 1;
    const int solvedSegments = static_cast<int>(P.FieldBoundTypes.size()) - 1;
    // Types known on both sides are compared first, so a changed type is named before a change in
    // the number of types.
    for (int k = 1; k <= std::min(types, solvedTypes); ++k) {
        const BCTypeRec& was = P.FieldBCTypes[static_cast<std::size_t>(k)];
        const BCTypeRec& now = P.BCTypes[static_cast<std::size_t>(k)];
        if (!SameType(was, now))
            return "type " + std::to_string(k) + " was " + TypeText(was) + " when the field was solved and is " +
                   TypeText(now) + " now";
    }
    if (types != solvedTypes)
        return "the field was solved with " + std::to_string(solvedTypes) + " boundary-condition types and there are " +
               std::to_string(types) + " now";
    if (segments != solvedSegments)
        return "the field was solved with " + std::to_string(solvedSegments) + " boundary segments and there are " +
               std::to_string(segments) + " now";
    // Segments are compared only once both counts agree, so every index read here exists in both.
    for (int k = 1; k <= segments; ++k) {
        const int was = P.FieldBoundTypes[static_cast<std::size_t>(k)];
        const int now = P.bound[static_cast<std::size_t>(k)].bctype;
        if (was != now)
            return "segment " + std::to_string(k) + " had type " + std::to_string(was) +
                   " when the field was solved and has type " + std::to_string(now) + " now";
    }
    return {};
}

bool FieldIsStale(const Problem& P) {
    if (!P.FieldTypesKnown) return false;
    // A changed revision alone makes the field stale, even when every type matches.
    return P.FieldRevision != P.InputRevision || !FieldTypesChange(P).empty();
}

std::string FieldStaleReason(const Problem& P) {
    if (!FieldIsStale(P)) return {};
    // A named type change is preferred over the general revision reason.
    if (std::string change = FieldTypesChange(P); !change.empty()) return change;
    return "the problem was changed after the field was solved";
}

bool FieldAnswersToSavedData(const Problem& P) {
    // Of a field whose input is not known, as of its types, nothing is claimed.
    return P.FieldIsResult && (!P.FieldTypesKnown || P.FieldRevision == P.SavedRevision);
}

// While a run is going this returns false, since the field is being iterated again.
bool FieldDiverged(const Problem& P) { return !P.Solving && P.FieldRunEnd == FieldEnd::Diverged; }

std::string StaleFieldLine(const Problem& P, const std::string& what) {
    if (!FieldIsStale(P)) return {};
    const std::string head = "The " + what + " below belong to a field solved ";
    if (const std::string change = FieldTypesChange(P); !change.empty())
        return head + "with other boundary conditions (" + change + ").";
    return head + "before the last change of the problem.";
}

bool MayExportField(Problem& P) {
    const std::string reason = FieldStaleReason(P);
    if (reason.empty()) return true;
    // No is the default, so only an explicit Yes writes a stale field.
    return Ask(P, std::string(kStaleFieldQuestion) + " (" + reason + "). Write it anyway?", Buttons::YesNo,
               Answer::No) == Answer::Yes;
}

}  // namespace nodra
