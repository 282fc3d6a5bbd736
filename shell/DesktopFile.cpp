/*
 * Saves and reads the window layout file: three header lines, then one line per window of the
 * fixed DesktopWindows table, in table order. Windows marked withSize are written and read with
 * five integers, the others with three; a label follows that reading skips. DesktopPlaces keeps
 * where a window without a frame was placed, so place() can return that spot instead of one
 * derived from its inner rectangle. CheckDesktopFile looks only at the tag and the start flag.
 * WindowFitsScreen decides whether a place that was read may be applied.
 */
#include "shell/DesktopFile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/TextFile.h"

namespace nodra {

namespace {

constexpr const char* kTagLine = "NODRA 9.01 ";
constexpr const char* kSecondLine = "9000";
constexpr const char* kFlagText = " (Read file at startup: 1=yes 0=no)";

// Reads `count` whole decimal integers separated by blanks from the start of `line`; the
// rest of the line is the label and is not looked at.
bool ReadIntegers(const std::string& line, int count, int* values) {
    const char* p = line.c_str();
    // Each number must end at a blank or at the line end: "12x" fails, and so does a line with
    // fewer numbers than count.
    for (int k = 0; k < count; ++k) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') return false;
        char* end = nullptr;
        // Cleared first so that ERANGE can only come from this call.
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        // Any place the writer can write (an int) is read back; what lies off the screen is
        // left out when the places are applied.
        if (end == p || errno == ERANGE || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        if (*end != '\0' && *end != ' ' && *end != '\t') return false;
        values[k] = static_cast<int>(v);
        p = end;
    }
    return true;
}

// The integer at the start of line 3; 0 when there is none.
bool FlagOf(const std::string& line) {
    int v = 0;
    // Only exactly 1 turns the flag on; 2, or a line with no number, reads as off.
    return ReadIntegers(line, 1, &v) && v == 1;
}

}  // namespace

const std::array<DesktopWindow, kDesktopWindows>& DesktopWindows() {
    // The order of this table is the order of the window lines in the file.
    static const std::array<DesktopWindow, kDesktopWindows> windows{{
        {"PreprocForm", true, "Pre-proc (Left, Top, Width, Height, Visible)", true, true},
        {"PostForm", true, "Post-3D", true, false},
        {"solvefm", false, "Solveform", false, false},
        {"MatListForm", true, "Material list", true, true},
        {"RecordForm1", true, "Recorder", true, true},
        {"BCform", true, "BC", true, true},
        {"Setsform", true, "View sets", true, true},
        {"AskTempForm", false, "Ask temp", false, true},
        {"Debug", true, "Message window", true, true},
        {"GraphTForm", true, "Temp along line", true, false},
        {"CENForm", true, "CEN", true, true},
        {"Chart1form", true, "Chart", true, true},
    }};
    return windows;
}

int DesktopWindowIndex(const std::string& name) {
    // A linear search over the table; -1 for an unknown name.
    for (int k = 0; k < kDesktopWindows; ++k)
        if (name == DesktopWindows()[static_cast<std::size_t>(k)].name) return k;
    return -1;
}

void DesktopPlaces::given(int window, int Left, int Top, const WindowRect& inside) {
    // A window index outside the table is ignored.
    if (window < 0 || window >= kDesktopWindows) return;
    kept_[static_cast<std::size_t>(window)] = {true, Left, Top, inside};
}

void DesktopPlaces::hidden(int window, const WindowSeen& seen) {
    if (window < 0 || window >= kDesktopWindows) return;
    // Kept as place() computes it now, tied to the inner rectangle, so a later place() with the
    // same rectangle returns it.
    const WindowPlace p = place(window, seen);
    kept_[static_cast<std::size_t>(window)] = {true, p.Left, p.Top, seen.inside};
}

void DesktopPlaces::movedWhileHidden(int window, const WindowRect& inside) {
    if (window < 0 || window >= kDesktopWindows) return;
    Kept& k = kept_[static_cast<std::size_t>(window)];
    // Only a window that is already known gets its rectangle updated.
    if (k.known) k.inside = inside;
}

WindowPlace DesktopPlaces::place(int window, const WindowSeen& seen) const {
    WindowPlace p;
    p.Width = seen.inside.width;
    p.Height = seen.inside.height;
    p.Visible = seen.visible;
    // The inner position less the frame: x 108 with frameLeft 8 gives Left 100.
    p.Left = seen.inside.x - seen.frameLeft;
    p.Top = seen.inside.y - seen.frameTop;
    if (seen.framed || window < 0 || window >= kDesktopWindows) return p;
    const Kept& k = kept_[static_cast<std::size_t>(window)];
    // A window without a frame takes the kept spot only while its rectangle still equals the kept
    // one.
    if (k.known && k.inside == seen.inside) {
        p.Left = k.Left;
        p.Top = k.Top;
    }
    return p;
}

std::vector<std::string> DesktopFileLines(const DesktopLayout& layout) {
    std::vector<std::string> lines{kTagLine, kSecondLine, std::string(layout.loadAtStart ? "1" : "0") + kFlagText};
    for (int k = 0; k < kDesktopWindows; ++k) {
        const DesktopWindow& w = DesktopWindows()[static_cast<std::size_t>(k)];
        const WindowPlace& p = layout.windows[static_cast<std::size_t>(k)];
        // A Left of 0 or less is written as 1, for example -8 becomes 1; Top is written as it is.
        std::string line = std::to_string(p.Left <= 0 ? 1 : p.Left) + " " + std::to_string(p.Top);
        if (w.withSize) {
            line += ' ';
            line += std::to_string(p.Width);
            line += ' ';
            line += std::to_string(p.Height);
        }
        line += p.Visible ? " 1 " : " 0 ";
        line += " ";
        line += w.label;
        lines.push_back(line);
    }
    return lines;
}

bool WriteDesktopFile(const std::string& path, const DesktopLayout& layout, std::string& error, NameOrigin origin,
                      std::string* reason) {
    std::string why;
    if (WriteTextLinesAtomic(path, DesktopFileLines(layout), why, origin)) return true;
    // The message names NODRA.DES whatever the file is called.
    error = kDesktopNotSaved;
    // The system's reason is passed on only when the caller asked for it.
    if (reason) *reason = why;
    return false;
}

DesktopContent ReadDesktopFile(const std::string& path) {
    DesktopContent content;
    std::vector<std::string> lines;
    // A file that cannot be read returns with opened false and the error set.
    if (!ReadTextFile(path, kDesktopFileKind, lines, content.error)) return content;
    content.opened = true;
    // The flag sits on the third line; a shorter file reads it as off.
    content.loadAtStart = lines.size() > 2 && FlagOf(lines[2]);
    for (int k = 0; k < kDesktopWindows; ++k) {
        const std::size_t row = 3 + static_cast<std::size_t>(k);
        const bool withSize = DesktopWindows()[static_cast<std::size_t>(k)].withSize;
        int v[5] = {0, 0, 0, 0, 0};
        // The first missing or bad window line stops the reading. windowLines counts the good
        // lines before it, and later windows keep their defaults.
        if (row >= lines.size() || !ReadIntegers(lines[row], withSize ? 5 : 3, v)) {
            content.badLine = true;
            break;
        }
        WindowPlace& p = content.windows[static_cast<std::size_t>(k)];
        p.Left = v[0];
        p.Top = v[1];
        if (withSize) {
            p.Width = v[2];
            p.Height = v[3];
            // Visible only when the value is exactly 1.
            p.Visible = v[4] == 1;
        } else {
            // A line without size is checked against the screen as a 100 × 100 window.
            p.Width = 100;
            p.Height = 100;
            p.Visible = v[2] == 1;
        }
        ++content.windowLines;
    }
    return content;
}

DesktopCheck CheckDesktopFile(const std::string& path) {
    DesktopCheck check;
    std::error_code ec;
    // A missing path returns the default check.
    if (!std::filesystem::is_regular_file(path, ec)) return check;
    std::vector<std::string> lines;
    // Reading errors in the first three lines are ignored: an unreadable file counts as one
    // without our tag.
    std::string error;
    ReadTextFile(path, kDesktopFileKind, lines, error);
    // Only the first five characters are compared, so any first line that starts with NODRA
    // passes.
    if (lines.empty() || lines[0].compare(0, 5, "NODRA") != 0) {
        check.state = DesktopState::WrongTag;
        return check;
    }
    check.state = DesktopState::Ok;
    check.loadAtStart = lines.size() > 2 && FlagOf(lines[2]);
    return check;
}

bool WindowFitsScreen(int Left, int Top, int Width, int Height, int screenWidth, int screenHeight) {
    // The sums in 64 bits: a stored number may be as large as an int holds.
    return Width > 9 && Height > 9 && Width <= screenWidth && Height <= screenHeight && Left > 0 && Top > 0 &&
           static_cast<long long>(Left) + Width <= screenWidth && static_cast<long long>(Top) + Height <= screenHeight;
}

}  // namespace nodra
