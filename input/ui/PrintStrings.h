#pragma once
// Lists of text lines on the printer, as a text device prints them: a fixed-pitch font, one
// line after the other, a new page when one is full.

#include <string>
#include <vector>

class QFont;
class QPrinter;

namespace nodra {

struct Problem;

// Prints `lines` on `printer` with the layout of core/PrintText.h's PrintStringsLines. When
// the printer cannot be opened or a page not begun, the box "Error Printing text."; false then.
bool PrintStrings(Problem& P, const std::vector<std::string>& lines, QPrinter& printer);

// Prints lines already laid out, in `font`; the same failure box.
bool PrintTextLines(Problem& P, const std::vector<std::string>& pageLines, QPrinter& printer, const QFont& font);

// The fixed-pitch font of the text device.
QFont PrinterTextFont();

}  // namespace nodra
