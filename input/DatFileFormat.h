#pragma once
// What the data-file reader and writer share: the section names of the header and the rules
// for the free texts of the file. Used by DatFileReader.cpp and DatFileWriter.cpp only.

#include <cstddef>
#include <string>

#include "core/Format.h"

namespace nodra::datfile {

inline constexpr int kMaxNoteLength = 65;

inline constexpr const char* kSectionNames[8] = {
    "  Geometrical Meshes",     "  Thermal Properties",   "  Functions",
    "  Boundary Conditions",    "  Internal Modifications", "  Internal Resistances",
    "  Initial Temperatures",   "  Simulation and Printing",
};
enum Section { kMeshes, kThermal, kFunctions, kBoundaries, kModifications, kResistances, kInitial, kSimulation };

// The first `count` characters of a UTF-8 text. Limits on texts count the characters of the
// file, which holds one byte per character; a cut never splits a character.
inline std::string FirstChars(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t k = 0; k < count && end < text.size(); ++k) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

inline bool IsNone(const std::string& name) { return name.empty() || UpperCase(name) == "NONE"; }

}  // namespace nodra::datfile
