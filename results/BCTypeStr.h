#pragma once
// The display text of a boundary-condition type, shared by the post-processor's boundary
// labels and the boundary heat-flow tables.

#include <string>

namespace nodra {

struct Problem;

// "q=5" or "T=20 R=0.13" for constant types; for types that follow a time function the
// function's description ("T=1+1*sin(2PI((t-0s)/1d), R=0.13", "Stepwise const flow", ...).
// An empty text for a type number outside the table.
std::string GetBCTypeStr(const Problem& P, int n);

}  // namespace nodra
