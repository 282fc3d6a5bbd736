#pragma once
// The drawing file *.QDP: a header with the application identifier and version, the layer
// stream and the extra block. The byte layout is in docs/drawing-file.md.
//
// Reading checks every count and length against the bytes that remain before anything is
// kept; a file from a newer major version is refused before its layers are read.

#include <cstdint>
#include <string>
#include <vector>

#include "core/TextFile.h"
#include "preproc/Drawing.h"
#include "preproc/Lengths.h"

namespace nodra {

struct Problem;
struct Materials;

inline constexpr char kQdpMagic[9] = "NODRAQDP";
inline constexpr int32_t kAppIdentifier = 2900;
// The application version word: major in the top byte, then minor, release and build.
inline constexpr uint32_t kAppVersion = (9u << 24) | (0u << 16) | (1u << 8) | 0u;
// The version of the layer-stream format, four 4-bit groups.
inline constexpr uint16_t kQdpFormatVersion = 0x1000;
// Files whose application version is below this have no extra block.
inline constexpr uint32_t kExtraBlockVersion = 0x5100;
inline constexpr float kInternalVersion = 9000.0f;

struct DrawingFileInfo {
    int32_t appIdentifier = kAppIdentifier;
    uint32_t appVersion = kAppVersion;
    uint16_t formatVersion = kQdpFormatVersion;
    double scaleFactor = 10;
    LengthUnit unit = LengthUnit::m;
    bool hasExtraBlock = false;
    float internalVersion = kInternalVersion;
    std::string ProductTag = "NODRA";
    int32_t CompileNumber = 2014;
    // The message-window lines of the version check and the extra block, in order.
    std::vector<std::string> messages;
};

enum class DrawingRead { Ok, Refused, Broken };

// The file's bytes for the drawing and `info` (its scale factor, unit, version, product tag
// and compile number). Pictures are not written.
std::string EncodeDrawingFile(const Drawing& d, const DrawingFileInfo& info);
// Why the drawing cannot be written: the materials its objects name that no 50-byte name
// field holds (MaterialNamesBeyondRecord), each by name. Empty when every name fits.
std::string MaterialNamesBeyondDrawing(const Drawing& d);
// Writes the file (temporary file, then renamed over `path`). False with a reason, also when
// a material name does not fit (nothing is written then). `origin`: whether the person chose
// the name, or the program made it (beside the data file, after it).
bool WriteDrawingFile(const Drawing& d, const DrawingFileInfo& info, const std::string& path, std::string& error,
                      NameOrigin origin = NameOrigin::Chosen);

// Reads a file's bytes into `out` (replaced only on success). Refused: a newer major
// version than `running` (the message in `reason`); Broken: a reason naming what is wrong.
DrawingRead DecodeDrawingFile(const std::string& bytes, Drawing& out, DrawingFileInfo& info, std::string& reason,
                              uint32_t running = kAppVersion);

// "9.0.1.0" for a version word; "1.0.0.0" for a format version.
std::string VersionText(uint32_t version);
std::string FormatVersionText(uint16_t version);

// What the pre-processor holds beside the drawing.
struct DrawingState {
    Drawing drawing;
    LengthUnit unit = LengthUnit::m;  // the display unit (LengthUnitFactor)
    int32_t RefX = 0, RefY = 0;       // the reference point
    // How far Fit has moved the whole drawing (drawing units), summed: mesh lines made before
    // a move are this far apart from the drawing now.
    int64_t ShiftX = 0, ShiftY = 0;
    // The scale factor the last loaded drawing was drawn at (0 before any): a drawing imported
    // on its own brings its size with it.
    double ScaleFactorOfFile = 0;
    bool FreshDrawing = true;
    bool UnlistedTDepName = false;
    std::string ProductTag = "NODRA";
    int32_t CompileNumber = 2014;
};
DrawingState& TheDrawing();

// Loads a drawing file in place of the drawing (OpenThis without the view): the file is
// read, the drawing replaced by it and the objects relinked to the material list; unlisted
// names are reported, and when one of them is a "TDEP_" name the temperature-dependent
// materials of `dataDir` are added to the list first. The drawing takes the unit it was
// drawn in. False (reported) when the file cannot be read, is refused or is broken; the
// drawing and all that goes with it are then as they were (a data file whose drawing fails
// asks for a new drawing itself).
bool OpenThis(Problem& P, DrawingState& S, Materials& M, const std::string& path, const std::string& dataDir);

// Adds the objects of a drawing file to the drawing ("Import QDP and add"), as one step of
// undo. The file's objects are redrawn from its scale factor and unit to the problem's, so
// each keeps its size in metres (a 0.2 m leaf drawn at scale factor 10 is 0.2 m at 100 too).
// Unlisted material names are reported as a loaded drawing reports them. False (reported),
// with the drawing as it was, when the file cannot be read, is refused or broken, or its
// objects cannot keep their size at the problem's scale factor.
bool AddDrawingFile(Problem& P, DrawingState& S, Materials& M, const std::string& path);

// Saves the drawing with the problem's scale factor and the unit in use.
bool SaveDrawing(const Problem& P, const DrawingState& S, const std::string& path, std::string& error,
                 NameOrigin origin = NameOrigin::Chosen);

// Clears the drawing for a new problem (Mynew without the view).
void Mynew(DrawingState& S);

}  // namespace nodra
