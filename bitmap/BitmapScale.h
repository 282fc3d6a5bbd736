#pragma once
// The scale of a picture in pixels per metre, measured from a marking drawn in the scale
// colour over a known length.

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "input/InputRanges.h"

namespace nodra {

// Which extent of the marking's box is the known length.
enum class ScaleLengthType { Width = 0, Height = 1, Diagonal = 2 };

struct ScaleResult {
    bool found = false;
    int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int W = 0, H = 0;
    double lengthPixels = 0;
    double pixPerMetre = 0;
    std::vector<std::string> memo;  // the result lines
};

// What a length of the marking that is not above zero is refused with.
inline constexpr const char* kScaleLengthNotPositive = "The length of the marking must be greater than 0.";

// The range of both fields of the bitmap scale dialog (pixels per metre, metres), which the
// data-file reader holds the file's values to.
inline constexpr double kScaleEntryMin = kBitmapScaleRange.lo, kScaleEntryMax = kBitmapScaleRange.hi;
enum class ScaleEntry { PixPerMetre, Length };
// Why the text of a field of the bitmap scale dialog cannot be taken (a number within the
// range, "." the decimal separator); empty when it can.
std::string ScaleEntryRefusal(ScaleEntry entry, const std::string& text);

// Measures the box of every pixel of `scaleColor` and divides the chosen extent by the
// marking's length in metres (> 0). Not found: the line "Scale color not found.".
ScaleResult SetCadScale(const QImage& picture, int32_t scaleColor, ScaleLengthType type, double lengthMetres);

}  // namespace nodra
