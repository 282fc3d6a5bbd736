#pragma once
#include <string>

namespace nodra {
struct Problem;
// Writes the header of the output file *.OUT named by OutFileName (in the current folder).
// False with a reason when the file cannot be written.
bool WriteOutHeader(Problem& P, const std::string& folder, std::string& error);
}  // namespace nodra
