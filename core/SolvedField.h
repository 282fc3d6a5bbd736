#pragma once
// The temperature field held and what made it: whether it is a result at all, how the run
// that iterated it ended, and the boundary conditions it was solved with. What comes after a
// run (the thermal-bridge figures, the offer to rewrite a field file) asks here instead of
// taking for granted that the last run finished with the types now in force: a stopped L2D
// leaves the field of its 1 °C run under the person's temperatures again.

#include <string>

#include "core/Problem.h"

namespace nodra {

// A run starts on the field with the types in force.
void RememberFieldTypes(Problem& P);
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

}  // namespace nodra
