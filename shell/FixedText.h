#pragma once
// Numbers as the numeric export files write them: fixed notation with a given number of
// decimals, right-aligned in at least a given width ("real w:d"), and whole numbers
// right-aligned ("integer :w"). Always "." as decimal separator.

#include <charconv>
#include <cmath>
#include <string>

namespace nodra {

inline std::string PadToWidth(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    return text;
}

// std::to_chars rounds the exact binary value correctly (ties to even) and ignores the locale.
inline std::string FixedText(double x, int width, int decimals) {
    if (!std::isfinite(x)) return PadToWidth(std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF"), width);
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    return PadToWidth(std::string(buffer, r.ptr), width);
}

inline std::string IntText(int n, int width) { return PadToWidth(std::to_string(n), width); }

}  // namespace nodra
