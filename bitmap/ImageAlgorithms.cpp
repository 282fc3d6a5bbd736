/*
 * Adjusts brightness, contrast, saturation and gamma of a picture in place. Brightness, contrast
 * and gamma each build a 256-entry table from the clamped value, and MapChannels converts the
 * picture to RGB32 and sends red, green and blue of every pixel through that table. Saturation
 * works per pixel around the channel mean, using a table of scaled differences. All rounding goes
 * through llrint, which rounds halves to even under the default rounding mode.
 */
#include "bitmap/ImageAlgorithms.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "bitmap/ImageDocument.h"

namespace nodra {

namespace {

// Nearest integer, halves to even (the default rounding mode).
long long RoundEven(long double v) { return std::llrint(v); }

using Table = std::array<quint8, 256>;

// Applies one table to the three channels of every pixel.
void MapChannels(QImage& image, const Table& t) {
    if (image.isNull()) return;
    if (image.format() != QImage::Format_RGB32) image = To24Bit(image);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = row[x];
            row[x] = qRgb(t[qRed(c)], t[qGreen(c)], t[qBlue(c)]);
        }
    }
}

}  // namespace

int ClampByte(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, 255)); }

int ClampAdjustValue(int v) { return std::clamp(v, -100, 100); }

void AdjustBrightness(QImage& image, int value) {
    // Integer division truncates toward zero, so 50 gives +127 and −50 gives −127. Entries are
    // clamped, so at value 100 (+255) every channel becomes 255.
    const int delta = ClampAdjustValue(value) * 255 / 100;
    Table t;
    for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = static_cast<quint8>(ClampByte(c + delta));
    MapChannels(image, t);
}

void AdjustContrast(QImage& image, int value) {
    const long double f = static_cast<long double>(ClampAdjustValue(value)) / 100 + 1;
    Table t;
    // At value 50 the factor is 1.5. c = 200 gives 72·1.5 = 108, so 236. c = 127 gives −1.5,
    // rounded to even −2, so 126. c = 10 gives −177 + 128, clamped to 0.
    for (int c = 0; c < 256; ++c)
        t[static_cast<size_t>(c)] = static_cast<quint8>(ClampByte(RoundEven((c - 128) * f) + 128));
    MapChannels(image, t);
}

void AdjustSaturation(QImage& image, int value) {
    if (image.isNull()) return;
    if (image.format() != QImage::Format_RGB32) image = To24Bit(image);
    const long double f = static_cast<long double>(ClampAdjustValue(value)) / 100 + 1;
    // (c − m) lies within −255..255: one table of the rounded, scaled differences.
    std::array<int, 511> scaled;
    // c and m are both bytes, so d = c − m lies in −255..255 and the index d + 255 stays within
    // the 511 entries.
    for (int d = -255; d <= 255; ++d) scaled[static_cast<size_t>(d + 255)] = static_cast<int>(RoundEven(d * f));
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = row[x];
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            // At value −50 (factor 0.5), the pixel 200, 100, 0 has m = 100 and becomes 150, 100,
            // 50.
            const int m = (r + g + b) / 3;
            auto ch = [&](int v) { return ClampByte(m + scaled[static_cast<size_t>(v - m + 255)]); };
            row[x] = qRgb(ch(r), ch(g), ch(b));
        }
    }
}

double GammaOfValue(int value) {
    return static_cast<double>(std::pow(10.0L, static_cast<long double>(ClampAdjustValue(value) + 100) / 100) / 10);
}

void AdjustGamma(QImage& image, int value) {
    // Value 0 gives γ = 1, which leaves the table as identity. Value 100 gives γ = 10, and c = 64
    // then maps to round(255·0.251^0.1) = 222.
    const long double gamma = std::pow(10.0L, static_cast<long double>(ClampAdjustValue(value) + 100) / 100) / 10;
    Table t;
    for (int c = 0; c < 256; ++c)
        t[static_cast<size_t>(c)] = static_cast<quint8>(
            ClampByte(RoundEven(255 * std::pow(static_cast<long double>(c) / 255, 1 / gamma))));
    MapChannels(image, t);
}

// A call with all four values 0 runs no step, so the picture keeps even a format other than RGB32.
void ApplyAdjustments(QImage& image, int brightness, int contrast, int saturation, int gamma) {
    if (brightness != 0) AdjustBrightness(image, brightness);
    if (contrast != 0) AdjustContrast(image, contrast);
    if (saturation != 0) AdjustSaturation(image, saturation);
    if (gamma != 0) AdjustGamma(image, gamma);
}

}  // namespace nodra
