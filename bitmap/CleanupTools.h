#pragma once
// Pixel clean-up of pictures from scans and CAD imports, so that every area becomes one flat
// colour a material can be mapped to. Each works on a 24-bit picture in place; colours are
// R + 256·G + 65536·B. Neighbours: L (x − 1, y), R (x + 1, y), U (x, y − 1), D (x, y + 1) and
// the diagonals; y grows downwards. The outermost rows and columns are read, never changed,
// by CleanIt and FixIt.

#include <QImage>
#include <cstdint>

namespace nodra {

// Isolated pixels become white; a white pixel between four non-white ones takes R's colour.
void CleanIt(QImage& picture);
// Closes one-pixel gaps in lines (four passes) and the corner where a black horizontal and a
// black vertical line meet.
void FixIt(QImage& picture);
// Pixels of the outline colour take the colour most frequent among their eight neighbours
// (white and outline pixels not counted), judged on the picture as it was.
void OutlineToMaterial(QImage& picture, int32_t outlineColor);
// Every pixel within the tolerance (slider 0..100: t·1.5 per channel) of `from` becomes `to`;
// the number of pixels changed.
long long RemapThis(QImage& picture, int32_t from, int32_t to, int tolerancePercent);
// Removes the scale marking: each pixel of the scale colour takes the colour that its
// neighbours L, U, R, D agree on, else white.
void CleanScaleMarking(QImage& picture, int32_t scaleColor);

}  // namespace nodra
