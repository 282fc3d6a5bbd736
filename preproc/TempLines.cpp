#include "preproc/TempLines.h"

#include <cmath>

#include "preproc/Drawing.h"

namespace nodra {

double TempLineLengthFactor(double scaleFactor, LengthUnit unit) {
    // The imperial units are shown as millimetre numbers read as inches, feet or yards.
    switch (unit) {
    case LengthUnit::inch: return scaleFactor * 25.4;
    case LengthUnit::foot: return scaleFactor * 304.8;
    case LengthUnit::yard: return scaleFactor * 914.4;
    default: return scaleFactor;
    }
}

std::optional<TempLineEnds> MapTempLine(const DrawObject& o, const TempLineFrame& f) {
    if (!f.LinesX || !f.LinesY || f.LinesX->empty() || f.LinesY->empty()) return std::nullopt;
    const double F = TempLineLengthFactor(f.ScaleFactor, f.unit);
    const double left = f.LinesX->front(), bottom = f.LinesY->back();
    // Shown coordinates are rounded to three decimals of the 1/10000 scale first.
    auto shown = [F](double units) { return static_cast<float>(F * (std::round(units / 10000.0 * 1000.0) / 1000.0)); };
    TempLineEnds e;
    e.tag = o.MyTag;
    e.x1 = static_cast<float>((o.X - left) * F / 10000.0);
    e.y1 = static_cast<float>((bottom - o.Y) * F / 10000.0);
    e.x2 = static_cast<float>((o.X2 - left) * F / 10000.0);
    e.y2 = static_cast<float>((bottom - o.Y2) * F / 10000.0);
    e.x1p = shown(static_cast<double>(o.X) - f.RefX);
    e.y1p = shown(static_cast<double>(f.RefY) - o.Y);
    e.x2p = shown(static_cast<double>(o.X2) - f.RefX);
    e.y2p = shown(static_cast<double>(f.RefY) - o.Y2);
    return e;
}

std::optional<TempLineEnds> FindTempLine(const Drawing& d, int32_t n, const TempLineFrame& f, bool& found) {
    found = false;
    std::optional<TempLineEnds> result;
    for (int l = 1; l <= kNumLayers; ++l) {
        const DrawLayer& layer = d.layer(l);
        if (!layer.Visible) continue;
        for (const DrawObject& o : layer.Objects) {
            if (o.cls != DrawClass::TTempLineObj || o.MyTag != n) continue;
            // With several lines of one number the last one stays current.
            found = true;
            result = MapTempLine(o, f);
        }
    }
    return result;
}

int32_t TempLineNumberOf(const Drawing& d, const DrawObject& o) {
    if (o.cls == DrawClass::TTempLineObj) return o.MyTag;
    if (o.cls != DrawClass::Circle) return 0;
    // Circle corners are whole units either side of the end, so the centre is exact.
    const int64_t cx2 = static_cast<int64_t>(o.X) + o.X2, cy2 = static_cast<int64_t>(o.Y) + o.Y2;
    int32_t tag = 0;
    for (const DrawObject& l : d.layer(kLayerTempLines).Objects) {
        if (l.cls != DrawClass::TTempLineObj) continue;
        if ((2LL * l.X == cx2 && 2LL * l.Y == cy2) || (2LL * l.X2 == cx2 && 2LL * l.Y2 == cy2)) tag = l.MyTag;
    }
    return tag;
}

}  // namespace nodra
