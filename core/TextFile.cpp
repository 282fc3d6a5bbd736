#include "core/TextFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/Format.h"
#include "core/OpenFile.h"

namespace nodra {

namespace fs = std::filesystem;

std::string FolderFault(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) return {};
    // The first part of the folder's path that is missing or is no folder.
    std::error_code ec;
    fs::path walked;
    for (const fs::path& part : folder) {
        walked /= part;
        const fs::file_status st = fs::status(walked, ec);
        if (st.type() == fs::file_type::not_found) return "its folder " + folder.string() + " does not exist";
        if (ec) return {};  // not to be looked into: the system's own reason says so
        if (!fs::is_directory(st)) return walked.string() + " is not a folder";
    }
    return {};
}

// "No such file or directory" for a save into a folder that is not there reads as if the file
// itself were missing: the folder is named instead.
std::string CannotWrite(const std::string& path, int err) {
    std::string why = (err == ENOENT || err == ENOTDIR) ? FolderFault(path) : std::string();
    if (why.empty()) why = std::generic_category().message(err);
    return "Cannot write \"" + path + "\": " + why;
}

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 controls of the same number, as Windows itself maps them,
// so every byte survives a read and a write unchanged.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};


// Decodes one code point at text[pos]; returns false for a malformed sequence (overlong,
// surrogate, truncated or beyond U+10FFFF) and then advances past the first byte only.
bool decodeUtf8(std::string_view text, size_t& pos, char32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(pos);
    int extra;
    char32_t minimum;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, minimum = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, minimum = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, minimum = 0x10000, cp = lead & 0x07;
    } else {
        ++pos;
        return false;
    }
    if (pos + static_cast<size_t>(extra) >= text.size()) {
        ++pos;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(pos + static_cast<size_t>(k));
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += static_cast<size_t>(extra) + 1;
    return true;
}

// The byte-order mark before UTF-8 text, in files and in record fields.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

char toCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == cp) return static_cast<char>(0x80 + k);
    return '?';
}

std::string systemMessage(int errnoValue) {
    return std::generic_category().message(errnoValue);
}

// A name for the temporary file beside the target that no other save is using. Only the
// start of a long target name is used: the name with the counters after it must still be one
// the file system takes (255 bytes) when the target's own name is as long as it allows.
std::string temporaryName(const fs::path& target, int attempt) {
    static std::atomic<unsigned> counter{0};
    const auto ticks = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    std::string stem = target.filename().string();
    constexpr std::size_t kStem = 100;
    if (stem.size() > kStem) {
        std::size_t cut = kStem;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 character
        stem.resize(cut);
    }
    return stem + "." + std::to_string(ticks % 1000000007ULL) + "-" + std::to_string(counter++) + "-" +
           std::to_string(attempt) + ".tmp";
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    // No kind: bounded only by what the file system allows, but never waiting on a pipe.
    std::string error;
    return ReadFileBytes(path, FileReadLimit{"file", ~std::uintmax_t{0}}, bytes, error);
}

namespace {

std::string SizeText(std::uintmax_t bytes) {
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string TooLarge(const std::string& path, const FileReadLimit& kind, std::uintmax_t size) {
    return path + " is not read: its " + std::to_string(size) + " bytes are more than a " + kind.name +
           " can hold (" + SizeText(kind.maxBytes) + ").";
}

// What a name that is there but no regular file stands for, as every refusal of one says it.
const char* KindOf(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a named pipe";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    case fs::file_type::socket: return "a socket";
    default: return "neither a file nor a folder";
    }
}

std::string NotRegularText(const std::string& path, fs::file_type type, bool link) {
    return path + " is not a regular file (" + (link ? "a link to " : "") + KindOf(type) + ").";
}

// The refusal of a name that is there and is not a regular file, nor a link to one; empty
// otherwise. `missing` tells whether nothing (or a link to nothing) is there.
std::string NonRegular(const std::string& path, bool& missing) {
    // The system takes a name up to its first NUL byte: such a name would stand for another
    // file than the one it spells.
    if (path.find('\0') != std::string::npos) {
        missing = false;
        return NulInName(path);
    }
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    missing = ec || !fs::exists(st);
    if (missing || fs::is_regular_file(st)) return {};
    const fs::file_status own = fs::symlink_status(path, ec);
    return NotRegularText(path, st.type(), !ec && fs::is_symlink(own));
}

std::string NothingWritten(const std::string& refusal) {
    return refusal.substr(0, refusal.size() - 1) + "; nothing was written to it.";
}

}  // namespace

std::string NulInName(const std::string& name) {
    std::string shown;
    for (const char c : name) shown += c == '\0' ? std::string("<NUL>") : std::string(1, c);
    return shown + " holds a NUL byte, which no file name holds.";
}

std::string NotARegularFile(const std::string& path) {
    bool missing = false;
    std::string why = NonRegular(path, missing);
    return missing ? path + " cannot be found." : why;
}

std::string NotARegularFileThere(const std::string& path) {
    bool missing = false;
    return NonRegular(path, missing);
}

std::string NotAFileToReplace(const std::string& path, NameOrigin origin) {
    bool missing = false;
    const std::string why = NonRegular(path, missing);
    if (!why.empty()) return NothingWritten(why);
    // A link to a file, or to nothing: what a name of the program's own must not be either.
    std::error_code ec;
    if (origin == NameOrigin::Own && fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::read_symlink(path, ec);
        return path + " is a symbolic link" + (ec ? std::string() : " (to " + target.string() + ")") +
               "; nothing was written through it.";
    }
    return {};
}

namespace {

// Reads a regular file: the whole of it within `kind`'s limit (a larger one is refused), or,
// with `head`, its first kind.maxBytes bytes and nothing after them (`*head` tells whether the
// file ended within them).
bool ReadRegularFile(const std::string& path, const FileReadLimit& kind, bool* head, std::string& bytes,
                     std::string& error) {
    bytes.clear();
    error.clear();
    if (head) *head = true;
    // Never a device, never waiting on a pipe (core/OpenFile.h).
    const int fd = OpenFileToRead(path, error);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = path + " cannot be read: " + systemMessage(errno) + ".";
        ::close(fd);
        return false;
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (!head && size > kind.maxBytes) {
        ::close(fd);
        error = TooLarge(path, kind, size);
        return false;
    }
    bytes.reserve(static_cast<std::size_t>(std::min(size, kind.maxBytes)));
    char buffer[65536];
    for (;;) {
        const std::uintmax_t room = kind.maxBytes - bytes.size();
        // One byte past the limit tells a file that ends there from a longer one.
        const std::size_t want = room < sizeof buffer ? static_cast<std::size_t>(room) + 1 : sizeof buffer;
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + " cannot be read: " + systemMessage(errno) + ".";
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        if (static_cast<std::uintmax_t>(n) > room) {
            if (head) {
                bytes.append(buffer, static_cast<std::size_t>(room));
                *head = false;
                break;
            }
            // A file that grows while it is read is held to the same limit.
            ::close(fd);
            error = TooLarge(path, kind, bytes.size() + static_cast<std::size_t>(n));
            bytes.clear();
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

bool ReadFileBytes(const std::string& path, const FileReadLimit& kind, std::string& bytes, std::string& error) {
    return ReadRegularFile(path, kind, nullptr, bytes, error);
}

bool ReadFileHead(const std::string& path, const FileReadLimit& kind, std::string& bytes, bool& whole,
                  std::string& error) {
    return ReadRegularFile(path, kind, &whole, bytes, error);
}

TextLines::TextLines(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const std::string& line : lines) total += line.size();
    if (total > UINT32_MAX) throw std::length_error("text too long for TextLines");
    text_.reserve(total);
    starts_.reserve(lines.size() + 1);
    starts_.push_back(0);
    for (const std::string& line : lines) {
        text_ += line;
        starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
    if (lines.empty()) starts_.clear();
}

TextLines TextLines::Split(std::string_view bytes, bool fromCp1252, bool allCRs) {
    TextLines t;
    if (bytes.empty()) return t;
    // Counted first, so the offsets are allocated once and never grow by copying.
    std::size_t breaks = 0, high = 0;
    for (const char c : bytes) {
        breaks += c == '\n';
        high += static_cast<unsigned char>(c) >= 0x80;
    }
    // UTF-8 of a byte above 0x7F takes at most three bytes.
    const std::size_t capacity = bytes.size() + (fromCp1252 ? 2 * high : 0);
    if (capacity > UINT32_MAX) throw std::length_error("text too long for TextLines");
    t.text_.reserve(capacity);
    t.starts_.reserve(breaks + 2);
    t.starts_.push_back(0);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::size_t stop = end;
        if (allCRs) {
            while (stop > start && bytes[stop - 1] == '\r') --stop;
        } else if (stop > start && bytes[stop - 1] == '\r') {
            --stop;
        }
        if (!fromCp1252) {
            t.text_.append(bytes.data() + start, stop - start);
        } else {
            std::size_t k = start;
            while (k < stop) {
                std::size_t plain = k;
                while (plain < stop && static_cast<unsigned char>(bytes[plain]) < 0x80) ++plain;
                t.text_.append(bytes.data() + k, plain - k);
                if (plain == stop) break;
                const auto b = static_cast<unsigned char>(bytes[plain]);
                if (b < 0xA0)
                    AppendUtf8(t.text_, kCp1252High[b - 0x80]);
                else
                    AppendUtf8(t.text_, b);  // Latin-1 range: code point equals byte
                k = plain + 1;
            }
        }
        t.starts_.push_back(static_cast<std::uint32_t>(t.text_.size()));
        start = next;
    }
    return t;
}

std::vector<std::string> TextLines::strings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t k = 0; k < size(); ++k) out.emplace_back((*this)[k]);
    return out;
}

TextLines SplitTextFile(std::string_view bytes, bool allCRs) {
    if (bytes.starts_with(kUtf8Bom)) return TextLines::Split(bytes.substr(kUtf8Bom.size()), false, allCRs);
    return TextLines::Split(bytes, !IsUtf8Text(bytes), allCRs);
}

bool ReadTextFile(const std::string& path, const FileReadLimit& kind, TextLines& lines, std::string& error) {
    lines = TextLines();
    std::string bytes;
    if (!ReadFileBytes(path, kind, bytes, error)) return false;
    lines = SplitTextFile(bytes);
    return true;
}

bool ReadTextFile(const std::string& path, const FileReadLimit& kind, std::vector<std::string>& lines,
                  std::string& error) {
    lines.clear();
    TextLines text;
    if (!ReadTextFile(path, kind, text, error)) return false;
    lines = text.strings();
    return true;
}

std::string Cp1252ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else if (b < 0xA0)
            AppendUtf8(out, kCp1252High[b - 0x80]);
        else
            AppendUtf8(out, b);  // Latin-1 range: code point equals byte
    }
    return out;
}

// Symbols the program's own texts use that the code page lacks: written as words, so a log
// or report file says "Sum" where the screen shows "∑" rather than a bare "?".
const char* cp1252Replacement(char32_t cp) {
    switch (cp) {
    case 0x2211:  // ∑
    case 0x03A3:  // Σ
        return "Sum";
    case 0x2212: return "-";  // minus sign
    case 0x2264: return "<=";
    case 0x2265: return ">=";
    case 0x0394: return "Delta";
    case 0x03A8:
    case 0x03C8: return "Psi";
    case 0x03BB: return "lambda";
    default: return nullptr;
    }
}

std::string Utf8ToCp1252(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp;
        if (!decodeUtf8(text, pos, cp)) {
            out += '?';
        } else if (const char* word = cp1252Replacement(cp)) {
            out += word;
        } else {
            out += toCp1252(cp);
        }
    }
    return out;
}

// Whether `text` is well-formed UTF-8 whose every character beyond ASCII passes `keep`.
template <typename Keep>
static bool EveryCharBeyondAscii(std::string_view text, Keep keep) {
    size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t cp;
        if (!decodeUtf8(text, pos, cp) || !keep(cp)) return false;
    }
    return true;
}

bool FitsCp1252(const std::string& text) {
    return EveryCharBeyondAscii(text, [](char32_t cp) { return toCp1252(cp) != '?'; });
}

bool IsUtf8Text(std::string_view bytes) {
    bool beyondAscii = false;
    return EveryCharBeyondAscii(bytes, [&](char32_t) {
        beyondAscii = true;
        return true;
    }) && beyondAscii;
}

// Whether Windows-1252 keeps what the line says: every character has its byte, or is one of
// the symbols the program's own texts write as a word there ("Sum" for "∑").
static bool SaysTheSameInCp1252(const std::string& line) {
    return EveryCharBeyondAscii(line, [](char32_t cp) { return toCp1252(cp) != '?' || cp1252Replacement(cp); });
}

std::string TextFileBytes(const std::vector<std::string>& lines, TextSymbols symbols) {
    const auto fits = [symbols](const std::string& line) {
        return symbols == TextSymbols::Kept ? FitsCp1252(line) : SaysTheSameInCp1252(line);
    };
    const bool cp1252 = std::all_of(lines.begin(), lines.end(), fits);
    // UTF-8 with its byte-order mark, as the recorder file is written.
    std::string bytes = cp1252 ? "" : "\xEF\xBB\xBF";
    for (const std::string& line : lines) {
        bytes += cp1252 ? Utf8ToCp1252(line) : line;
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<std::string> OtherReadings(const std::string& name) {
    std::vector<std::string> readings;
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return readings;
    // Read as UTF-8: the bytes are the name itself.
    readings.push_back(Cp1252ToUtf8(name));
    // Read as Windows-1252: the bytes were these.
    if (FitsCp1252(name)) {
        std::string bytes = Utf8ToCp1252(name);
        if (IsUtf8Text(bytes) && bytes != name) readings.push_back(std::move(bytes));
    }
    return readings;
}

std::string FieldBytes(const std::string& text) {
    if (FitsCp1252(text)) return Utf8ToCp1252(text);
    return std::string(kUtf8Bom) + text;
}

std::string FieldText(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom)) {
        const std::string_view rest = bytes.substr(kUtf8Bom.size());
        if (EveryCharBeyondAscii(rest, [](char32_t) { return true; })) return std::string(rest);
    }
    return Cp1252ToUtf8(std::string(bytes));
}

std::string FieldPrefix(const std::string& text, std::size_t capacity) {
    if (FieldBytes(text).size() <= capacity) return text;
    // The longer of two starts: the characters that Windows-1252 holds, one byte each, up to
    // the capacity; and the UTF-8 bytes that fit after the mark, cut between characters.
    std::size_t pos = 0, chars = 0;
    while (pos < text.size() && chars < capacity) {
        std::size_t next = pos;
        char32_t cp = 0;
        if (!decodeUtf8(text, next, cp) || toCp1252(cp) == '?') break;
        pos = next;
        ++chars;
    }
    std::string inCp1252 = text.substr(0, pos);
    std::size_t cut = capacity > kUtf8Bom.size() ? std::min(text.size(), capacity - kUtf8Bom.size()) : 0;
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    std::string inUtf8 = text.substr(0, cut);
    return Utf8Chars(inUtf8) > Utf8Chars(inCp1252) ? inUtf8 : inCp1252;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    lines = SplitTextFile(bytes).strings();
    return true;
}

std::string NotANumberRefusal(const std::string& path) {
    return "The problem holds a value that is not a number; " + path + " was not written.";
}

std::string FieldNotANumberRefusal(const std::string& path) {
    return "The temperature field holds a value that is not a number (the last run diverged); " + path +
           " was not written.";
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error, NameOrigin origin) {
    return WriteFileAtomicInPieces(path, [bytes](const PutBytes& put) { return put(bytes); }, error, {}, origin);
}

bool WriteFileAtomicInPieces(const std::string& path, const std::function<bool(const PutBytes& put)>& write,
                             std::string& error,
                             const std::function<bool(const std::string& temp, std::string& error)>& naming,
                             NameOrigin origin) {
    error.clear();
    fs::path target(path);
    if (target.filename().empty()) {
        error = "Cannot write \"" + path + "\": no file name";
        return false;
    }
    // A pipe, a device or a folder under the name stays what it is: a rename would put a
    // file in its place (as root also for /dev/null), and whoever reads the pipe would wait.
    error = NotAFileToReplace(path, origin);
    if (!error.empty()) return false;
    // Through a link to a file, that file is saved, as the windows' saves do: replacing the
    // link would leave the file it names as it was and lose the link. A name of the program's
    // own is never a link here: one was refused above, and one put there since is replaced by
    // the rename below, never written through.
    if (origin == NameOrigin::Chosen) target = FileALinkLeadsTo(path);
    const fs::path folder = target.parent_path();

    // The temporary file lives in the target's folder so the rename below never crosses file
    // systems and either replaces the old file whole or leaves it untouched. Where the system
    // allows, it is made without a name and named only once every byte of it is on disk, just
    // before the rename: a writer killed in between (kill -9, a cluster node's time limit, a
    // power cut) leaves nothing behind in the folder.
    fs::path temp;  // the temporary file's name; empty while it has none
    const auto giveName = [&](const std::function<int(const std::string& name)>& make) {
        int err = EEXIST;
        for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
            const fs::path candidate = folder / temporaryName(target, attempt);
            if (naming && !naming(candidate.string(), error)) return -1;
            err = make(candidate.string());
            if (err == 0) temp = candidate;
        }
        return err;
    };
    const auto cannot = [&](int err) {
        if (err >= 0) error = CannotWrite(path, err ? err : EIO);
        return false;
    };
    std::FILE* f = nullptr;
    if (const int fd = OpenNamelessFile(folder.string()); fd >= 0 && !(f = ::fdopen(fd, "wb"))) ::close(fd);
    [[maybe_unused]] const bool unnamed = f != nullptr;
    if (!f) {
        const int err = giveName([&](const std::string& name) {
            int made = 0;
            const int fd = OpenNewFile(name, made);  // never a file that was there
            if (fd < 0) return made ? made : EIO;
            if (!(f = ::fdopen(fd, "wb"))) {
                made = errno ? errno : EIO;
                ::close(fd);
                std::error_code ignored;
                fs::remove(name, ignored);
                return made;
            }
            return 0;
        });
        if (!f) return cannot(err);
    }

    auto fail = [&](int err) {
        if (f) std::fclose(f);
        f = nullptr;
        std::error_code ignored;
        if (!temp.empty()) fs::remove(temp, ignored);
        return cannot(err);
    };

    int writeErrno = 0;
    const PutBytes put = [&](std::string_view piece) {
        errno = 0;
        if (piece.empty() || std::fwrite(piece.data(), 1, piece.size(), f) == piece.size()) return true;
        writeErrno = errno;
        return false;
    };
    if (!write(put)) return fail(writeErrno);
    errno = 0;
    if (std::fflush(f) != 0) return fail(errno);
#if defined(__unix__) || defined(__APPLE__)
    // On disk before the rename, so a crash cannot leave an empty file under the old name.
    errno = 0;
    if (fsync(fileno(f)) != 0 && errno != EINVAL) return fail(errno);
#endif
    // Keep the permissions of the file being replaced.
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
#if defined(__unix__) || defined(__APPLE__)
    if (!ec && fs::is_regular_file(old)) ::fchmod(fileno(f), static_cast<mode_t>(old.permissions()));
#endif
#if defined(O_TMPFILE)
    if (unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(fileno(f));
        const int err = giveName([&](const std::string& name) {
            return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        });
        if (err != 0) return fail(err);
    }
#endif
    errno = 0;
    const int closed = std::fclose(f);
    f = nullptr;
    if (closed != 0) return fail(errno);

    // Checked again: a long save leaves time for a pipe to take the file's place.
    if (error = NotAFileToReplace(target.string(), origin); !error.empty()) {
        std::error_code ignored;
        if (!temp.empty()) fs::remove(temp, ignored);
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        error = "Cannot write \"" + path + "\": " + ec.message();
        std::error_code ignored;
        fs::remove(temp, ignored);
        return false;
    }
    return true;
}

bool WriteTextLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                          std::string& error, TextSymbols symbols) {
    return WriteFileAtomic(path, TextFileBytes(lines, symbols), error);
}

bool WriteTextLinesAtomic(const std::string& path, const std::vector<std::string>& lines, std::string& error,
                          NameOrigin origin, TextSymbols symbols) {
    return WriteFileAtomic(path, TextFileBytes(lines, symbols), error, origin);
}

bool AppendTextLine(const std::string& path, const std::string& line, std::string* error, NameOrigin origin) {
    return AppendTextLines(path, {line}, error, origin);
}

bool AppendTextLines(const std::string& path, const std::vector<std::string>& lines, std::string* error,
                     NameOrigin origin) {
    std::string why;
    const auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    std::string bytes;
    for (const std::string& line : lines) bytes += Utf8ToCp1252(line) + "\r\n";
    // Never waiting on a pipe, and a name of the program's own never through a link.
    const int fd = OpenFileToAppend(path, origin, why);
    if (fd < 0) return fail(why);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = "Cannot write \"" + path + "\": " + systemMessage(n < 0 ? errno : EIO) + ".";
            // A line the disk took only part of (full, or a file-size limit) is taken back,
            // unless another writer has added to the file since: the next line then starts on a
            // line of its own instead of finishing this one.
            const off_t end = ::lseek(fd, 0, SEEK_CUR);
            struct stat now {};
            if (done > 0 && end >= static_cast<off_t>(done) && ::fstat(fd, &now) == 0 && now.st_size == end) {
                [[maybe_unused]] const int cut = ::ftruncate(fd, end - static_cast<off_t>(done));  // else the part stays
            }
            ::close(fd);
            return fail(why);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return fail("Cannot write \"" + path + "\": " + systemMessage(errno) + ".");
    return true;
}

std::string FindFileNoCase(const std::string& folder, const std::string& name) {
    const fs::path base(folder);
    const fs::path exact = base / name;
    std::error_code ec;
    if (fs::exists(exact, ec)) return exact.string();

    const std::string wanted = LowerCase(name);
    // Of several spellings the alphabetically first, so the choice does not depend on the
    // order in which the folder lists its entries.
    std::string best;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : base, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (LowerCase(entry) == wanted && (best.empty() || entry < best)) best = entry;
    }
    return best.empty() ? exact.string() : (base / best).string();
}

}  // namespace nodra
