#pragma once
// The steps that the data-file and the pause-file readers share: opening the file with its
// header check and decimal-comma repair, reading the data part, and the reset after a bad
// file. Used by the data-file reader and writer and by PauseFile.cpp only.

#include <array>
#include <string>
#include <vector>

#include "core/Options.h"
#include "input/DatCursor.h"

namespace nodra {

struct Problem;

class DatReadSession {
public:
    // Notes the settings that a new problem does not reset, so a bad file cannot leave its
    // half-read values in them.
    DatReadSession(Problem& P, const std::string& path);

    // Reads the file, checks that it is a data file of this program and offers to repair
    // decimal commas. False when the file cannot be opened (reported; the problem is left
    // as it was). A file that is not good is noted for readData, which then fails.
    bool open();
    // Resets the problem and reads the data part. False when the file is not good.
    bool readData(bool pauseFile);
    // After a bad file: a new problem, the noted settings back, the report.
    void fail();

    DatCursor& cursor() { return cursor_; }
    const std::string& reason() const { return reason_; }
    void setReason(const std::string& reason, int line);

private:
    Problem& P_;
    std::string path_;
    DatCursor cursor_;
    bool headerGood_ = false;
    int headerFaultLine_ = 2;  // the line a file refused by open() is refused on
    std::string reason_;
    int reasonLine_ = 0;

    Options opt_;
    int32_t meshCellsX_, meshCellsY_, meshCellsMax_, tempLineNo_, iterCount_;
    double scaleFactor_, coldSpellStart_, coldSpellStop_;
    bool longBoundaries_;
};

// The data-file lines of P; `finite` is cleared when a number of P is not finite.
std::vector<std::string> DatFileLinesChecked(const Problem& P, const std::string& path, bool& finite);

}  // namespace nodra
