#pragma once
// Function files (*.fun): the text of a step table on disk, and the names the step-table
// windows give them.

#include <cstdint>
#include <string>
#include <vector>

#include "core/FileLimits.h"

namespace nodra {

struct Problem;
struct StepTable;

// Replaces the table's lines by those of the file (CR LF or LF line ends). False with a
// reason when the file cannot be read or is more than a step table holds; the table stays as
// it was.
bool LoadFunctionFile(const std::string& path, StepTable& table, std::string& error);
// Writes the table's lines with CR LF through a temporary file, so a failed save keeps the
// old file: in Windows-1252 when every line fits it, else in UTF-8 after a byte-order mark
// (what the readers take back as written). A table of more lines than a step table holds, of a line longer than one can be,
// or of more bytes than a function file can be is not written: every reader would refuse it. False with a reason on
// failure. A good save clears `modified`.
bool SaveFunctionFile(const std::string& path, StepTable& table, std::string& error);

// The data file's name without folder, upper case, with the extension ".FUN".
std::string DefaultFunctionFileName(const Problem& P);
// The same for the data file `dataFile` (about to be written under that name).
std::string DefaultFunctionFileNameFor(const std::string& dataFile);
// Function n's step file name, or the default name when it has none.
std::string FunctionFileNameOrDefault(const Problem& P, int n);
// The step window's caption: "Function n - NAME.FUN     ".
std::string StepWindowCaption(const Problem& P, int n);

// "s1<TAB>s2" as one editor line (a line of the climate import, a step of an old data file).
std::string StepLine(const std::string& time, const std::string& value);

}  // namespace nodra
