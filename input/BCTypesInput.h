#pragma once
// The boundary-condition types as the type window edits them: the kinds A to D, the segment
// lists of the types, the assignment of every boundary segment to a type and the exclude
// list of the sloped-boundary correction.

#include <string>

namespace nodra {

struct Problem;

// The names of the type column, kind 0 to 3.
inline constexpr const char* kBCKindNames[4] = {"Q=const", "T=const", "Q(t)=funct", "T(t)=funct"};

// Letter 'A' .. 'D' of a kind 0 .. 3 and back (unknown letters give kind 1).
char BCLetterOfKind(int kind);
int BCKindOfLetter(char letter);
// Which value cells a kind shows: q (A), Temp and R (B), function (C), function and R (D).
bool BCKindHasFlux(int kind);
bool BCKindHasTemp(int kind);
bool BCKindHasR(int kind);
bool BCKindHasFunction(int kind);

// The list text of type t rebuilt from the segments' type numbers, e.g. " 1-3 5 7 8 ".
std::string BCListText(const Problem& P, int t);
// Fills kind and function index of every type from its letter and function number, and the
// list texts of types 2 and up from the segments ("Default" for type 1).
void LoadBCTypeLists(Problem& P);

// Type of every boundary segment from the lists: type 1 takes every segment that no list of
// types 2 and up names; the lists are applied in order, so a higher type wins; numbers above
// NumBounds are ignored. A list that cannot be read assigns nothing; `badType` receives the
// first such type (0 when every list is good).
void AssignBCTypes(Problem& P, int& badType);
// The first type from 2 on whose list cannot be read (0 when every list is good).
int FirstBadBCList(const Problem& P);
// "The list of boundaries of type <t> is not valid: "<text>"".
std::string BadListMessage(const Problem& P, int t);

// Applies the table: letters and flags from the kinds, segment types from the lists,
// function numbers from the function indices, and every segment's value (q for flux types,
// tb for temperature types). A list that cannot be read is reported and nothing is applied;
// false then.
bool ApplyBCTypes(Problem& P);

// The exclude window's count: "(<entries between 1 and NumBounds> OK)", 0 for a list that
// cannot be read.
std::string ExcludeCountText(const Problem& P, const std::string& text);

}  // namespace nodra
