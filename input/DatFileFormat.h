#pragma once
// What the data-file reader, writer and decimal-comma repair share: the section names of the
// header, the labels of the lines that carry file names and the rules for the free texts of
// the file. Used by the data-file reader, writer and repair only.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/Format.h"

namespace nodra::datfile {

inline constexpr const char* kSectionNames[8] = {
    "  Geometrical Meshes",     "  Thermal Properties",   "  Functions",
    "  Boundary Conditions",    "  Internal Modifications", "  Internal Resistances",
    "  Initial Temperatures",   "  Simulation and Printing",
};
enum Section { kMeshes, kThermal, kFunctions, kBoundaries, kModifications, kResistances, kInitial, kSimulation };

// The first `count` characters of a UTF-8 text. Limits on texts count the characters of the
// file, which holds one byte per character; a cut never splits a character.
inline std::string FirstChars(const std::string& text, std::size_t count) { return Utf8Prefix(text, count); }

// The project notes: the five lines after the six lines of the header, text as the person
// typed it. A comma before a digit there ("Wand 0,2m") is theirs: the decimal-comma check
// passes these lines by, so a note is written as typed and keeps its 65 characters.
inline constexpr std::size_t kFirstNoteLine = 6, kNoteLines = 5;
inline bool IsNoteLine(std::size_t index) { return index >= kFirstNoteLine && index < kFirstNoteLine + kNoteLines; }

// The labels this program writes before the file names of the data file (the name follows
// the ":" directly). A comma before a digit on such a line is part of a name ("Wand 0,2m.DAT")
// and not a decimal comma: the check passes these lines by and the repair leaves them alone.
inline constexpr const char* kStepFileLabel = " step file:";  // after "Function <n>"
inline constexpr const char* kOutputFileLabel = "Output file:";
inline constexpr const char* kMaterialFileLabel = "Material file:";
inline constexpr const char* kDrawingFileLabel = "Drawing file:";
inline constexpr const char* kPictureFileLabel = "Picture file:";
// The header line that names the data file itself (line 3; free text the reader passes over).
inline constexpr std::size_t kHeaderNameLine = 2;
inline constexpr const char* kHeaderNamePrefix = "* ";

// Whether line `index` (0-based) of a data file is one of the lines that carry a file name.
inline bool IsFileNameLine(std::string_view line, std::size_t index) {
    if (index == kHeaderNameLine) return line.starts_with(kHeaderNamePrefix);
    for (const char* label : {kOutputFileLabel, kMaterialFileLabel, kDrawingFileLabel, kPictureFileLabel})
        if (line.starts_with(label)) return true;
    // "Function 1 step file:"
    constexpr std::string_view function = "Function ";
    if (!line.starts_with(function)) return false;
    std::size_t k = function.size();
    const std::size_t digits = k;
    while (k < line.size() && line[k] >= '0' && line[k] <= '9') ++k;
    return k > digits && line.substr(k).starts_with(kStepFileLabel);
}

inline bool IsNone(const std::string& name) { return name.empty() || UpperCase(name) == "NONE"; }

}  // namespace nodra::datfile
