#pragma once
// Whole-picture operations of the image editor: a new picture, the canvas size (no
// scaling), resampling and cropping. Results are 24-bit pictures holding only colours of the
// source (or the background colour), never blends: a blended colour matches no material.

#include <QImage>
#include <QRect>
#include <QRgb>

namespace nodra {

// A picture of w × h filled with `color`; null for a size ≤ 0.
QImage CreateFilledImage(int width, int height, QRgb color);

// The old picture copied unscaled into a new one of w × h filled with `back`. Horizontal
// alignment 0 left, 1 centre, 2 right; vertical 0 top, 1 middle, 2 bottom. Parts outside are
// cut. Null for an empty source or size.
QImage ResizeCanvas(const QImage& source, int width, int height, int hAlign, int vAlign, QRgb back);

// The picture stretched to w × h. With smoothing each target pixel takes the source pixel at
// its place (colour on colour); without it the source pixels that fall on one target pixel
// are combined by AND of their channels (black on white), which keeps thin dark lines of a
// shrunken picture. Null for an empty source or size.
QImage ResampleImage(const QImage& source, int width, int height, bool smoothing);

// Corners swapped so that left ≤ right and top ≤ bottom (right and bottom exclusive).
QRect NormalizeRect(int left, int top, int right, int bottom);

// The part of the picture inside `rect` (left, top inclusive; right, bottom exclusive, in
// any corner order). Null when the rectangle is empty or misses the picture.
QImage CropImage(const QImage& source, QRect rectExclusive);

}  // namespace nodra
