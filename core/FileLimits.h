#pragma once
// The largest file of each kind that the program reads. A file above its limit is refused
// before it is read: a reader that held it would need memory and time without bound, and no
// file the program writes, nor any a person prepares for it, comes near these sizes.
//
// Each limit follows from the capacities of the tables the file fills (core/Problem.h) with
// the longest line the writer produces, rounded up to a power of two with room to spare.

#include <cstddef>
#include <cstdint>

namespace nodra {

struct FileReadLimit {
    const char* name;        // what the messages call such a file
    std::uintmax_t maxBytes;
};

inline constexpr std::uintmax_t kKiB = 1024, kMiB = 1024 * kKiB;

// Data and pause files share one reader. A data file at full capacity: 20000 material
// rectangles of seven numbers and a 50-character name (< 300 bytes a line, 6 MB), 10000
// boundary corners and 2 × 1000 mesh segments (< 1 MB), the boundary lists and 25 recorder
// lists of up to 10000 numbers (< 2 MB): under 9 MB. A pause file adds one temperature per
// cell of a 1000 × 1000 grid, each the shortest text of a double (at most 24 characters and
// CR LF, 26 MB), and one heat per boundary segment (0.3 MB): under 36 MB.
inline constexpr FileReadLimit kDataFileKind{"data or pause file", 48 * kMiB};

// A step table holds at most two million lines, whichever way it is filled (typed, opened,
// named by a data file, imported from a climate file) and whatever writes it (the step
// window's Save): three years and more of one-minute steps (525600 a year), or two years of
// them with a comment line each. A line the program writes is at most 32 bytes ("1y11q30d23h59m"
// or an hour count, a tab, a value of up to eight characters, CR LF), so a full table is
// under 64 MiB.
inline constexpr std::uintmax_t kMaxStepTableLines = 2000000;
// A line of a step table is read from its first 1002 characters, as the tables always were:
// a longer line (a pasted header, a note after the value) runs as it always did, and the
// table, the window and Save keep it whole. Only a line so long that the step window could
// not stay responsive on it is refused, naming the line, rather than being cut: the window
// would show and save the cut line in its place.
inline constexpr std::size_t kStepLineParsedChars = 1002;
inline constexpr std::size_t kMaxStepLineChars = 64 * 1024;
inline constexpr FileReadLimit kFunctionFileKind{"function file", 64 * kMiB};

// Hourly climate files: a year is 8760 records of up to about 80 characters (a TMY2 or DOE
// line, or a METEONORM record of ten numbers): under 1 MB a year, so 48 MiB holds decades.
// The import stops at the lines a step table holds, whatever the file's size.
inline constexpr FileReadLimit kClimateFileKind{"climate file", 48 * kMiB};

// A temperature-field file of 1000 × 1000 cells, each " " + a fixed-point value with six
// decimals + " ": 17 characters for any temperature within ±1e8 °C, but the reader takes
// every value a single holds, so the writer's longest file has the most negative single in
// every cell (" -340282346638528859811704183484516925440.000000 ", 49 characters): 49 MB.
inline constexpr FileReadLimit kTemperatureFieldKind{"temperature-field file", 64 * kMiB};

// What the recorder's editor holds, which its File > Open and a batch job's start (which
// shows the file in the editor) keep to. A recording of 25 columns of at most 15 characters
// is 400 bytes a row: 64 MiB holds more than 160000 rows, a year of refreshes every 4
// minutes. The editor keeps a row as a string, so the rows are limited as well: a million, a
// year of refreshes every 32 s. A record file itself has no limit: batch jobs add their rows
// at its end without reading it, so it grows as long as the disk allows.
inline constexpr FileReadLimit kRecorderFileKind{"recorder file", 64 * kMiB};
inline constexpr std::uintmax_t kMaxRecorderFileLines = 1000000;

// A drawing file carries its objects and the pictures placed in it (BMP, EMF): a picture of
// a full 8000 × 8000 screen capture at 32 bits is 256 MB; the objects are a few MB.
inline constexpr FileReadLimit kDrawingFileKind{"drawing file", 320 * kMiB};
// A picture placed in a drawing is carried in the drawing file: such a screen capture (256
// MB) and its header.
inline constexpr FileReadLimit kPictureFileKind{"picture", 256 * kMiB + 64 * kKiB};
// A CAD drawing the viewer renders: DXF, HPGL, STL and SVG are text or plain records; a
// drawing of a whole building is tens of MB, and the viewer holds what it reads in memory.
inline constexpr FileReadLimit kCadFileKind{"CAD drawing", 512 * kMiB};

// Material files: 89-byte records; a material database of 100000 materials is 8.9 MB, and a
// material list as text about 100 bytes a material. The material editor saves no list of
// more records than this holds (188508), so every file it writes reads back.
inline constexpr FileReadLimit kMaterialFileKind{"material file", 16 * kMiB};

// A language file holds the 920 texts of the message table in UTF-16; the longest texts are
// a few hundred characters: about 1 MB at most.
inline constexpr FileReadLimit kLanguageFileKind{"language file", 4 * kMiB};

// The small lists and settings: the desktop file (15 lines), the language list and choice,
// the default-material choice, "Snow.txt" (25 numbers), the material pick list (only its
// head is read, room for its 1001 entries at 1 KiB a line: a longer file is not refused),
// "TDep_List.txt" (20 materials of up to 2 × 100 table rows of four numbers: 4000 lines of
// < 100 bytes).
inline constexpr FileReadLimit kDesktopFileKind{"desktop file", 64 * kKiB};
inline constexpr FileReadLimit kSettingsFileKind{"settings file", 64 * kKiB};
inline constexpr FileReadLimit kSnowFileKind{"snow file", 64 * kKiB};
inline constexpr FileReadLimit kPickListKind{"material pick list", 1 * kMiB};
inline constexpr FileReadLimit kTDepListKind{"list of temperature-dependent materials", 1 * kMiB};
// A bitmap material list holds a row per material the editor lists, and it lists any material
// of the material list: for the list of the largest material file (16 MiB of 89-byte records,
// 188508 materials) a name of up to 50 characters and "R G B FLAG" of up to 13 a row, each
// with CR LF: under 13 MB.
inline constexpr FileReadLimit kBitmapMaterialListKind{"bitmap material list", 16 * kMiB};

}  // namespace nodra
