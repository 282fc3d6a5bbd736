#pragma once
// Language files: one text per line in UTF-16, line j giving entry j of the message table
// (or line j + 3 when the file starts with a free line and an empty one). Also the language
// list "lang.txt", the language choice "Default_Language.txt" and the names of the chart
// languages.

#include <string>
#include <vector>

namespace nodra {

struct Problem;

inline constexpr const char* kLangListFile = "lang.txt";
inline constexpr const char* kLanguageChoiceFile = "Default_Language.txt";

// A decoded language file. `ok` false: the file is refused, `error` says why.
struct LanguageText {
    bool ok = false;
    std::string error;
    std::vector<std::string> lines;  // UTF-8
    bool endsWithBreak = false;      // the last line is followed by a line break
};

// Decodes the bytes of a language file: a little-endian byte-order mark is skipped, a
// big-endian one makes the rest byte-swapped, no mark means little-endian; the text ends at
// the first zero character and splits into lines at CR LF, LF or CR. A file saved as UTF-8
// (with its mark, or without one and without zero bytes) is read as such: it is what a text
// editor saves unless told otherwise, and it holds every character UTF-16 does. Refused, each
// in words of its own: an odd number of bytes of UTF-16 text, a UTF-32 mark, a UTF-8 mark on
// text that is not UTF-8 throughout, 8-bit text of a code page, a surrogate without its
// partner, and UTF-16 text without a mark that holds no character below U+0100.
LanguageText DecodeLanguageFile(const std::string& bytes);
LanguageText ReadLanguageFile(const std::string& path);

// The editor's text of a decoded file: lines joined by "\n" (and one at the end when the file
// had one), and back to the bytes the editor writes: UTF-16 little-endian with its mark, every
// "\n" as CR LF. A file written that way reads back to the same text, so an unchanged file is
// written back byte for byte.
std::string LanguageEditorText(const LanguageText& file);
std::string EncodeLanguageFile(const std::string& editorText);
// Writes the editor's text (temporary file and rename). False with a reason on failure, and
// without writing when the text would make a file the reader refuses: larger than a language
// file can be, or holding a zero character (where the reader ends the text).
bool WriteLanguageFile(const std::string& path, const std::string& editorText, std::string& error);

// Fills the message table from the lines of a language file: the English defaults first, then
// every line that is not empty after trimming replaces its entry; lines past entry 919 are
// ignored.
void ApplyLanguageLines(const std::vector<std::string>& lines);

// Loads a language file into the table. A file that cannot be read or is refused leaves the
// table as it was and is reported ("Could not find language file " + path, or why it was
// refused); false then.
bool LoadLanguageFile(Problem& P, const std::string& path);

// "Lang_menu_" + the first three letters of a language name, upper-cased, + ".txt".
std::string LanguageFileFor(const std::string& name);

// The names of the chart-language list, in list order (0 Afrikaans ... 11 English ...).
const std::vector<std::string>& ChartLanguages();
inline constexpr int kChartEnglish = 11;
// The chart language for a language name: the first entry after the first whose upper-cased
// name contains the name's first three letters (upper-cased); −1 when none does.
int ChartLanguageFor(const std::string& name);

// The non-empty lines of "lang.txt" in `langDir` (found in any letter case). False when the
// file cannot be read, with `error` (when given) saying why: "Could not find " + path when
// nothing is there, else what the name is (a pipe, a folder) or why it was not read.
bool ReadLanguageList(const std::string& langDir, std::vector<std::string>& names, std::string* error = nullptr);

// The language choice: use language files or the built-in English texts, the language file,
// the chart language.
struct LanguageChoice {
    bool exists = false;
    char flag = '0';
    std::string fileName;
    std::string chartLanguage;  // empty when the file has no third line
    // Why a file that is there was not read (a pipe, a folder, too large); empty when it was
    // read or is missing.
    std::string error;
};
LanguageChoice ReadLanguageChoice(const std::string& dataDir);
bool WriteLanguageChoice(const std::string& dataDir, bool useFiles, const std::string& langFileName,
                         const std::string& chartLanguage, std::string& error);

}  // namespace nodra
