/*
 * Turns temperature lines into model and displayed coordinates, finds them by number, groups each
 * line with its end circles and "T" labels for selection, and hands out new numbers. MapTempLine
 * takes the model's lower left corner from the first X mesh line and the last Y mesh line, shifted
 * by how far the drawing has moved, so it needs the mesh lines of an earlier check. FindTempLine
 * searches every visible layer. TempLineNumberOf, SelectTempLineGroups and NextTempLineNumber
 * search only the temperature-line and temperature-circle layers. SelectTempLineGroups changes
 * nothing but Selected flags.
 */
#include "preproc/TempLines.h"

#include <algorithm>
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
    const double left = f.LinesX->front() + static_cast<double>(f.MovedX);
    // LinesY is ascending, so back() is the largest drawing y; model y is bottom − Y and points
    // up.
    const double bottom = f.LinesY->back() + static_cast<double>(f.MovedY);
    // Shown coordinates are rounded to three decimals of the 1/10000 scale first.
    auto shown = [F](double units) { return static_cast<float>(F * (std::round(units / 10000.0 * 1000.0) / 1000.0)); };
    TempLineEnds e;
    e.tag = o.MyTag;
    // With ScaleFactor 10 in metres F is 10, so a point 10000 units right of the left mesh line
    // gives x1 = 10.
    e.x1 = static_cast<float>((o.X - left) * F / 10000.0);
    e.y1 = static_cast<float>((bottom - o.Y) * F / 10000.0);
    e.x2 = static_cast<float>((o.X2 - left) * F / 10000.0);
    e.y2 = static_cast<float>((bottom - o.Y2) * F / 10000.0);
    // Δ = 12345 units becomes 1.2345, is rounded to 1.235 and, with F = 10, is shown as 12.35.
    e.x1p = shown(static_cast<double>(o.X) - f.RefX);
    e.y1p = shown(static_cast<double>(f.RefY) - o.Y);
    e.x2p = shown(static_cast<double>(o.X2) - f.RefX);
    e.y2p = shown(static_cast<double>(f.RefY) - o.Y2);
    return e;
}

std::optional<TempLineEnds> FindTempLine(const Drawing& d, int32_t n, const TempLineFrame& f, bool& found) {
    found = false;
    std::optional<TempLineEnds> result;
    // Layers are numbered from 1; a line on a hidden layer is never found.
    for (int l = 1; l <= kNumLayers; ++l) {
        const DrawLayer& layer = d.layer(l);
        if (!layer.Visible) continue;
        for (const DrawObject& o : layer.Objects) {
            if (o.cls != DrawClass::TTempLineObj || o.MyTag != n) continue;
            // With several lines of one number the last one stays current.
            found = true;
            // found stays true even when this returns nullopt for lack of mesh lines.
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
        // There is no break, so when several lines end at the centre the last one in the layer
        // wins.
        if ((2LL * l.X == cx2 && 2LL * l.Y == cy2) || (2LL * l.X2 == cx2 && 2LL * l.Y2 == cy2)) tag = l.MyTag;
    }
    return tag;
}

void SelectTempLineGroups(Drawing& d) {
    auto& lines = d.layer(kLayerTempLines).Objects;
    auto& circles = d.layer(kLayerTempCircles).Objects;
    auto labelNumber = [](const DrawObject& o) -> int32_t {
        // Only "T" followed by digits names a line: "T12" gives 12, while "T" and "T1a" give 0.
        if (o.cls != DrawClass::Label || o.Text.size() < 2 || o.Text[0] != 'T') return 0;
        int32_t n = 0;
        for (std::size_t k = 1; k < o.Text.size(); ++k) {
            // Stopping above 100000000 before adding a digit keeps n inside int32; longer numbers
            // give 0.
            if (o.Text[k] < '0' || o.Text[k] > '9' || n > 100000000) return 0;
            n = n * 10 + (o.Text[k] - '0');
        }
        return n;
    };
    auto centredAt = [](const DrawObject& c, int32_t x, int32_t y) {
        return static_cast<int64_t>(c.X) + c.X2 == 2LL * x && static_cast<int64_t>(c.Y) + c.Y2 == 2LL * y;
    };
    // The lines a selected line, circle or label stands for.
    std::vector<bool> take(lines.size(), false);
    // The first pass only decides from the selection as it was; marking at once would let a newly
    // selected circle or label pull in further lines sharing it.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const DrawObject& l = lines[k];
        if (l.cls != DrawClass::TTempLineObj) continue;
        bool selected = l.Selected;
        for (const DrawObject& o : lines)
            if (o.Selected && labelNumber(o) == l.MyTag) selected = true;
        for (const DrawObject& c : circles)
            if (c.Selected && c.cls == DrawClass::Circle && (centredAt(c, l.X, l.Y) || centredAt(c, l.X2, l.Y2)))
                selected = true;
        take[k] = selected;
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!take[k]) continue;
        DrawObject& l = lines[k];
        l.Selected = true;
        for (DrawObject& o : lines)
            if (labelNumber(o) == l.MyTag) o.Selected = true;
        // One circle at each end: two lines ending at one point each have their own there.
        for (const DrawPoint end : {DrawPoint{l.X, l.Y}, DrawPoint{l.X2, l.Y2}}) {
            DrawObject* circle = nullptr;
            for (DrawObject& c : circles) {
                if (c.cls != DrawClass::Circle || !centredAt(c, end.x, end.y)) continue;
                // An unselected circle replaces a selected one, so a second line sharing an end
                // takes the other circle there; if all are selected the first found stays.
                if (!circle || (circle->Selected && !c.Selected)) circle = &c;
            }
            if (circle) circle->Selected = true;
        }
    }
}

int32_t NextTempLineNumber(const Drawing& d) {
    int32_t tag = 0;
    for (const DrawObject& o : d.layer(kLayerTempLines).Objects)
        if (o.cls == DrawClass::TTempLineObj) tag = std::max(tag, o.MyTag);
    return tag + 1;
}

}  // namespace nodra
