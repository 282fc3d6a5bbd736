#pragma once
// Text files of the program: 8-bit Windows-1252 with CR LF line ends on disk, UTF-8 in
// memory; reading accepts LF line ends as well.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileLimits.h"
#include "core/OpenFile.h"

namespace nodra {

// The lines of a text file in one buffer with the start of each line: a file of many short
// or empty lines costs four bytes a line beyond its own size, where a list of strings would
// cost some thirty.
class TextLines {
public:
    TextLines() = default;
    explicit TextLines(const std::vector<std::string>& lines);

    // Splits `bytes` at LF, dropping the CR before each LF (every CR there with `allCRs`, for
    // files whose line ends were converted twice), and decodes Windows-1252 to UTF-8 when
    // `fromCp1252`. A last line without LF counts; nothing follows a final LF.
    static TextLines Split(std::string_view bytes, bool fromCp1252, bool allCRs = false);

    std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t k) const {
        return std::string_view(text_).substr(starts_[k], starts_[k + 1] - starts_[k]);
    }
    // The lines as strings, for the small files whose readers keep them so.
    std::vector<std::string> strings() const;

private:
    std::string text_;
    std::vector<std::uint32_t> starts_;  // size() + 1 entries once there is a line
};

// Why `path` cannot be read as a file: empty when it is a regular file or a link to one,
// else "PATH cannot be found." or the one text of every refusal of a name that is something
// else, "PATH is not a regular file (a named pipe)." (a folder, a device, a socket, "a link
// to" one of them). Found without opening it: a read would wait on a pipe, and opening a
// device can act on it.
std::string NotARegularFile(const std::string& path);
// The refusal of a name that holds a NUL byte ("cold.fun<NUL>warm.fun holds a NUL byte, which
// no file name holds."): the system would take the name up to it, another file. The checks
// above and every reader and writer here refuse such a name so.
std::string NulInName(const std::string& name);
// The same refusal of a name that is there and is something else than a regular file; empty
// also when nothing is there (for callers that say "not found" in their own words).
std::string NotARegularFileThere(const std::string& path);
// Whose a file name is (NameOrigin): see core/OpenFile.h.

// Why a save or a log must leave `path` alone: empty when nothing is there, or a regular file
// or a link to one; else "PATH is not a regular file (a named pipe); nothing was written to it."
// For a name of the program's own, also a symbolic link of any kind: "PATH is a symbolic link
// (to TARGET); nothing was written through it."
std::string NotAFileToReplace(const std::string& path, NameOrigin origin = NameOrigin::Chosen);
// Files written in place under a name of the program's own (NoOwnFileAt, OpenOwnFileToWrite)
// are opened by core/OpenFile.h.

// Reads a regular file of at most kind.maxBytes. False with `error` naming the file when it
// is not a regular file, is larger than the limit of its kind, or cannot be read. A pipe or
// device is refused without being read, so a reader never waits on one.
bool ReadFileBytes(const std::string& path, const FileReadLimit& kind, std::string& bytes, std::string& error);
// The first kind.maxBytes bytes of a regular file (all of a smaller one), for lists whose
// entries beyond a count are not used: a longer file is not refused, the rest is not read.
// `whole` tells whether the file ended within them. False with `error` as above.
bool ReadFileHead(const std::string& path, const FileReadLimit& kind, std::string& bytes, bool& whole,
                  std::string& error);
// The lines of a text file: Windows-1252, or UTF-8 where it was written so (after a byte-order
// mark, which is dropped, or well-formed with characters beyond ASCII). `allCRs` as for Split.
TextLines SplitTextFile(std::string_view bytes, bool allCRs = false);
// The same for a text file (CR LF or LF), held compactly.
bool ReadTextFile(const std::string& path, const FileReadLimit& kind, TextLines& lines, std::string& error);
// The same as strings, for the small kinds.
bool ReadTextFile(const std::string& path, const FileReadLimit& kind, std::vector<std::string>& lines,
                  std::string& error);

std::string Cp1252ToUtf8(const std::string& bytes);
std::string Utf8ToCp1252(const std::string& text);
// Whether every character of the UTF-8 `text` has a byte of its own in Windows-1252.
bool FitsCp1252(const std::string& text);
// Whether `bytes` is well-formed UTF-8 that holds a character beyond ASCII (a byte-order mark
// counts): a text file written in UTF-8, not in Windows-1252 (whose text would have to read
// like "Ã¤" to pass).
bool IsUtf8Text(std::string_view bytes);
// What a Windows-1252 text file makes of the symbols the code page lacks. The program's own
// texts (a flow table, a report) write them as words ("Sum" for "∑"); a text a person wrote (a
// name, a note, a step table) keeps every character, so such a symbol makes the file UTF-8.
enum class TextSymbols { AsWords, Kept };
// A text in a field of a binary record (a material's name, a drawing's label): its bytes in
// Windows-1252 when every character has its byte there, as such fields have always been
// written; else UTF-8 after a byte-order mark, so that "Стена" and "Бетон" stay two names
// rather than both "?????". FieldText reads either back.
std::string FieldBytes(const std::string& text);
std::string FieldText(std::string_view bytes);
// The longest start of `text` whose FieldBytes fit `capacity` bytes; a cut never splits a
// character.
std::string FieldPrefix(const std::string& text, std::size_t capacity);

// The other readings of a name taken from a text file: its bytes read as Windows-1252 where
// the file was read as UTF-8, and as UTF-8 where it was read as Windows-1252. A Windows-1252
// file whose only high bytes happen to form UTF-8 ("Maß²" is DF B2, one UTF-8 letter) is read
// as UTF-8, so a name not found as read is looked for in these before it is "not found".
// Empty for a name in ASCII.
std::vector<std::string> OtherReadings(const std::string& name);

// The bytes of a text file of `lines` (CR LF after each): Windows-1252 when every line fits it
// (with `symbols` as above), else UTF-8 after a byte-order mark, so that a name in Cyrillic or
// Greek is kept as it is rather than as "?".
std::string TextFileBytes(const std::vector<std::string>& lines, TextSymbols symbols = TextSymbols::AsWords);

// Why no file can be made at `path` because of its folder: "its folder F does not exist", or
// "P is not a folder" for a part P of the folder's path that is a file. Empty when the
// folder is there.
std::string FolderFault(const std::string& path);
// "Cannot write "path": " and why, from the system's error number: for a missing file or
// folder (ENOENT, ENOTDIR) what FolderFault says of the folder, else the system's words.
std::string CannotWrite(const std::string& path, int err);
// Reads all lines of a regular text file. False when it is not one or cannot be read. For
// files of the program's own kinds the readers use ReadTextFile with the limit of the kind.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);
// Writes the lines (CR LF after each, as TextFileBytes encodes them) to a temporary file beside
// `path` and renames it over `path`, so a failed save never destroys the previous file. False
// with a reason on failure, also when `path` is there and is no regular file
// (NotAFileToReplace), which stays as it was. Through a link to a file, the file it leads to is
// saved when the name is `Chosen`; a name of the program's `Own` that is a link is refused.
bool WriteTextLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                          std::string& error, TextSymbols symbols = TextSymbols::AsWords);
// The same under a name whose origin is told (`Own`: a link there is refused).
bool WriteTextLinesAtomic(const std::string& path, const std::vector<std::string>& lines, std::string& error,
                          NameOrigin origin, TextSymbols symbols = TextSymbols::AsWords);
// The same for raw bytes.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error,
                     NameOrigin origin = NameOrigin::Chosen);
// The same with the bytes handed over in pieces, for a file too large to be built whole first:
// `write` gives each piece to `put`; a false from either leaves the target as it was.
using PutBytes = std::function<bool(std::string_view)>;
// Where the system allows, the temporary file has no name until all of it is on disk, so a
// writer killed while it writes leaves nothing. `naming`, when given, is told the name the
// temporary file is about to get in the folder (a writer that may be killed notes it for
// whoever comes next, who then removes it); a false from it, with its reason in `error`,
// leaves everything as it was.
bool WriteFileAtomicInPieces(const std::string& path, const std::function<bool(const PutBytes& put)>& write,
                             std::string& error,
                             const std::function<bool(const std::string& temp, std::string& error)>& naming = {},
                             NameOrigin origin = NameOrigin::Chosen);
// Why a writer refused `path`: the problem holds an infinity or NaN (a diverged run), whose
// text no reader of the program's files takes back.
std::string NotANumberRefusal(const std::string& path);
// The same for a temperature field that holds such a value: what a diverged run leaves.
std::string FieldNotANumberRefusal(const std::string& path);
// Reads a whole regular file as bytes. False when it is not a regular file or a read fails.
bool ReadFileBytes(const std::string& path, std::string& bytes);
// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);
// Appends one line (CR LF) to a text file, creating it when missing. False, with the reason
// in `error` when given, when it cannot; a name that is no regular file is never opened for
// writing and never waited on, and a name of the program's `Own` is never followed through a
// symbolic link.
bool AppendTextLine(const std::string& path, const std::string& line, std::string* error = nullptr,
                    NameOrigin origin = NameOrigin::Chosen);
// Appends lines as one block, in one write where the system allows: another writer's lines
// come before or after it, never between its lines; a block the disk took only part of is
// taken back whole when nothing was added after it.
bool AppendTextLines(const std::string& path, const std::vector<std::string>& lines, std::string* error = nullptr,
                     NameOrigin origin = NameOrigin::Chosen);

// Finds a file that the program names itself in `folder`, ignoring the letter case of the
// name. Returns the full path of the match, or folder/name when there is none.
std::string FindFileNoCase(const std::string& folder, const std::string& name);

}  // namespace nodra
