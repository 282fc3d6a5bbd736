/*
 * Implements the cursor's moves over a file's lines and the reading and writing of the files'
 * numbers. The cursor holds a line index and a column: each move either advances within the
 * current line or passes to the next line with the column back at 0, and at the end of the lines
 * the calls return false, '\0' or an empty text. Every number parser first passes its token
 * through numberText, which checks the files' grammar and drops a "+" so that from_chars takes the
 * text; FileNumberBeyond runs the same grammar again to say why a parser refused a number.
 */
#include "input/DatCursor.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/Format.h"

namespace nodra {

namespace {

// Only these three separate words: any other character, a form feed included, belongs to a token.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The number grammar of the files; returns the text that from_chars accepts (no "+").
bool numberText(const std::string& token, std::string& text, bool allowFraction) {
    std::size_t k = 0;
    const std::size_t n = token.size();
    text.clear();
    if (k < n && (token[k] == '+' || token[k] == '-')) {
        if (token[k] == '-') text += '-';
        ++k;
    }
    std::size_t digits = 0;
    while (k < n && std::isdigit(static_cast<unsigned char>(token[k]))) {
        text += token[k++];
        ++digits;
    }
    if (allowFraction && k < n && token[k] == '.') {
        text += token[k++];
        while (k < n && std::isdigit(static_cast<unsigned char>(token[k]))) {
            text += token[k++];
            ++digits;
        }
    }
    if (digits == 0) return false;
    if (allowFraction && k < n && (token[k] == 'e' || token[k] == 'E')) {
        text += 'e';
        ++k;
        if (k < n && (token[k] == '+' || token[k] == '-')) {
            if (token[k] == '-') text += '-';
            ++k;
        }
        std::size_t expDigits = 0;
        while (k < n && std::isdigit(static_cast<unsigned char>(token[k]))) {
            text += token[k++];
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    return k == n;
}

template <typename T>
bool parseFloating(const std::string& token, T& value) {
    std::string text;
    if (!numberText(token, text, true)) return false;
    T parsed{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed,
                                        std::chars_format::general);
    // A number too large or too small for T makes from_chars report an error here, so `value`
    // keeps its old content on every failure.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

template <typename T>
std::string shortest(T x, bool& finite) {
    if (!std::isfinite(x)) {
        finite = false;
        return "0";
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, result.ptr);
}

}  // namespace

// Searches from the column on the current line, then from the start of each later line. On success
// the column sits just past the marker; on failure the cursor is left at the end of the file.
bool DatCursor::skipToMarker(char marker) {
    while (line_ < lines_.size()) {
        const std::string_view text = current();
        const std::size_t at = col_ < text.size() ? text.find(marker, col_) : std::string_view::npos;
        if (at != std::string_view::npos) {
            col_ = at + 1;
            return true;
        }
        ++line_;
        col_ = 0;
    }
    return false;
}

// A line whose rest is blank is passed over, so blank lines never end the search.
bool DatCursor::nextToken(std::string& token) {
    while (line_ < lines_.size()) {
        if (tokenOnLine(token)) return true;
        ++line_;
        col_ = 0;
    }
    return false;
}

// The column stops on the blank after the word, or at the line's end when the rest is blank, so a
// following nextToken moves on to the next line.
bool DatCursor::tokenOnLine(std::string& token) {
    token.clear();
    if (line_ >= lines_.size()) return false;
    const std::string_view text = current();
    while (col_ < text.size() && isBlank(text[col_])) ++col_;
    if (col_ >= text.size()) return false;
    const std::size_t start = col_;
    while (col_ < text.size() && !isBlank(text[col_])) ++col_;
    token.assign(text.substr(start, col_ - start));
    return true;
}

// Blanks are not skipped: after ": A" the character returned is ' ', not 'A'.
char DatCursor::nextChar() {
    if (line_ >= lines_.size()) return '\0';
    const std::string_view text = current();
    if (col_ >= text.size()) return '\0';
    return text[col_++];
}

// Gives an empty text when the column is past the line's end, and always moves to the next line.
std::string DatCursor::restOfLine() {
    if (line_ >= lines_.size()) return {};
    const std::string_view text = current();
    std::string rest = col_ < text.size() ? std::string(text.substr(col_)) : std::string();
    finishLine();
    return rest;
}

// Unlike restOfLine, this tells the end of the file (false) apart from an empty line (true, with
// an empty text).
bool DatCursor::wholeLine(std::string& text) {
    if (line_ >= lines_.size()) return false;
    text = restOfLine();
    return true;
}

void DatCursor::finishLine() {
    if (line_ < lines_.size()) ++line_;
    col_ = 0;
}

bool ParseFileReal(const std::string& token, double& value) { return parseFloating(token, value); }

bool ParseFileSingle(const std::string& token, float& value) { return parseFloating(token, value); }

// Only a sign and digits are accepted, so "12.0" fails. A value beyond 32 bits makes from_chars
// report an error and gives false.
bool ParseFileInt(const std::string& token, int32_t& value) {
    std::string text;
    if (!numberText(token, text, false)) return false;
    int32_t parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

// For Int, any token of the grammar gets the range text. For reals, the decision rests only on the
// sign of the power of the first nonzero digit plus the exponent. Example: "0.00012e-40" gives a
// power of -4, and -4 - 40 < 0, so it is tiny; "123e36" gives 2 + 36 = 38, so it is large.
std::string FileNumberBeyond(const std::string& token, FileNumberKind kind) {
    std::string text;
    if (!numberText(token, text, kind != FileNumberKind::Int)) return {};
    if (kind == FileNumberKind::Int) return "beyond a 32-bit whole number, -2147483648 to 2147483647";
    // A number of the syntax that the precision cannot hold: too large, or too close to zero,
    // told apart by the power of ten of its first digit that is not 0.
    const auto e = text.find('e');
    const std::string mantissa = text.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        const std::string digits = text.substr(e + 1);
        // An exponent too long for 64 bits is far beyond either end; its sign tells which.
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc())
            exponent = digits[0] == '-' ? -1000000 : 1000000;
    }
    const auto point = mantissa.find('.');
    const std::string whole = mantissa.substr(0, point);
    // The sign and leading zeros are passed by: for "-0042" the first digit is at 3 of 5
    // characters, which gives a power of 1.
    const auto firstWhole = whole.find_first_not_of("-0");
    long long power = 0;
    if (firstWhole != std::string::npos) {
        power = static_cast<long long>(whole.size() - firstWhole) - 1;
    } else {
        const std::string fraction = point == std::string::npos ? std::string() : mantissa.substr(point + 1);
        const auto firstFraction = fraction.find_first_not_of('0');
        power = firstFraction == std::string::npos ? 0 : -static_cast<long long>(firstFraction) - 1;
    }
    const bool tiny = power + exponent < 0;
    const bool single = kind == FileNumberKind::Single;
    if (tiny)
        return single ? "must be 0 or at least 1.2e-38 in size, as a single-precision value"
                      : "must be 0 or at least 2.2e-308 in size, as a double-precision value";
    return single ? "must be from -3.4e+38 to 3.4e+38, as a single-precision value"
                  : "must be from -1.7e+308 to 1.7e+308, as a double-precision value";
}

std::string FileNumber(double x, bool& finite) { return shortest(x, finite); }

std::string FileNumber(float x, bool& finite) { return shortest(x, finite); }

// A last line without an LF is still taken, a final LF adds no empty line, and empty bytes give no
// lines. Example: "a\r\n\nb" becomes "a", "", "b".
std::vector<std::string> SplitFileLines(const std::string& bytes, std::size_t maxLines) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size() && lines.size() < maxLines) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        std::size_t stop = end;
        // CR LF, and also CR CR LF: a file whose line ends were converted twice.
        while (stop > start && bytes[stop - 1] == '\r') --stop;
        lines.push_back(bytes.substr(start, stop - start));
        start = next;
    }
    return lines;
}

std::string UpperFileName(const std::string& path) {
    return UpperCase(std::filesystem::path(path).filename().string());
}

std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// The extension text includes its dot and is upper-cased, so "x.pse" matches "PSE"; `ext` itself
// is not upper-cased here.
bool HasExtension(const std::string& path, const std::string& ext) {
    const std::string actual = UpperCase(std::filesystem::path(path).extension().string());
    return actual == "." + ext;
}

}  // namespace nodra
