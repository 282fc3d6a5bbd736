#pragma once
// The lines a list of text sends to the printer, which prints them as a text device: a few
// empty lines at the top of the first page, then every line after a margin of blanks.

#include <string>
#include <vector>

namespace nodra {

// `emptyLines` empty lines, then each line of `lines` after `indent` blanks.
std::vector<std::string> PrinterTextLines(const std::vector<std::string>& lines, int emptyLines, int indent);

// The layout of `PrintStrings`: six empty lines, then each line after 16 blanks.
std::vector<std::string> PrintStringsLines(const std::vector<std::string>& lines);

}  // namespace nodra
