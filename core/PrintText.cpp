/*
 * Lays out printer text: blank lines first, then each line behind a margin of spaces;
 * PrintStringsLines fixes these at six and sixteen.
 */
#include "core/PrintText.h"

#include <algorithm>

namespace nodra {

std::vector<std::string> PrinterTextLines(const std::vector<std::string>& lines, int emptyLines, int indent) {
    // Negative counts clamp to zero rather than failing.
    std::vector<std::string> out(static_cast<std::size_t>(std::max(emptyLines, 0)));
    out.reserve(out.size() + lines.size());
    const std::string margin(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    for (const std::string& line : lines) out.push_back(margin + line);
    return out;
}

std::vector<std::string> PrintStringsLines(const std::vector<std::string>& lines) {
    return PrinterTextLines(lines, 6, 16);
}

}  // namespace nodra
