#pragma once
// Number and time-span texts. Numbers always use "." as decimal separator.

#include <cstddef>
#include <string>
#include <string_view>

namespace nodra {

struct Problem;

// Number formatted by magnitude. widthcode < 11: width 7, no cut; widthcode >= 11: width
// widthcode − 10 and the result cut to that width. `trim` removes surrounding blanks.
// Scientific notation reads 1.5E5 and 2E-6 (no "+", no leading zeros in the exponent).
std::string FormatReal(int widthcode, bool trim, double x);
std::string FormatReal8(double x);

// Time spans as texts of numbers with the unit letters y, q, d, h, m, s.
std::string SecToTimeStr(double seconds);
double TimeStrToSec(const std::string& text);
bool ValidTimeStr(const std::string& text);
std::string StripBrackets(const std::string& text);

// The text preceded by as many `ch` as it is shorter than `width`.
std::string PadLeft(const std::string& text, char ch, int width);
// Label of mesh interval i in the mesh dialogs (at most 11 characters).
std::string IndexLabel(int i, bool noBlank);
// Description of time function n (1..3).
std::string FunctionText(const Problem& P, int n);

// Texts the program compares. Trim removes blanks and control characters at both ends, as
// the program trims texts everywhere; the letter case changes for ASCII letters only, so
// neither UTF-8 text nor the user's locale changes a result.
std::string Trim(const std::string& text);
std::string UpperCase(std::string text);
std::string LowerCase(std::string text);

// The text as the end of a sentence: a full stop is added unless it ends with one already, so
// that a reason quoted at the end of a message ("... nothing was written to it.") is not
// followed by a second one.
std::string EndSentence(const std::string& text);

// Outside text (a line of a file, a name it holds, an entry of a language file) as a terminal
// or a log file may take it: every control character is written as "\x" and two hex digits
// ("\x1b" for ESC, "\x00" for NUL), a C1 control character as "\u0080" to "\u009f", and a byte
// that is no part of UTF-8 as "\x" and its digits, so that a file cannot retitle or clear the
// terminal of whoever runs a batch job, nor hide text in the batch log. Kept as they are: the
// tab, and the line breaks of the program's own messages (LF, and CR directly before LF).
std::string ShownText(std::string_view text);

// Texts held in UTF-8 counted and cut by characters, as limits on names and lines count them:
// a cut never splits a character.
std::size_t Utf8Chars(std::string_view text);
std::string Utf8Prefix(const std::string& text, std::size_t count);

// Reads a whole number or a real number the way the data files and entry fields write them
// ("." decimal separator, surrounding blanks allowed). False when the text is not one.
bool ParseInt(const std::string& text, int& value);
bool ParseDouble(const std::string& text, double& value);

// Round half to even, as the program rounds wherever it rounds.
inline long long RoundEven(double x);

}  // namespace nodra

#include <cmath>
inline long long nodra::RoundEven(double x) { return static_cast<long long>(std::nearbyint(x)); }
