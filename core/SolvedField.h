#pragma once
// The temperature field held and what made it: whether it is a result at all, how the run
// that iterated it ended, the revision of the input it was solved from and the boundary
// conditions it was solved with. What comes after a run (the flow tables, the thermal-bridge
// figures, the report, the field exports, the offer to rewrite a field file) asks here instead
// of taking for granted that the field belongs to the problem as it stands: a conductivity
// edited after the run, or a stopped L2D that leaves the field of its 1 °C run under the
// person's temperatures again, makes it the field of another problem.

#include <string>

#include "core/Problem.h"

namespace nodra {

// A run starts on the field with the input in force: its revision and its types.
void RememberFieldInputs(Problem& P);
// A field or pause file brought the field: a result, taken as solved with the types in force.
void FieldFromFile(Problem& P);
// The field is the initial one of the input: no result, no types.
void ForgetSolvedField(Problem& P);
// The run that iterated the field ended so.
void FieldRunEnded(Problem& P, FieldEnd end);

// Why the field held was not solved with the boundary conditions in force, as
// "type 2 was 1 °C when the field was solved and is 20 °C now"; empty when it was, or when
// nothing is known of its types.
std::string FieldTypesChange(const Problem& P);

// The field held is a result of another input than the one in force: the input was changed
// after the run that solved it started (or its types differ). False for a field of which
// nothing is known (the initial one).
bool FieldIsStale(const Problem& P);
// Why, in words that follow "the field is not the problem's: ": the changed type when one can
// be named, else that the problem was changed after the field was solved; empty when fresh.
std::string FieldStaleReason(const Problem& P);
// The field is a result of the input the data file on disk holds, so that a field file beside
// it continues the problem that file describes.
bool FieldAnswersToSavedData(const Problem& P);

// The field held is that of a run that diverged, and no run is going: its figures are
// infinities, NaN or numbers of no meaning, and the result tables show this line instead.
bool FieldDiverged(const Problem& P);
inline constexpr const char* kDivergedFieldLine = "No figures: the last run diverged, and its field is no result.";

// The line put above the figures of a field that is not the problem's, as "The flows below
// belong to a field solved with other boundary conditions (...)." for `what` = "flows";
// empty when the field is the problem's.
std::string StaleFieldLine(const Problem& P, const std::string& what);

// A field export asks before it writes a field that is not the problem's, naming why; true
// when the field is the problem's or the answer is Yes.
inline constexpr const char* kStaleFieldQuestion = "The temperature field is not a result of the problem as it stands";
bool MayExportField(Problem& P);

}  // namespace nodra
