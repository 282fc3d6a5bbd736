#pragma once
// Colours of the bitmap editor. A picture holds 24-bit colours (QImage::Format_RGB32 with the
// alpha byte always 0xFF); the program's colour numbers are R + 256·G + 65536·B, the form in
// which material colours are stored.

#include <QRgb>

namespace nodra {

inline constexpr QRgb kBlackRgb = 0xFF000000u;
inline constexpr QRgb kWhiteRgb = 0xFFFFFFFFu;
// The grey of rubber bands and selection frames (R = G = B = 128), drawn by XOR.
inline constexpr QRgb kRubberBandRgb = 0xFF808080u;

// R + 256·G + 65536·B of an opaque colour.
inline int ColorValueFromRgb(QRgb c) { return qRed(c) + 256 * qGreen(c) + 65536 * qBlue(c); }

inline QRgb RgbFromColorValue(int v) {
    return qRgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// The colour as the picture stores it: alpha forced to opaque.
inline QRgb Opaque(QRgb c) { return c | 0xFF000000u; }

}  // namespace nodra
