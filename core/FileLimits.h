#pragma once
// The largest file of each kind that the program reads. A file above its limit is refused
// before it is read: a reader that held it would need memory and time without bound, and no
// file the program writes, nor any a person prepares for it, comes near these sizes.
//
// Each limit follows from the capacities of the tables the file fills (core/Problem.h) with
// the longest line the writer produces, rounded up to a power of two with room to spare.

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

// A step table of 500000 steps (57 years of hourly values, or a year of one-minute values)
// with lines of up to 32 characters ("364d23h" or a number of seconds, a tab, a value).
inline constexpr FileReadLimit kFunctionFileKind{"function file", 16 * kMiB};
// The editor of a step table holds one block per line, so the lines are limited as well:
// the 500000 steps above and as many comment or empty lines again.
inline constexpr std::uintmax_t kMaxFunctionFileLines = 1000000;

// Hourly climate files: a year is 8760 records; the longest record layout (a TMY2 or DOE
// line, about 80 characters, or a METEONORM record of ten numbers) over the 500000 steps a
// step table can hold is under 40 MB.
inline constexpr FileReadLimit kClimateFileKind{"climate file", 48 * kMiB};

// A temperature-field file of 1000 × 1000 cells, each " " + a fixed-point value with six
// decimals + " " (17 characters for any temperature within ±1e8 °C): 17 MB.
inline constexpr FileReadLimit kTemperatureFieldKind{"temperature-field file", 32 * kMiB};

// A recording of 25 columns of at most 15 characters is 400 bytes a row: 64 MiB holds more
// than 160000 rows, a year of refreshes every 4 minutes. The recorder keeps a row as a
// string, so the rows are limited as well: a million, a year of refreshes every 32 s.
inline constexpr FileReadLimit kRecorderFileKind{"recorder file", 64 * kMiB};
inline constexpr std::uintmax_t kMaxRecorderFileLines = 1000000;

// A drawing file carries its objects and the pictures placed in it (BMP, EMF): a picture of
// a full 8000 × 8000 screen capture at 32 bits is 256 MB; the objects are a few MB.
inline constexpr FileReadLimit kDrawingFileKind{"drawing file", 320 * kMiB};

// Material files: 89-byte records; a material database of 100000 materials is 8.9 MB, and a
// material list as text about 100 bytes a material.
inline constexpr FileReadLimit kMaterialFileKind{"material file", 16 * kMiB};

// A language file holds the 920 texts of the message table in UTF-16; the longest texts are
// a few hundred characters: about 1 MB at most.
inline constexpr FileReadLimit kLanguageFileKind{"language file", 4 * kMiB};

// The small lists and settings: the desktop file (15 lines), the language list and choice,
// the default-material choice, "Snow.txt" (25 numbers), the material pick list (1000 lines of
// a name and three numbers), "TDep_List.txt" (20 materials of up to 2 × 100 table rows of
// four numbers: 4000 lines of < 100 bytes).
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
