#include "core/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "core/Problem.h"
#include "core/RunLimits.h"

namespace nodra {

namespace {

// Blanks and control characters, as the program trims texts everywhere.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string padTo(const std::string& text, size_t width) {
    if (text.size() >= width) return text;
    return std::string(width - text.size(), ' ') + text;
}

// Fixed notation with `decimals` decimals; std::to_chars never looks at the C locale, so the
// decimal separator is "." whatever the regional settings say.
std::string fixedText(double x, int decimals) {
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed,
                                 decimals);
    if (r.ec != std::errc()) return "0";
    return std::string(buffer, r.ptr);
}

// A whole number held in a double (already truncated or rounded), without a decimal point.
std::string wholeText(double x) {
    if (x == 0) return "0";  // also for −0
    return fixedText(x, 0);
}

std::string nonFiniteText(double x) {
    if (std::isnan(x)) return "NAN";
    return x < 0 ? "-INF" : "INF";
}

// The general format: x rounded to `precision` significant digits, in fixed notation while
// the digits before the decimal point do not exceed the precision and |x| >= 0.00001, else in
// scientific notation; trailing zeros and a trailing decimal point removed.
//
// Scientific notation is written as mantissa, "E", and the exponent with a sign only when it
// is negative and without leading zeros: 1.5E5, 2E-6. It is the shortest form, which matters
// in the narrow fields (six characters) the result windows use.
std::string generalText(double x, int precision) {
    if (x == 0) return "0";
    precision = std::clamp(precision, 1, 17);
    const bool negative = x < 0;
    const double ax = std::fabs(x);

    // Rounding to the significant digits once, via the scientific form, gives both the
    // digits and the decimal exponent of the rounded value (99999.7 to 5 digits is 1.0000E5).
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, ax,
                                 std::chars_format::scientific, precision - 1);
    const std::string sci(buffer, r.ptr);
    const size_t ePos = sci.find('e');
    std::string digits;
    for (size_t k = 0; k < ePos; ++k)
        if (sci[k] != '.') digits += sci[k];
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string text;
    const int beforePoint = exponent >= 0 ? exponent + 1 : 0;
    if (beforePoint <= precision && ax >= 0.00001) {
        if (exponent >= 0) {
            const size_t intDigits = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= intDigits) {
                text = digits + std::string(intDigits - digits.size(), '0');
            } else {
                text = digits.substr(0, intDigits) + "." + digits.substr(intDigits);
            }
        } else {
            text = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        }
    } else {
        text = digits.substr(0, 1);
        if (digits.size() > 1) text.append(".").append(digits, 1, std::string::npos);
        text.append("E").append(std::to_string(exponent));
    }
    return negative ? "-" + text : text;
}

std::string cutTo(const std::string& text, size_t width) {
    return text.size() > width ? text.substr(0, width) : text;
}

}  // namespace

std::string Trim(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string FormatReal(int widthcode, bool trim, double x) {
    const bool cut = widthcode >= 11;
    const int width = cut ? widthcode - 10 : 7;

    std::string text;
    if (!std::isfinite(x)) {
        text = padTo(nonFiniteText(x), static_cast<size_t>(width));
    } else {
        if (std::fabs(x) < 1e-6) x = 0;  // also turns −0 into 0
        const double ax = std::fabs(x);
        if (ax > 0.0001 && ax < 0.001) {
            text = padTo(fixedText(x, 4), static_cast<size_t>(width));
        } else {
            int precision;
            if (ax < 0.01)
                precision = width - 6;
            else if (ax < 0.1)
                precision = width - 4;
            else if (ax < 1)
                precision = width - 3;
            else if (ax < 100000)
                precision = width - 2;
            else
                precision = width == 6 ? width - 5 : width - 4;
            precision = std::max(precision, 0);
            text = padTo(generalText(x, precision), static_cast<size_t>(width));
        }
    }
    if (trim) text = Trim(text);
    // Both formatters above write "." whatever the regional settings, so no "," to replace.
    if (cut) text = cutTo(text, static_cast<size_t>(width));
    return text;
}

std::string FormatReal8(double x) { return FormatReal(8, true, x); }

namespace {

struct TimeUnit {
    char letter;
    double seconds;
};

// y is 365 days; q is the program's quarter of a month (2.628e6 s = 30.4167 days).
constexpr TimeUnit kTimeUnits[] = {
    {'y', kSecondsPerYear}, {'q', kSecondsPerQuarter}, {'d', 86400.0}, {'h', 3600.0}, {'m', 60.0},
};

}  // namespace

std::string SecToTimeStr(double seconds) {
    // Beyond the times a run can reach, a count of years would run to hundreds of digits.
    if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxCurrentTimeSeconds) return FormatReal8(seconds) + "s";
    // The nudge away from zero keeps spans such as 86400 s, stored a hair below, from
    // falling to 23h59m60s.
    double x = seconds >= 0 ? seconds + 1e-7 : seconds - 1e-7;
    std::string text;
    for (const TimeUnit& unit : kTimeUnits) {
        const double count = std::trunc(x / unit.seconds);
        x -= count * unit.seconds;
        if (count != 0) text += wholeText(count) + unit.letter;
    }
    const double s = std::nearbyint(x);
    if (s != 0 || text.empty()) text += wholeText(s) + "s";
    // Spans below half a second keep their fraction.
    if (text == "0s") text = FormatReal8(x) + "s";
    return text;
}

std::string StripBrackets(const std::string& text) {
    std::string t = Trim(text);
    const size_t open = t.find('[');
    if (open != std::string::npos) t.erase(open, 1);
    const size_t close = t.find(']');
    if (close != std::string::npos) t.erase(close, 1);
    return Trim(t);
}

namespace {

// The walk over the unit letters shared by TimeStrToSec and ValidTimeStr: `letters` are the
// unit letters to look for (upper or lower case) and `secondsLetter` the trailing letter of
// the seconds part. Each part is handed to `part` with its unit in seconds; false from it
// stops the walk.
template <typename Part>
bool walkTimeText(std::string text, const char* letters, char secondsLetter, Part part) {
    for (size_t u = 0; u < std::size(kTimeUnits); ++u) {
        const size_t pos = text.find(letters[u]);
        if (pos == std::string::npos) continue;
        if (!part(text.substr(0, pos), kTimeUnits[u].seconds)) return false;
        text.erase(0, pos + 1);
    }
    if (!text.empty()) {
        if (text.back() == secondsLetter) text.pop_back();
        if (!part(text, 1.0)) return false;
    }
    return true;
}

}  // namespace

double TimeStrToSec(const std::string& text) {
    std::string t = StripBrackets(text);
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    double total = 0;
    walkTimeText(t, "YQDHM", 'S', [&](const std::string& part, double unit) {
        double value;
        if (ParseDouble(part, value)) total += value * unit;  // a bad part counts as 0
        return true;
    });
    return total;
}

bool ValidTimeStr(const std::string& text) {
    const std::string t = StripBrackets(text);
    if (t.empty()) return false;
    return walkTimeText(t, "yqdhm", 's', [](const std::string& part, double) {
        double value;
        return ParseDouble(part, value);
    });
}

std::string ShownText(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    const auto escaped = [&](const char* prefix, unsigned value) {
        shown += prefix;
        shown += kHex[(value >> 4) & 0xF];
        shown += kHex[value & 0xF];
    };
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const auto continuation = [&](std::size_t k) { return k < text.size() && (byte(k) & 0xC0) == 0x80; };
    for (std::size_t k = 0; k < text.size();) {
        const unsigned char c = byte(k);
        if (c < 0x80) {
            const bool lineBreak = c == '\n' || (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n');
            if ((c < 0x20 && c != '\t' && !lineBreak) || c == 0x7F)
                escaped("\\x", c);
            else
                shown += static_cast<char>(c);
            ++k;
            continue;
        }
        // A well-formed UTF-8 sequence (no overlong form, no surrogate, at most U+10FFFF).
        std::size_t n = 0;
        if (c >= 0xC2 && c <= 0xDF) n = 2;
        else if (c >= 0xE0 && c <= 0xEF) n = 3;
        else if (c >= 0xF0 && c <= 0xF4) n = 4;
        bool good = n > 0;
        for (std::size_t m = 1; good && m < n; ++m) good = continuation(k + m);
        if (good && n == 3) {
            const unsigned c1 = byte(k + 1);
            good = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);
        }
        if (good && n == 4) {
            const unsigned c1 = byte(k + 1);
            good = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
        }
        if (!good) {
            escaped("\\x", c);
            ++k;
            continue;
        }
        if (n == 2 && c == 0xC2 && byte(k + 1) < 0xA0)
            escaped("\\u00", byte(k + 1));  // U+0080 to U+009F: C1 controls (0x9B starts a sequence)
        else
            shown.append(text.substr(k, n));
        k += n;
    }
    return shown;
}

std::string EndSentence(const std::string& text) {
    return !text.empty() && text.back() == '.' ? text : text + ".";
}

std::size_t Utf8Chars(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string Utf8Prefix(const std::string& text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if ((static_cast<unsigned char>(text[k]) & 0xC0) == 0x80) continue;
        if (chars++ == count) return text.substr(0, k);
    }
    return text;
}

std::string PadLeft(const std::string& text, char ch, int width) {
    const size_t length = Utf8Chars(text);
    if (width <= 0 || length >= static_cast<size_t>(width)) return text;
    return std::string(static_cast<size_t>(width) - length, ch) + text;
}

std::string IndexLabel(int i, bool noBlank) {
    // The label has room for 11 characters in the mesh dialogs; longer numbers are cut.
    constexpr size_t kWidth = 11;
    auto number = [noBlank](int n) {
        std::string t = std::to_string(n);
        return (!noBlank && n < 10) ? " " + t : t;
    };
    std::string label = cutTo(number(i - 1), kWidth);
    label = cutTo(label + " and ", kWidth);
    label = cutTo(label + number(i), kWidth);
    return cutTo(label + " >", kWidth);
}

std::string FunctionText(const Problem& P, int n) {
    if (n < 1 || n > kNumTimeFuncs || n >= static_cast<int>(P.TimeFuncs.size())) return "";
    const TimeFuncRec& f = P.TimeFuncs[static_cast<size_t>(n)];
    switch (f.kind) {
    case 1: {
        auto noBlanks = [](std::string t) {
            t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
            return t;
        };
        return "f(t)=" + FormatReal(5, true, f.f1) + "+" + FormatReal(5, true, f.f2) + "*" +
               "sin(2PI((t-" + noBlanks(SecToTimeStr(f.t0)) + ")/" +
               noBlanks(SecToTimeStr(f.tp)) + ")";
    }
    case 2: return "Stepwise const";
    case 3: return "Stepwise linear";
    default: return "";
    }
}

namespace {

// The number part of a text: surrounding blanks removed, one leading "+" accepted (the
// numeric entry fields and old files write it), then nothing but the number itself.
bool numberSpan(const std::string& text, const char*& first, const char*& last) {
    first = text.data();
    last = text.data() + text.size();
    while (first < last && isBlank(*first)) ++first;
    while (last > first && isBlank(*(last - 1))) --last;
    if (first < last && *first == '+') {
        ++first;
        if (first < last && (*first == '-' || *first == '+')) return false;
    }
    return first < last;
}

}  // namespace

bool ParseInt(const std::string& text, int& value) {
    const char* first;
    const char* last;
    if (!numberSpan(text, first, last)) return false;
    int v = 0;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last) return false;
    value = v;
    return true;
}

bool ParseDouble(const std::string& text, double& value) {
    const char* first;
    const char* last;
    if (!numberSpan(text, first, last)) return false;
    double v = 0;
    // from_chars reads "." as decimal point in every locale; "1e5", "-0.5" and ".5" are
    // numbers, "inf" and "nan" are not accepted as data.
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace nodra
