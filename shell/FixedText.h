#pragma once
// Numbers as the numeric export files write them: fixed notation with a given number of
// decimals, right-aligned in at least a given width ("real w:d"), and whole numbers
// right-aligned ("integer :w"). Always "." as decimal separator.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Room that WriteFixedText needs with at most 9 decimals: the longest fixed text of a double
// (a sign, 309 digits, the point and 9 decimals), or the width when that is more.
inline constexpr int kFixedTextRoom = 330;

// The text of FixedText(x, width, decimals) written at `out`; returns the end. For |x| < 2³²
// and 0..9 decimals the binary value is rounded here (exactly, ties to even, as std::to_chars
// rounds) without a call into the library; other values go through FixedText.
inline char* WriteFixedText(char* out, double x, int width, int decimals) {
    if (decimals >= 0 && decimals <= 9 && std::fabs(x) < 4294967296.0) {  // false for NaN
        static constexpr uint64_t kPow10[10] = {1,      10,      100,      1000,      10000,
                                                100000, 1000000, 10000000, 100000000, 1000000000};
        const uint64_t bits = std::bit_cast<uint64_t>(x);
        const bool negative = (bits >> 63) != 0;
        const int biased = static_cast<int>((bits >> 52) & 0x7ff);
        uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
        int shift = 1074;  // x = mantissa / 2^shift
        if (biased != 0) {
            mantissa |= uint64_t{1} << 52;
            shift = 1075 - biased;  // at least 21, as |x| < 2³²
        }
        const uint64_t scale = kPow10[decimals];
        // x·10^decimals = n / 2^shift with n < 2^83; below half a unit when shift > 84.
        uint64_t q = 0;
        if (shift <= 84) {
            const unsigned __int128 n = static_cast<unsigned __int128>(mantissa) * scale;
            q = static_cast<uint64_t>(n >> shift);
            const unsigned __int128 rest = n - (static_cast<unsigned __int128>(q) << shift);
            const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
            if (rest > half || (rest == half && (q & 1) != 0)) ++q;
        }
        uint64_t whole = q / scale;
        uint64_t fraction = q % scale;
        char digits[24];
        int nd = 0;
        do {
            digits[nd++] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        const int length = (negative ? 1 : 0) + nd + (decimals > 0 ? decimals + 1 : 0);
        for (int k = length; k < width; ++k) *out++ = ' ';
        if (negative) *out++ = '-';
        while (nd > 0) *out++ = digits[--nd];
        if (decimals > 0) {
            *out++ = '.';
            for (int k = decimals - 1; k >= 0; --k) {
                out[k] = static_cast<char>('0' + fraction % 10);
                fraction /= 10;
            }
            out += decimals;
        }
        return out;
    }
    const std::string text = FixedText(x, width, decimals);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

inline std::string IntText(int n, int width) { return PadToWidth(std::to_string(n), width); }

}  // namespace nodra
