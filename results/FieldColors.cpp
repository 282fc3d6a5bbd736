/*
 * Holds the colour rules of the field view. It builds the hue or grey palette and maps a
 * normalised value to a palette index and to a visible legend band. It finds the temperature range
 * from the boundary temperatures and the flux range from the cells' flux densities. It also gives
 * each material row of the legend a colour. The material legend works in two steps:
 * FillMaterialNameList or FillMaterialValueList collect distinct rows in legend order, then
 * MaterialIndexOfProperty matches a cell's property against those rows. The rows must therefore be
 * rebuilt before cells are coloured by material. Row colours come from a set lookup when one
 * exists, otherwise from the program's material list.
 */
#include "results/FieldColors.h"

#include <algorithm>
#include <cmath>

#include "core/CellModel.h"
#include "core/Format.h"
#include "core/Problem.h"
#include "preproc/MaterialList.h"

namespace nodra {

namespace {

// Created on first use; SetMaterialColorLookup replaces it, and while it is empty
// AssignMaterialColors uses the material list.
MaterialColorLookup& Lookup() {
    static MaterialColorLookup lookup;
    return lookup;
}

// One channel of the HLS model: x in degrees of hue, brought into 0..360 by one turn.
float HlsValue(float m1, float m2, float x) {
    // Only one turn is added or removed, so the input has to lie within one turn of 0..360 to end
    // in range.
    if (x > 360) x -= 360;
    if (x < 0) x += 360;
    if (x < 60) return m1 + (m2 - m1) * x / 60;
    if (x < 180) return m2;
    if (x < 240) return m1 + (m2 - m1) * (240 - x) / 60;
    return m1;
}

// Maps 0..1 onto 4..252: 0.5 gives 128.
int Channel(float c) { return static_cast<int>(c * 248) + 4; }

bool FrameCavityName(const std::string& name) {
    const std::string u = UpperCase(Trim(name));
    return u == "CAVITY (ISO-CEN)" || u == "FRAME CAVITY";
}

const ThermPropRec* Prop(const Problem& P, int n) {
    // Property 0 and numbers past the table give null.
    if (n < 1 || n >= static_cast<int>(P.ThermProps.size())) return nullptr;
    return &P.ThermProps[static_cast<std::size_t>(n)];
}

// The properties in the order the legend lists them: the first that is no frame cavity
// (among the default material and the rectangles), then each rectangle's.
template <typename Visit>
void VisitLegendProps(const Problem& P, Visit visit) {
    // Looks at the default property 1 and the rectangles' properties 2..NumThermRects+1, capped at
    // the table's end, and visits only the first one that is no frame cavity. A visit returning
    // false ends the whole walk.
    const int last = std::min(P.NumThermRects + 1, static_cast<int>(P.ThermProps.size()) - 1);
    for (int n = 1; n <= last; ++n) {
        if (!FrameCavityName(P.ThermProps[static_cast<std::size_t>(n)].name)) {
            if (!visit(P.ThermProps[static_cast<std::size_t>(n)])) return;
            break;
        }
    }
    // Rectangle k uses property k+1, so the property visited first can come again here; both
    // callers drop repeated rows.
    for (int k = 1; k <= P.NumThermRects; ++k) {
        const ThermPropRec* p = Prop(P, k + 1);
        if (!p || FrameCavityName(p->name)) continue;
        if (!visit(*p)) return;
    }
}

}  // namespace

ColorState::ColorState() {
    InitBoxColors(*this);
    ShowAllBands(*this);
    MakeColorPalette(*this);
}

void MakeColorPalette(ColorState& C) {
    // At least 2 colours keeps the divisor NumColors−1 below from being zero.
    C.NumColors = std::clamp(C.NumColors, 2, kMaxPaletteColors);
    if (C.UseGrayScale) {
        MakeGrayPalette(C);
        return;
    }
    // The span is shortened by 60° for the green gap skipped below. With start 240, end 0 and 5
    // colours, the step is 45 and the hues are 240, 195, 150→90, 105→45 and 60→0.
    const float step = (C.HueStart - C.HueEnd - 60) / static_cast<float>(C.NumColors - 1);
    const float L = static_cast<float>(C.Lightness) / 100, S = static_cast<float>(C.Saturation) / 100;
    // The usual HLS helper values, from lightness and saturation given in percent.
    const float m2 = L <= 0.5f ? L * (1 + S) : L + S - L * S;
    const float m1 = 2 * L - m2;
    for (int i = 1; i <= C.NumColors; ++i) {
        float h = C.HueStart - static_cast<float>(i - 1) * step;
        // The greens between 150° and 90° are left out of the ramp.
        if (h <= 150) h -= 60;
        // Red is sampled 120° above the hue and blue 120° below, so hue 240 gives the blue end of
        // the ramp and hue 0 the red end.
        C.ColorPalette[static_cast<std::size_t>(i)] = Rgb(Channel(HlsValue(m1, m2, h + 120)),
                                                          Channel(HlsValue(m1, m2, h)),
                                                          Channel(HlsValue(m1, m2, h - 120)));
    }
}

void MakeGrayPalette(ColorState& C) {
    const float n = static_cast<float>(C.NumColors);
    for (int i = 1; i <= C.NumColors; ++i) {
        // Light for low values unless inverted.
        const float g = C.InvertGrayScale ? static_cast<float>(i) / n * 200 + 50
                                          : static_cast<float>(C.NumColors - i + 1) / n * 200 + 50;
        const int c = static_cast<int>(g);
        C.ColorPalette[static_cast<std::size_t>(i)] = Rgb(c, c, c);
    }
}

int ColorIndex(const ColorState& C, float v) {
    // NaN gives 0, an index outside the palette; other values land in 1..NumColors. With 10
    // colours, 0.25 gives 3 and 0.999 gives 10.
    if (std::isnan(v)) return 0;
    if (v <= 0) return 1;
    if (v >= 1) return C.NumColors;
    return std::min(static_cast<int>(v * static_cast<float>(C.NumColors)) + 1, C.NumColors);
}

bool LegendBandVisible(const ColorState& C, float v) {
    if (C.AllBandsShown) return true;
    const int n = std::max(C.NumBands, 2);
    // Band i is centred on (i−1)/(n−1) with half-width d, and the end bands take everything beyond
    // them. With 5 bands, d is 0.125 and band 3 covers 0.375..0.625.
    const float d = 0.5f / static_cast<float>(n - 1);
    for (int i = 1; i <= n; ++i) {
        if (!C.BandShown[static_cast<std::size_t>(i)]) continue;
        if (i == 1) {
            if (v <= d) return true;
        } else if (i == n) {
            if (v >= 1 - d) return true;
        } else {
            const float c = static_cast<float>(i - 1) / static_cast<float>(n - 1);
            if (c - d <= v && v <= c + d) return true;
        }
    }
    return false;
}

void ShowAllBands(ColorState& C) {
    C.BandShown.fill(true);
    C.AllBandsShown = true;
}

void UpdateScaleRange(Problem& P, ColorState& C, bool tRange) {
    if (tRange) {
        P.TScaleSet = true;
        // The range is widened by each fixed-temperature boundary type's value; a flux type's
        // value is no temperature, so it is skipped.
        float lo = P.TMin, hi = P.TMax;
        for (int n = 1; n <= P.NumBCTypes && n < static_cast<int>(P.BCTypes.size()); ++n) {
            const BCTypeRec& t = P.BCTypes[static_cast<std::size_t>(n)];
            if (t.isflux) continue;
            lo = std::min(lo, static_cast<float>(t.value));
            hi = std::max(hi, static_cast<float>(t.value));
        }
        // An empty or zero-width range, or a NaN bound, falls back to 0..1.
        if (!(lo < hi)) {
            lo = 0;
            hi = 1;
        }
        C.TempScaleMin = lo;
        C.TempScaleMax = hi;
        return;
    }
    P.QScaleSet = true;
    // Starts from an inverted range. Each inside cell adds the magnitude of the flux density
    // through its left and lower faces, each face's flow divided by that face's length.
    float lo = 1e20f, hi = 0.00001f;
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) {
            if (P.CellCode(i, j) == 0) continue;
            const double qx = P.FlowX(i - 1, j) / P.CellDY[static_cast<std::size_t>(j)];
            const double qy = P.FlowY(i, j - 1) / P.CellDX[static_cast<std::size_t>(i)];
            const float q = static_cast<float>(std::sqrt(qx * qx + qy * qy));
            if (std::isnan(q)) continue;
            lo = std::min(lo, q);
            hi = std::max(hi, q);
        }
    // hi is kept within 1e-5..1e4, and a range narrower than 1e-4 falls back to 0..1.
    hi = std::clamp(hi, 0.00001f, 10000.0f);
    if (!(hi - 0.0001f > lo)) {
        lo = 0;
        hi = 1;
    }
    C.FluxScaleMin = lo;
    C.FluxScaleMax = hi;
}

uint32_t DefaultBoxColor(int n, uint32_t fallback) {
    // Default colours for numbers 0..30; any other number gives the fallback.
    static constexpr uint32_t kColors[31] = {
        Rgb(0, 0, 0),       Rgb(0, 0, 255),     Rgb(0, 128, 0),     Rgb(0, 255, 255),  Rgb(255, 0, 0),
        Rgb(255, 0, 255),   Rgb(255, 128, 0),   Rgb(255, 255, 0),   Rgb(60, 157, 250), Rgb(0, 255, 0),
        Rgb(255, 128, 128), Rgb(128, 0, 128),   Rgb(128, 64, 0),    Rgb(192, 192, 192), Rgb(10, 100, 170),
        Rgb(20, 20, 160),   Rgb(30, 150, 150),  Rgb(40, 40, 140),   Rgb(50, 130, 130), Rgb(60, 60, 120),
        Rgb(70, 110, 110),  Rgb(80, 80, 100),   Rgb(90, 90, 90),    Rgb(33, 100, 23),  Rgb(222, 44, 33),
        Rgb(20, 120, 160),  Rgb(99, 26, 239),   Rgb(199, 10, 66),   Rgb(99, 120, 86),  Rgb(10, 160, 44),
        Rgb(170, 220, 30)};
    if (n < 0 || n > 30) return fallback;
    return kColors[n];
}

void InitBoxColors(ColorState& C) {
    for (int n = 0; n <= 30; ++n) C.BoxColors[static_cast<std::size_t>(n)] = DefaultBoxColor(n, 0);
}

AreaValue InternalAreaValue(const Problem& P, int i, int j, bool showInCavities) {
    AreaValue r;
    // Every modified area covering the cell is checked in turn, so a later matching area overrides
    // an earlier one's value. A pipe area counts only for cells whose centre lies in the pipe.
    for (int m = 1; m <= P.NumModAreas; ++m) {
        const ModAreaRec& a = P.ModAreas[static_cast<std::size_t>(m)];
        const CellBlock b = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
        if (i < b.ia || i > b.ib || j < b.ja || j > b.jb) continue;
        const ModTypeRec* t = AreaType(P, a);
        if (!t) continue;
        if (t->kind == kModGivenTemp) {
            r.hasValue = true;
            r.value = t->v[1];
        } else if (t->kind == kModAirHole) {
            r.hasValue = true;
            r.value = a.tfluid;
            // Once an air hole has set hole, no later area clears it.
            if (!showInCavities) r.hole = true;
        } else if (t->kind == kModPipeTemp && CentreInPipe(P, a, i, j)) {
            r.hasValue = true;
            r.value = t->v[1];
        }
    }
    return r;
}

bool ModAreaHole(const Problem& P, int i, int j) {
    bool hole = false;
    for (int m = 1; m <= P.NumModAreas; ++m) {
        const ModAreaRec& a = P.ModAreas[static_cast<std::size_t>(m)];
        const CellBlock b = CellsOfRect(P, a.i1, a.j1, a.i2, a.j2);
        if (i < b.ia || i > b.ib || j < b.ja || j > b.jb) continue;
        const ModTypeRec* t = AreaType(P, a);
        if (!t) continue;
        // A radiation hole counts only while the radiation areas are allocated.
        if (t->kind == kModAirHole || (t->kind == kModRadHole && P.RadAreasAllocated)) hole = true;
    }
    return hole;
}

void FillMaterialNameList(const Problem& P, ColorState& C) {
    int n = 0;
    VisitLegendProps(P, [&](const ThermPropRec& p) {
        const std::string name = Trim(p.name);
        // Names are compared after trimming, and collecting stops once MaxMatRows rows are filled.
        for (int r = 1; r <= n; ++r)
            if (C.MatNames[static_cast<std::size_t>(r)] == name) return true;
        C.MatNames[static_cast<std::size_t>(++n)] = name;
        return n < MaxMatRows;
    });
    C.NumMatRows = n;
    AssignMaterialColors(C);
}

void FillMaterialValueList(const Problem& P, ColorState& C) {
    // Name rows and their colours are built first; NumMatRows is then replaced by the count of
    // distinct values.
    FillMaterialNameList(P, C);
    int n = 0;
    const bool lambda = C.MatScaleMode == 1;
    VisitLegendProps(P, [&](const ThermPropRec& p) {
        const float v = lambda ? p.lx : p.c;
        for (int r = 1; r <= n; ++r)
            if (std::fabs(C.MatValues[static_cast<std::size_t>(r)] - v) < 0.000001f) return true;
        C.MatValues[static_cast<std::size_t>(++n)] = v;
        return n < MaxMatRows;
    });
    C.NumMatRows = n;
}

void AssignMaterialColors(ColorState& C) {
    int missing = 0;
    // Each row without a found colour takes the next default colour 1, 2, … in turn, and stays at
    // 30 after the thirtieth.
    for (int r = 1; r <= C.NumMatRows && r <= MaxMatRows; ++r) {
        uint32_t color = 0;
        const std::string& name = C.MatNames[static_cast<std::size_t>(r)];
        bool found = false;
        if (Lookup()) {
            found = Lookup()(name, color);
        } else {
            // The program's material list, by name without regard to case.
            const MaterialList& list = TheMaterials().DataList;
            const int k = list.IndexOf(name);
            if (k >= 0) {
                color = static_cast<uint32_t>(list.at(k).MyColor);
                found = true;
            }
        }
        if (found) {
            // Only the low 24 bits are kept.
            C.BoxColors[static_cast<std::size_t>(r)] = color & 0xffffffu;
        } else {
            missing = std::min(missing + 1, 30);
            C.BoxColors[static_cast<std::size_t>(r)] = DefaultBoxColor(missing, 0);
        }
    }
}

void RebuildMaterialLists(const Problem& P, ColorState& C) {
    // Modes 1 and 3 rebuild the value rows and mode 4 the name rows; other modes leave the lists
    // as they are.
    if (C.MatScaleMode == 1 || C.MatScaleMode == 3)
        FillMaterialValueList(P, C);
    else if (C.MatScaleMode == 4)
        FillMaterialNameList(P, C);
}

int MaterialColorIndex(const Problem& P, const ColorState& C, int i, int j) {
    return MaterialIndexOfProperty(P, C, P.CellBoxNo(i, j));
}

int MaterialIndexOfProperty(const Problem& P, const ColorState& C, int R) {
    // Mode 2 colours by property number: property 0 gives 15, properties 1..31 give R−1, and
    // larger ones give 0.
    if (C.MatScaleMode == 2) {
        if (R == 0) return 15;
        if (R <= 31) return R - 1;
        return 0;
    }
    // In the other modes, property 0 is row 1 and an unknown property is 0. A property with no
    // matching row is 0; if several rows match, the last one wins.
    if (R == 0) return 1;
    const ThermPropRec* p = Prop(P, R);
    if (!p) return 0;
    int index = 0;
    for (int r = 1; r <= C.NumMatRows && r <= MaxMatRows; ++r) {
        const std::size_t k = static_cast<std::size_t>(r);
        bool match = false;
        if (C.MatScaleMode == 1)
            match = std::fabs(C.MatValues[k] - p->lx) < 0.000001f;
        else if (C.MatScaleMode == 3)
            match = std::fabs(C.MatValues[k] - p->c) < 0.000001f;
        else
            match = C.MatNames[k] == Trim(p->name);
        if (match) index = r;
    }
    return index;
}

void SetMaterialColorLookup(MaterialColorLookup lookup) { Lookup() = std::move(lookup); }

bool CellPainted(const Problem& P, int i, int j, FieldMode mode, bool showInCavities) {
    const int code = P.CellCode(i, j);
    // A cavity grid that is not allocated counts as no cavity anywhere.
    const bool cavity = P.CellCavityNo.allocated() && P.CellCavityNo(i, j) != 0;
    if ((code == 1 || code == 21) && !cavity) return true;
    if (!showInCavities) return false;
    // With cavities shown, codes 10 and 11 are painted in temperature mode, and every non-zero
    // cavity cell is painted in temperature or flux mode.
    if (mode == FieldMode::T && (code == 10 || code == 11)) return true;
    return cavity && code != 0 && (mode == FieldMode::T || mode == FieldMode::Q);
}

}  // namespace nodra
