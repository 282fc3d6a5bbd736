#pragma once
// Data files saved while the system's decimal separator was a comma: the check of the top of
// the file and the repair the user may accept.

#include <cstddef>
#include <string>
#include <vector>

namespace nodra {

struct Problem;

// Looks for a comma directly before a digit in the first lines of `raw` (the lines of
// `bytes`, the whole file at `path`), passing by the lines that carry file names (a comma
// there belongs to the name). When there is one, asks whether to repair it; on yes the
// original is kept beside the file as a backup, the file is rewritten with points (names
// left as they are) and `raw` becomes the repaired lines. False when the file has decimal commas that were not repaired;
// `reason` then says why.
bool RepairDecimalCommas(Problem& P, const std::string& path, const std::string& bytes,
                         std::vector<std::string>& raw, std::string& reason);

// The decimal-comma check looks at this many lines from the top.
inline constexpr std::size_t kDecimalCommaCheckLines = 300;

// The same check on `top`, the first lines of `bytes`; on a repair `bytes` becomes the
// repaired file (the caller splits it again). Leaves the rest of the file alone, so a large
// pause file is not held twice as lines. `line`, when given, takes the number (from 1) of the
// first line with a decimal comma, 0 when there is none.
bool RepairDecimalCommas(Problem& P, const std::string& path, std::string& bytes,
                         const std::vector<std::string>& top, std::string& reason, std::size_t* line = nullptr);

}  // namespace nodra
