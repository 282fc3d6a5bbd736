#pragma once
// The tolerant flood fill of the bitmap editor's fill tool.
//
// From the pressed pixel the fill spreads to the 4-connected neighbours (right, left, below,
// above) whose red, green and blue each lie within the tolerance of the target colour, and
// recolours them. The slider's tolerance t (0..100) allows t·1.5 per channel, compared in
// integers as 2·|d| ≤ 3·t. A visited mask keeps every pixel from being looked at twice, so
// a fill colour that itself lies within the tolerance does not feed the fill again, and a
// queue that grows as needed fills any region whole. The pressed pixel is recoloured only
// as the neighbour of a matching pixel, so an isolated pixel stays as it is.

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <functional>

namespace nodra {

struct FillResult {
    std::int64_t filled = 0;  // pixels recoloured
    bool cancelled = false;   // keepGoing said stop; what was filled stays
};

// How many pixels are examined between two calls of keepGoing.
inline constexpr int kFillPollInterval = 100;

// True when each channel of c lies within the tolerance of target (2·|d| ≤ 3·t).
inline bool WithinFillTolerance(QRgb c, QRgb target, int tolerancePercent) {
    const int lim = 3 * tolerancePercent;
    auto ok = [lim](int d) { return 2 * (d < 0 ? -d : d) <= lim; };
    return ok(qRed(c) - qRed(target)) && ok(qGreen(c) - qGreen(target)) && ok(qBlue(c) - qBlue(target));
}

// Fills `image` (converted to 24 bits when it is not) from (x, y). keepGoing, when given,
// is called every kFillPollInterval examined pixels (to let window events through) and
// stops the fill when it returns false.
FillResult FloodFillTolerance(QImage& image, int x, int y, QRgb fillColor, QRgb targetColor,
                              int tolerancePercent, const std::function<bool()>& keepGoing = {});

}  // namespace nodra
