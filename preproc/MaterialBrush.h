#pragma once
// How a material looks on screen: its colour R + 256·G + 65536·B as a QColor and its brush
// style 0..7 as Qt's pattern. Shared by the material windows and the drawing.

#include <QBrush>
#include <QColor>
#include <cstdint>

namespace nodra {

inline QColor MaterialQColor(int32_t color) {
    const auto c = static_cast<uint32_t>(color);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

inline int32_t MaterialColorOf(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

// Solid, clear, horizontal, vertical, forward diagonal, backward diagonal, cross, diagonal
// cross; anything else draws solid.
inline Qt::BrushStyle MaterialBrushStyle(uint8_t style) {
    static constexpr Qt::BrushStyle kStyles[8] = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern, Qt::VerPattern,
                                                  Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern,
                                                  Qt::DiagCrossPattern};
    return style < 8 ? kStyles[style] : Qt::SolidPattern;
}

// The background of a list item with "Show material colors": the material's colour, black
// shown as white (a black row would hide its text).
inline QColor MaterialListBackground(int32_t color) {
    return (color & 0xFFFFFF) == 0 ? QColor(Qt::white) : MaterialQColor(color);
}

// The text colour on that background: white on dark colours, black on light ones
// (perceived brightness after ITU-R BT.601).
inline QColor MaterialListForeground(int32_t color) {
    const QColor c = MaterialListBackground(color);
    const int brightness = (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
    return brightness < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

}  // namespace nodra
