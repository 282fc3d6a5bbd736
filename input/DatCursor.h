#pragma once
// Reading the data and pause files: a cursor over their lines with the file's reading rules,
// and the number texts they are written with. Used by the data-file and pause-file readers
// and writers only.
//
// Reading rules: a value follows a marker character (":" for problem values, "&" for
// option settings); the search for a marker passes any text and line ends, so the text
// before a marker is a free label. A number ends at the first blank, tab or line end and
// must be a number as a whole. Some items are whole lines, read by position.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/TextFile.h"

namespace nodra {

class DatCursor {
public:
    DatCursor() = default;
    explicit DatCursor(const std::vector<std::string>& lines) : lines_(lines) {}
    // The lines of a whole file, held compactly: a pause file has a million of them.
    explicit DatCursor(TextLines lines) : lines_(std::move(lines)) {}

    bool eof() const { return line_ >= lines_.size(); }
    // 1-based number of the line the cursor is on (one past the last line at the end).
    int lineNumber() const { return static_cast<int>(line_) + 1; }

    // Moves past the next `marker`, passing line ends. False (cursor at the end) when the
    // file has no further marker.
    bool skipToMarker(char marker);
    // The next blank-separated word, passing blanks and line ends. False at the end.
    bool nextToken(std::string& token);
    // The next word on the current line only. False when the rest of the line is blank.
    bool tokenOnLine(std::string& token);
    // The character right after the cursor on its line ('\0' at the end of a line).
    char nextChar();
    // The rest of the current line; the cursor moves to the next line.
    std::string restOfLine();
    // The whole current line (from the cursor); false at the end of the file.
    bool wholeLine(std::string& text);
    // Skips the rest of the current line.
    void finishLine();

private:
    std::string_view current() const { return lines_[line_]; }

    TextLines lines_;
    std::size_t line_ = 0, col_ = 0;
};

// Numbers in the syntax of the files: an optional sign, digits with an optional "." and an
// optional exponent ("E" or "e", optional sign, digits). Nothing else (no "inf", "nan", hex,
// thousands separators); the value must be finite and representable.
bool ParseFileReal(const std::string& token, double& value);
bool ParseFileSingle(const std::string& token, float& value);
// An optional sign and digits, within 32-bit range.
bool ParseFileInt(const std::string& token, int32_t& value);

// What a number the parsers above refused is beyond: empty when the token is no number of
// the files' syntax at all; for a number too large or too close to zero for the precision it
// is held in (1e39 as a single, 1e400, 1e-50 as a single), the range of that precision; for a
// whole number beyond 32 bits, "beyond 32-bit".
enum class FileNumberKind { Single, Double, Int };
std::string FileNumberBeyond(const std::string& token, FileNumberKind kind);

// The shortest text that reads back as exactly the same value. `finite` is cleared when the
// value is not a finite number (the text is then not readable).
std::string FileNumber(double x, bool& finite);
std::string FileNumber(float x, bool& finite);

// Splits file bytes into lines at LF, dropping the CRs before it (CR LF, or CR CR LF); the
// first `maxLines` of them.
std::vector<std::string> SplitFileLines(const std::string& bytes, std::size_t maxLines = SIZE_MAX);

// Upper-cased file name without its folder.
std::string UpperFileName(const std::string& path);
// The folder of a path ("" for a bare name).
std::string FolderOf(const std::string& path);
// Whether `path` ends in `.ext` (ext given in upper case, compared without case).
bool HasExtension(const std::string& path, const std::string& ext);

}  // namespace nodra
