#pragma once
// The bitmap material list file (*.bml) beside a picture: per row two lines, the material's
// name and "R G B FLAG" (flag 1 checked, 0 not). The reader also takes a colour line without
// the flag (checked), empty lines anywhere and numbers spread over several lines.

#include <string>
#include <vector>

#include "bitmap/BitmapMaterials.h"
#include "preproc/MaterialList.h"

namespace nodra {

struct Problem;

// The name with its extension changed to ".bml".
std::string BmlNameFor(const std::string& path);

// The file's lines for the rows.
std::vector<std::string> BmlLines(const std::vector<BitmapMaterialRow>& rows);
// Writes through a temporary file; false with a reason when it could not be written (the
// old file then stays whole).
// The list beside a picture takes its name from the picture's: a name of the program's own.
bool WriteBmlFile(const std::string& path, const std::vector<BitmapMaterialRow>& rows, std::string& error);

struct BmlReadResult {
    bool opened = false;
    std::string error;  // why a file that is there could not be read
    std::vector<BitmapMaterialRow> rows;
    // The info-log lines of names the material list lacks (two per row).
    std::vector<std::string> missingLog;
    // The info-log lines of rows whose material is there but whose colour line is not three
    // numbers (two per row), and those materials' names.
    std::vector<std::string> noColourLog;
    std::vector<std::string> noColourNames;
    bool missing() const { return !missingLog.empty(); }
    bool leftOut() const { return missing() || !noColourLog.empty(); }
};

// Reads the rows, each name looked up in `list` (rows of missing names are left out).
BmlReadResult ReadBmlLines(const std::vector<std::string>& lines, const MaterialList& list);
BmlReadResult ReadBmlFile(const std::string& path, const MaterialList& list);
// The information box after a read with missing names.
std::string BmlMissingMessage();
// The information box after a read that left out rows of known materials for want of a colour.
std::string BmlNoColourMessage(const std::vector<std::string>& names);
// Tells the person what a read left out: a file that could not be read by its reason; names
// the material list lacks, and rows without a colour, line by line in the info log, which is
// put on the screen, then one information box that says which of the two happened. Nothing
// for a read that left nothing out.
void ReportBmlRead(Problem& P, const BmlReadResult& r);

}  // namespace nodra
