/*
 * Measures a picture's scale from a marking drawn in one colour. SetCadScale scans every pixel of
 * the 24-bit copy for that colour and takes the box of the hits. It uses the box's width, height
 * or diagonal as the known length, divides it by the length in metres and adds memo lines that
 * show the arithmetic. ScaleEntryRefusal checks what the person types in the scale dialog against
 * the range the data-file reader also uses, and returns the message to show, or an empty string
 * when the text can be taken.
 */
#include "bitmap/BitmapScale.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "bitmap/BitmapColor.h"
#include "bitmap/ImageDocument.h"
#include "core/Format.h"

namespace nodra {

ScaleResult SetCadScale(const QImage& picture, int32_t scaleColor, ScaleLengthType type, double lengthMetres) {
    ScaleResult r;
    int xmin = INT_MAX, ymin = INT_MAX, xmax = 0, ymax = 0;
    const QImage img = To24Bit(picture);
    for (int y = img.height() - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (ColorValueFromRgb(line[x]) == scaleColor) {
                xmin = std::min(xmin, x);
                xmax = std::max(xmax, x);
                ymin = std::min(ymin, y);
                ymax = std::max(ymax, y);
            }
    }
    // Working in long long keeps the width from overflowing when no pixel was found and the bounds
    // still hold INT_MAX and 0.
    const long long W = static_cast<long long>(xmax) - xmin + 1, H = static_cast<long long>(ymax) - ymin + 1;
    // With no pixel of the colour, the width is 0 − INT_MAX + 1, which is below one, so only the
    // "not found" line is returned.
    if (W < 1 || ymax < ymin) {
        r.memo.push_back("Scale color not found.");
        return r;
    }
    if (!(lengthMetres > 0) || !std::isfinite(lengthMetres)) {
        r.memo.push_back(kScaleLengthNotPositive);
        return r;
    }
    r.found = true;
    r.xmin = xmin;
    r.xmax = xmax;
    r.ymin = ymin;
    r.ymax = ymax;
    r.W = static_cast<int>(W);
    r.H = static_cast<int>(H);
    // The diagonal of the box: a width of 30 and a height of 40 give 50.
    const float D = std::sqrt(static_cast<float>(W * W + H * H));
    const float length = type == ScaleLengthType::Width ? static_cast<float>(W)
                         : type == ScaleLengthType::Height ? static_cast<float>(H)
                                                            : D;
    r.lengthPixels = length;
    r.pixPerMetre = length / lengthMetres;
    // Example: marking pixels in columns 10 to 109 give "W=109-9=100". With Width chosen and a
    // length of 0.5 m, 100 / 0.5 gives 200 pixels per metre.
    r.memo.push_back("W=" + std::to_string(xmax) + "-" + std::to_string(xmin - 1) + "=" + std::to_string(W));
    r.memo.push_back("H=" + std::to_string(ymax) + "-" + std::to_string(ymin - 1) + "=" + std::to_string(H));
    r.memo.push_back("D=" + FormatReal(5, true, D));
    const std::string perM = FormatReal(5, true, r.pixPerMetre);
    switch (type) {
        case ScaleLengthType::Width: r.memo.push_back("W=" + std::to_string(std::lround(length)) + " -> " + perM); break;
        case ScaleLengthType::Height: r.memo.push_back("H=" + std::to_string(std::lround(length)) + " -> " + perM); break;
        case ScaleLengthType::Diagonal: r.memo.push_back("D=" + FormatReal(5, true, length) + " -> " + perM); break;
    }
    return r;
}

std::string ScaleEntryRefusal(ScaleEntry entry, const std::string& text) {
    double v = 0;
    const bool number = ParseDouble(text, v) && std::isfinite(v);
    // Any finite number within the range is accepted. Text that is not a number, or a number of
    // zero or below, gets its field's "greater than zero" message; a positive number outside the
    // range gets the message of the bound it crosses.
    if (number && v >= kScaleEntryMin && v <= kScaleEntryMax) return {};
    if (entry == ScaleEntry::Length) {
        if (!number || v <= 0) return kScaleLengthNotPositive;
        return v < kScaleEntryMin ? "The length of the marking must be at least 0.000001 m."
                                  : "The length of the marking must be at most 10000000 m.";
    }
    if (!number || v <= 0) return "Scale must be greater than zero!";
    return v < kScaleEntryMin ? "The scale factor must be at least 0.000001 pix/m."
                              : "The scale factor must be at most 10000000 pix/m.";
}

}  // namespace nodra
