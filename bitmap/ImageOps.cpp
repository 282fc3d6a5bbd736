/*
 * Builds new RGB32 pictures for the editor's whole-picture commands: a blank canvas, a canvas
 * resize without scaling, a resample and a crop. Each command converts its source with To24Bit
 * first. Resizing and resampling only copy or AND existing pixel words, so no blended colour
 * appears.
 */
#include "bitmap/ImageOps.h"

#include <algorithm>

#include "bitmap/ImageDocument.h"

namespace nodra {

QImage CreateFilledImage(int width, int height, QRgb color) {
    if (width <= 0 || height <= 0) return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return {};
    image.fill(color | 0xFF000000u);
    return image;
}

// Example with the new size 100 and the old size 40: centre gives 30 and right gives 60. When
// shrinking from 100 to 40, centre gives −30.
static int AlignedOffset(int newSize, int oldSize, int align) {
    switch (align) {
        case 1: return (newSize - oldSize) / 2;
        case 2: return newSize - oldSize;
        default: return 0;
    }
}

QImage ResizeCanvas(const QImage& source, int width, int height, int hAlign, int vAlign, QRgb back) {
    if (source.isNull() || source.width() <= 0 || source.height() <= 0) return {};
    QImage out = CreateFilledImage(width, height, back);
    if (out.isNull()) return {};
    const QImage src = To24Bit(source);
    const int ox = AlignedOffset(width, src.width(), hAlign);
    const int oy = AlignedOffset(height, src.height(), vAlign);
    // The copy range is clipped to both pictures. With an offset of −30, the source columns 30..69
    // land on target columns 0..39.
    const int x0 = std::max(0, ox), x1 = std::min(width, ox + src.width());
    const int y0 = std::max(0, oy), y1 = std::min(height, oy + src.height());
    for (int y = y0; y < y1; ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y - oy));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        std::copy(s + (x0 - ox), s + (x1 - ox), d + x0);
    }
    return out;
}

QImage ResampleImage(const QImage& source, int width, int height, bool smoothing) {
    if (source.isNull() || source.width() <= 0 || source.height() <= 0) return {};
    QImage out(width > 0 && height > 0 ? QSize(width, height) : QSize(), QImage::Format_RGB32);
    if (out.isNull()) return {};
    const QImage src = To24Bit(source);
    const std::int64_t sw = src.width(), sh = src.height();
    for (int y = 0; y < height; ++y) {
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        const int sy0 = static_cast<int>(y * sh / height);
        // At least one source row per target row, so enlarging repeats rows. Rows are picked by
        // floor(y·sh/height), computed in 64 bits.
        const int sy1 = std::max(sy0 + 1, static_cast<int>((y + 1) * sh / height));
        for (int x = 0; x < width; ++x) {
            const int sx0 = static_cast<int>(x * sw / width);
            if (smoothing) {
                d[x] = reinterpret_cast<const QRgb*>(src.constScanLine(sy0))[sx0];
                continue;
            }
            // Shrinking 3 columns to 2: target 0 takes column 0, and target 1 takes columns 1 and
            // 2.
            const int sx1 = std::max(sx0 + 1, static_cast<int>((x + 1) * sw / width));
            // The AND starts from all bits set, so any dark source pixel darkens the result. Alpha
            // is forced opaque afterwards.
            QRgb acc = 0xFFFFFFFFu;
            for (int sy = sy0; sy < sy1; ++sy) {
                const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
                for (int sx = sx0; sx < sx1; ++sx) acc &= s[sx];
            }
            d[x] = acc | 0xFF000000u;
        }
    }
    return out;
}

QRect NormalizeRect(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // The right and bottom edges are exclusive, so (10, 5, 3, 8) becomes columns 3..9 and rows
    // 5..7.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QImage CropImage(const QImage& source, QRect r) {
    if (source.isNull() || r.isEmpty()) return {};
    // Only the part inside the picture is kept. A rectangle that lies entirely outside gives a
    // null picture.
    const QRect part = r.intersected(source.rect());
    if (part.isEmpty()) return {};
    return To24Bit(source).copy(part);
}

}  // namespace nodra
