#pragma once
// The desktop file: where twelve windows stood, how large they were and whether they were
// shown, kept from one run of the program to the next. A plain text file of 15 lines: the
// product tag, a fixed "9000", the load-at-start flag, then one line per window in a fixed
// order.

#include <array>
#include <string>
#include <vector>

#include "core/TextFile.h"

namespace nodra {

inline constexpr const char* kDesktopFileName = "NODRA.DES";
inline constexpr int kDesktopWindows = 12;

// One window of the file: its object name, whether its line carries the size, the label
// after the numbers, and what reading the line changes.
struct DesktopWindow {
    const char* name;
    bool withSize;
    const char* label;
    bool appliesSize;
    bool appliesVisibility;
};

// The twelve windows in file order.
const std::array<DesktopWindow, kDesktopWindows>& DesktopWindows();

// A window's place in pixels: the top-left corner of its frame (the window manager's border
// and title bar), the size of its inside, and whether it is shown.
struct WindowPlace {
    int Left = 1, Top = 1, Width = 400, Height = 300;
    bool Visible = false;
    bool operator==(const WindowPlace&) const = default;
};

struct DesktopLayout {
    bool loadAtStart = false;
    std::array<WindowPlace, kDesktopWindows> windows{};
};

// The window's index in file order, or -1 for a window the file does not list.
int DesktopWindowIndex(const std::string& name);

// A window's inside (its client area, without the window manager's frame) as the window
// system has it, in screen pixels.
struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

// What the program sees of a window at one moment.
struct WindowSeen {
    WindowRect inside;
    bool visible = false;
    // Whether the window stands in a frame the window manager has drawn, `frameLeft` pixels
    // wide at the left and `frameTop` high at the top (title bar included). When it does not,
    // they are the frame it will get when it is shown.
    bool framed = false;
    int frameLeft = 0, frameTop = 0;
};

// The frame places the file writes for the twelve windows. The file holds each frame's
// top-left corner and the size of the inside. A window shown in its frame stands where the
// frame is. A hidden one is not always where the window system says: a window manager that
// takes the frame away as it hides a window may move the window to where the frame was, and
// a window never shown has no frame yet. So the place a window was given, or stood at when it
// was hidden, is kept together with where its inside was then, and holds as long as nothing
// but the window system has moved the window since.
class DesktopPlaces {
public:
    // The program placed the window's frame at Left, Top; its inside is now `inside`.
    void given(int window, int Left, int Top, const WindowRect& inside);
    // The window has just been hidden: `seen` tells how it stood while shown.
    void hidden(int window, const WindowSeen& seen);
    // The window system moved or resized the window while it was hidden.
    void movedWhileHidden(int window, const WindowRect& inside);
    // The window's place as the file writes it.
    WindowPlace place(int window, const WindowSeen& seen) const;

private:
    struct Kept {
        bool known = false;
        int Left = 0, Top = 0;
        WindowRect inside;
    };
    std::array<Kept, kDesktopWindows> kept_{};
};

// The 15 lines of a desktop file for a layout (a left edge at 0 or beyond the screen's left
// is written as 1: maximised windows report a negative one).
std::vector<std::string> DesktopFileLines(const DesktopLayout& layout);

// Writes the file (temporary file and rename). False with the information text of a failed
// save in `error`, and the system's or the check's reason in `reason` when given. The file
// the program writes at its close is a name of its `Own` (never written through a link); one
// the person chose to save is `Chosen`.
bool WriteDesktopFile(const std::string& path, const DesktopLayout& layout, std::string& error,
                      NameOrigin origin = NameOrigin::Chosen, std::string* reason = nullptr);

// What a desktop file holds. `windowLines` tells how many window lines were read as numbers;
// when it is below 12, `badLine` is set and the lines after the bad one were not read.
struct DesktopContent {
    bool opened = false;
    bool loadAtStart = false;
    int windowLines = 0;
    bool badLine = false;
    std::array<WindowPlace, kDesktopWindows> windows{};
    std::string error;  // why it was not opened, naming the file
};
DesktopContent ReadDesktopFile(const std::string& path);

// The start-up look at the desktop file: missing, not one of ours (its first line does not
// begin with "NODRA"), or fine, with its load-at-start flag.
enum class DesktopState { Missing, WrongTag, Ok };
struct DesktopCheck {
    DesktopState state = DesktopState::Missing;
    bool loadAtStart = false;
};
DesktopCheck CheckDesktopFile(const std::string& path);

// Whether a stored rectangle lies wholly on a screen of the given size: at least 10 pixels
// each way, left and top edges inside (above 0), right and bottom edges within the screen.
bool WindowFitsScreen(int Left, int Top, int Width, int Height, int screenWidth, int screenHeight);

// The fixed texts of the desktop file's messages.
inline constexpr const char* kDesktopNotFound = "Desktop file NODRA.DES not found. Will be created...";
inline constexpr const char* kDesktopNotOk = "Desktop file NODRA.DES not OK.";
inline constexpr const char* kDesktopNotSaved = "Could not save file NODRA.DES. Make sure it is not write-protected!";
inline constexpr const char* kDesktopWrongSizes = "Wrong window sizes in file ";

}  // namespace nodra
