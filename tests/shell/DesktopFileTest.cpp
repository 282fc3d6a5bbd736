/*
 * Checks the reading and writing of the desktop file that stores each program window's place, size
 * and visibility plus a load-at-start flag. WriteDesktopFile turns a DesktopLayout into CRLF text
 * of three header lines and one line per window, and ReadDesktopFile parses it back into a
 * DesktopContent that records how many window lines were read and whether a bad line stopped it.
 * CheckDesktopFile looks only at the header for the start-up decision, WindowFitsScreen decides
 * whether a stored place fits an 800 × 600 screen, and DesktopPlaces works out the place to save
 * from what the window system has reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "fixtures/TempFolder.h"
#include "shell/DesktopFile.h"
#include "tests/shell/ShellTestSupport.h"

using namespace nodra;
using nodra::testing::ReadBytes;
using nodra::testing::TempFolder;
using nodra::testing::Touch;
namespace fs = std::filesystem;

namespace {

// Gives every window distinct numbers so a swapped or shifted line shows up: for k = 3 it is Left
// 13, Top 26, Width 303, Height 203, hidden, since only even k are visible.
DesktopLayout SampleLayout() {
    DesktopLayout layout;
    layout.loadAtStart = true;
    for (int k = 0; k < kDesktopWindows; ++k) {
        WindowPlace& p = layout.windows[static_cast<std::size_t>(k)];
        p.Left = 10 + k;
        p.Top = 20 + 2 * k;
        p.Width = 300 + k;
        p.Height = 200 + k;
        p.Visible = k % 2 == 0;
    }
    return layout;
}

}  // namespace

// The expected text has three header lines and twelve window lines; the Solveform and Ask temp
// lines carry only Left, Top and Visible, and only the first window line spells out the column
// names.
TEST(DesktopFile, WritesFifteenLinesInTheFileLayout) {
    DesktopLayout layout = SampleLayout();
    // Written as 1, as the first window line of the expected text shows.
    layout.windows[0].Left = -8;  // maximised
    // A left edge of 0 is written as 1 too ("1 24 1").
    layout.windows[2].Left = 0;   // solve window, a line without size
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(WriteDesktopFile(dir / "NODRA.DES", layout, error)) << error;
    const std::string expected =
        "NODRA 9.01 \r\n"
        "9000\r\n"
        "1 (Read file at startup: 1=yes 0=no)\r\n"
        "1 20 300 200 1  Pre-proc (Left, Top, Width, Height, Visible)\r\n"
        "11 22 301 201 0  Post-3D\r\n"
        "1 24 1  Solveform\r\n"
        "13 26 303 203 0  Material list\r\n"
        "14 28 304 204 1  Recorder\r\n"
        "15 30 305 205 0  BC\r\n"
        "16 32 306 206 1  View sets\r\n"
        "17 34 0  Ask temp\r\n"
        "18 36 308 208 1  Message window\r\n"
        "19 38 309 209 0  Temp along line\r\n"
        "20 40 310 210 1  CEN\r\n"
        "21 42 311 211 0  Chart\r\n";
    // ReadBytes compares raw bytes, so the CRLF endings and the space after 9.01 are part of the
    // check.
    EXPECT_EQ(ReadBytes(dir / "NODRA.DES"), expected);
}

TEST(DesktopFile, RoundTripUnderAnotherName) {
    TempFolder dir;
    // Both values of the flag are written and read back, so a reader that ignored the flag would
    // fail one pass.
    for (const bool flag : {true, false}) {
        DesktopLayout layout = SampleLayout();
        layout.loadAtStart = flag;
        std::string error;
        ASSERT_TRUE(WriteDesktopFile(dir / "other.des", layout, error));
        const DesktopContent read = ReadDesktopFile(dir / "other.des");
        ASSERT_TRUE(read.opened);
        EXPECT_FALSE(read.badLine);
        EXPECT_EQ(read.windowLines, kDesktopWindows);
        EXPECT_EQ(read.loadAtStart, flag);
        for (int k = 0; k < kDesktopWindows; ++k) {
            const WindowPlace& want = layout.windows[static_cast<std::size_t>(k)];
            const WindowPlace& got = read.windows[static_cast<std::size_t>(k)];
            EXPECT_EQ(got.Left, want.Left) << k;
            EXPECT_EQ(got.Top, want.Top) << k;
            EXPECT_EQ(got.Visible, want.Visible) << k;
            if (DesktopWindows()[static_cast<std::size_t>(k)].withSize) {
                EXPECT_EQ(got.Width, want.Width) << k;
                EXPECT_EQ(got.Height, want.Height) << k;
            } else {
                // Checked against the screen as a 100 × 100 window.
                EXPECT_EQ(got.Width, 100);
                EXPECT_EQ(got.Height, 100);
            }
        }
    }
}

// Only the third window line changes: a valid line lets all twelve windows be read, while a
// letter, missing fields, an empty line or a decimal number stops reading after the two lines
// before it and sets badLine.
TEST(DesktopFile, ABadWindowLineStopsReadingThere) {
    const struct {
        const char* line6;  // the third window line (the solve window's, two numbers)
        int windowsRead;
    } cases[] = {
        {"5 6 1  Solveform", 12},
        {"5 x 1  Solveform", 2},
        {"5 6", 2},
        {"", 2},
        {"5.5 6 1  Solveform", 2},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        std::string text = "NODRA 9.01 \r\n9000\r\n0 (Read file at startup: 1=yes 0=no)\r\n";
        text += "10 10 300 300 1  Pre-proc\r\n10 10 300 300 0  Post-3D\r\n";
        text += std::string(c.line6) + "\r\n";
        // Windows 3 onwards get valid lines, so the only thing that can stop the reader early is
        // line6.
        for (int k = 3; k < kDesktopWindows; ++k) text += "10 10 300 300 1  x\r\n";
        Touch(dir / "bad.des", text);
        const DesktopContent read = ReadDesktopFile(dir / "bad.des");
        EXPECT_EQ(read.windowLines, c.windowsRead) << c.line6;
        EXPECT_EQ(read.badLine, c.windowsRead < kDesktopWindows) << c.line6;
        // The flag line in this text is 0, so loadAtStart stays false whatever happens to the
        // window lines.
        EXPECT_FALSE(read.loadAtStart);
    }
    // A file cut short after some windows.
    Touch(dir / "short.des", "NODRA\r\n9000\r\n1\r\n10 10 300 300 1  Pre-proc\r\n");
    const DesktopContent cut = ReadDesktopFile(dir / "short.des");
    EXPECT_TRUE(cut.loadAtStart);
    EXPECT_EQ(cut.windowLines, 1);
    EXPECT_TRUE(cut.badLine);
}

// A missing file is Missing; otherwise the first line must begin with the upper-case tag, so
// "NODR", lower case and an empty file are WrongTag, and then loadAtStart is false even when the
// flag line says 1.
TEST(DesktopFile, StartUpCheck) {
    TempFolder dir;
    EXPECT_EQ(CheckDesktopFile(dir / "NODRA.DES").state, DesktopState::Missing);
    const struct {
        const char* text;
        DesktopState state;
        bool load;
    } cases[] = {
        {"NODRA 9.01 \r\n9000\r\n1 (Read file at startup: 1=yes 0=no)\r\n", DesktopState::Ok, true},
        {"NODRA\r\n9000\r\n0 (Read file at startup: 1=yes 0=no)\r\n", DesktopState::Ok, false},
        {"NODRA\r\n", DesktopState::Ok, false},
        {"NODR\r\n9000\r\n1\r\n", DesktopState::WrongTag, false},
        {"nodra 9.01\r\n9000\r\n1\r\n", DesktopState::WrongTag, false},
        {"", DesktopState::WrongTag, false},
    };
    for (const auto& c : cases) {
        Touch(dir / "NODRA.DES", c.text);
        const DesktopCheck check = CheckDesktopFile(dir / "NODRA.DES");
        EXPECT_EQ(check.state, c.state) << c.text;
        EXPECT_EQ(check.loadAtStart, c.load) << c.text;
    }
}

// On an 800 × 600 screen the cases require Left and Top of at least 1, Width and Height of at
// least 10, Left + Width ≤ 800 (700 + 100 fits, 701 + 100 does not) and Top + Height ≤ 600 (500 +
// 100 fits, 501 + 100 does not).
TEST(DesktopFile, WindowFitsScreen) {
    const struct {
        int l, t, w, h;
        bool fits;
    } cases[] = {
        {1, 1, 100, 100, true},       {0, 10, 100, 100, false},     {10, 0, 100, 100, false},
        {10, 10, 9, 100, false},      {10, 10, 100, 9, false},      {10, 10, 10, 10, true},
        {700, 10, 100, 100, true},    {701, 10, 100, 100, false},   {10, 500, 100, 100, true},
        {10, 501, 100, 100, false},   {1, 1, 801, 100, false},      {-8, -8, 300, 300, false},
        // Numbers as large as the file can hold: the right and bottom edges lie far off.
        {std::numeric_limits<int>::max() - 5, 10, 100, 100, false},
        {10, std::numeric_limits<int>::max() - 5, 100, 100, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowFitsScreen(c.l, c.t, c.w, c.h, 800, 600), c.fits) << c.l << " " << c.t << " " << c.w << " " << c.h;
}

TEST(DesktopFile, AFailedSaveLeavesTheOldFileAndNamesNodraDes) {
    TempFolder dir;
    std::string error;
    // The save fails because the folder is missing, and the message names NODRA.DES even though
    // the file asked for is my.des.
    EXPECT_FALSE(WriteDesktopFile(dir / "no-such-folder/my.des", SampleLayout(), error));
    EXPECT_EQ(error, "Could not save file NODRA.DES. Make sure it is not write-protected!");
}

// The largest desktop file the program writes: every window line with numbers as long as an
// int can be, saved under a long folder and file name, reads back as written (a left edge at 0
// or less is written, and so read, as 1).
TEST(DesktopFile, TheLargestFileReadsBackAsWritten) {
    // Even windows get Left = kMax and odd ones kMin, with Top always kMin and both sizes kMax, so
    // every number is as long as an int can print.
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    DesktopLayout layout;
    layout.loadAtStart = true;
    for (int k = 0; k < kDesktopWindows; ++k)
        layout.windows[static_cast<std::size_t>(k)] = {k % 2 ? kMin : kMax, kMin, kMax, kMax, true};
    TempFolder dir;
    fs::path folder = dir.path();
    // Six folder levels of 200 characters each plus a 244-character file name make a path of more
    // than 1400 characters.
    for (int level = 0; level < 6; ++level) folder /= std::string(200, static_cast<char>('a' + level));
    fs::create_directories(folder);
    const std::string path = (folder / (std::string(240, 'd') + ".DES")).string();
    std::string error;
    ASSERT_TRUE(WriteDesktopFile(path, layout, error)) << error;
    const DesktopContent read = ReadDesktopFile(path);
    ASSERT_TRUE(read.opened) << read.error;
    EXPECT_FALSE(read.badLine);
    EXPECT_EQ(read.windowLines, kDesktopWindows);
    EXPECT_TRUE(read.loadAtStart);
    for (int k = 0; k < kDesktopWindows; ++k) {
        SCOPED_TRACE(k);
        const WindowPlace& got = read.windows[static_cast<std::size_t>(k)];
        EXPECT_EQ(got.Left, k % 2 ? 1 : kMax);
        EXPECT_EQ(got.Top, kMin);
        EXPECT_TRUE(got.Visible);
        if (DesktopWindows()[static_cast<std::size_t>(k)].withSize) {
            EXPECT_EQ(got.Width, kMax);
            EXPECT_EQ(got.Height, kMax);
        }
    }
    // Written again, the same bytes.
    layout.windows = read.windows;
    const std::string again = dir / "again.des";
    ASSERT_TRUE(WriteDesktopFile(again, layout, error)) << error;
    EXPECT_EQ(ReadBytes(again), ReadBytes(path));
}

// Where the file puts a window, as the window system reports it along the way. The window
// manager here draws a frame 1 pixel wide at the left with a 20-pixel title bar; before the
// program has seen a frame it guesses one of 8 and 32.
TEST(DesktopFile, PlacesOfShownAndHiddenWindows) {
    // The frame is 1 pixel at the left and 20 at the top, so the inside at 3, 61 puts the frame at
    // 3 − 1 = 2 and 61 − 20 = 41.
    const WindowRect at3x61{3, 61, 878, 672};  // the inside of a frame at 2, 41
    // The two flags after the inside are whether the window is visible and whether a frame has
    // been seen; the last two numbers are the frame's left and top widths.
    const auto shown = [](WindowRect inside) { return WindowSeen{inside, true, true, 1, 20}; };
    const auto hidden = [](WindowRect inside, int frameLeft = 1, int frameTop = 20) {
        return WindowSeen{inside, false, false, frameLeft, frameTop};
    };
    // Each case replays earlier events through before and then asks for window 0's place given the
    // current report; where a place was given earlier it wins over the guessed 8 and 32 frame,
    // which would otherwise give 3 − 8 = −5 and 61 − 32 = 29.
    const struct {
        const char* what;
        std::function<void(DesktopPlaces&)> before;
        WindowSeen now;
        int Left, Top;
    } cases[] = {
        {"shown in its frame: where the frame is", [](DesktopPlaces&) {}, shown(at3x61), 2, 41},
        {"shown in its frame, given elsewhere before: where the frame is",
         [](DesktopPlaces& p) { p.given(0, 100, 100, {101, 120, 878, 672}); }, shown(at3x61), 2, 41},
        {"given and never shown: the place given, whatever frame is guessed now",
         [&](DesktopPlaces& p) { p.given(0, 2, 41, at3x61); }, hidden(at3x61, 8, 32), 2, 41},
        {"given, shown but not framed yet: the place given",
         [&](DesktopPlaces& p) { p.given(0, 2, 41, at3x61); }, WindowSeen{at3x61, true, false, 8, 32}, 2, 41},
        {"hidden from its frame, then put where the frame was: where it stood",
         [&](DesktopPlaces& p) {
             p.hidden(0, WindowSeen{at3x61, false, true, 1, 20});
             p.movedWhileHidden(0, {2, 41, 878, 672});
         },
         hidden({2, 41, 878, 672}), 2, 41},
        {"given, then moved by the window system while hidden: the place given",
         [&](DesktopPlaces& p) {
             p.given(0, 2, 41, at3x61);
             p.movedWhileHidden(0, {4, 81, 878, 672});
         },
         hidden({4, 81, 878, 672}), 2, 41},
        {"given, hidden before it was framed: the place given",
         [&](DesktopPlaces& p) {
             p.given(0, 2, 41, at3x61);
             p.hidden(0, WindowSeen{at3x61, false, false, 8, 32});
         },
         hidden(at3x61), 2, 41},
        {"hidden, then moved by the program: its inside less the frame it will get",
         [&](DesktopPlaces& p) { p.hidden(0, WindowSeen{at3x61, false, true, 1, 20}); },
         hidden({203, 161, 878, 672}), 202, 141},
        {"never given nor shown: its inside less the frame it will get", [](DesktopPlaces&) {},
         hidden({883, 61, 716, 308}), 882, 41},
        {"moved by the window system with nothing kept: its inside less the frame",
         [](DesktopPlaces& p) { p.movedWhileHidden(0, {50, 50, 300, 200}); }, hidden({50, 50, 300, 200}), 49, 30},
        {"another window's place does not count", [&](DesktopPlaces& p) { p.given(1, 500, 500, at3x61); },
         hidden(at3x61), 2, 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh DesktopPlaces for each case keeps one case's history out of the next.
        DesktopPlaces places;
        c.before(places);
        const WindowPlace p = places.place(0, c.now);
        EXPECT_EQ(p.Left, c.Left);
        EXPECT_EQ(p.Top, c.Top);
        // Width, Height and Visible always come from the current report; only Left and Top depend
        // on the history.
        EXPECT_EQ(p.Width, c.now.inside.width);
        EXPECT_EQ(p.Height, c.now.inside.height);
        EXPECT_EQ(p.Visible, c.now.visible);
    }
}
