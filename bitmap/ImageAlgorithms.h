#pragma once
// Picture adjustments of the bitmap editor. Each changes a 24-bit picture in place; the value
// runs from -100 to 100 (clamped first) and 0 leaves the picture as it is.

#include <QImage>

namespace nodra {

int ClampByte(long long v);
int ClampAdjustValue(int v);

// c' = c + v·255 div 100.
void AdjustBrightness(QImage& image, int value);
// c' = round((c − 128)·(v/100 + 1)) + 128.
void AdjustContrast(QImage& image, int value);
// Each channel pulled to or pushed from the pixel's mean m = (R + G + B) div 3:
// c' = m + round((c − m)·(v/100 + 1)).
void AdjustSaturation(QImage& image, int value);
// γ = 10^((v + 100)/100) / 10, from 0.1 to 10; c' = round(255·(c/255)^(1/γ)).
void AdjustGamma(QImage& image, int value);
double GammaOfValue(int value);

// The four in the order the adjust dialog applies them, each only when its value is not 0.
void ApplyAdjustments(QImage& image, int brightness, int contrast, int saturation, int gamma);

}  // namespace nodra
