#pragma once
// Text files of the program: 8-bit Windows-1252 with CR LF line ends on disk, UTF-8 in
// memory; reading accepts LF line ends as well.

#include <string>
#include <string_view>
#include <vector>

namespace nodra {

std::string Cp1252ToUtf8(const std::string& bytes);
std::string Utf8ToCp1252(const std::string& text);

// Reads all lines of a text file. False when it cannot be opened.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);
// Writes the lines (CR LF after each) to a temporary file beside `path` and renames it over
// `path`, so a failed save never destroys the previous file. False with a reason on failure.
bool WriteTextLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                          std::string& error);
// The same for raw bytes.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error);
// Reads a whole regular file as bytes. False when it is not a regular file or a read fails.
bool ReadFileBytes(const std::string& path, std::string& bytes);
// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);
// Appends one line (CR LF) to a text file, creating it when missing.
bool AppendTextLine(const std::string& path, const std::string& line);

// Finds a file that the program names itself in `folder`, ignoring the letter case of the
// name. Returns the full path of the match, or folder/name when there is none.
std::string FindFileNoCase(const std::string& folder, const std::string& name);

}  // namespace nodra
