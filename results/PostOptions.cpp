#include "results/PostOptions.h"

#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "core/Problem.h"
#include "results/PostState.h"

namespace nodra {

ScaleFields ScaleFieldsOf(const PostState& S) {
    ScaleFields f;
    const bool t = S.s.mode == FieldMode::T;
    f.min = t ? S.colors.TempScaleMin : S.colors.FluxScaleMin;
    f.max = t ? S.colors.TempScaleMax : S.colors.FluxScaleMax;
    f.bands = S.RequestedBands;
    f.showScale = S.ShowTempScale;
    f.lightness = S.colors.Lightness;
    f.saturation = S.colors.Saturation;
    f.numColors = S.colors.NumColors;
    f.grayScale = S.colors.UseGrayScale;
    f.invertGray = S.colors.InvertGrayScale;
    return f;
}

std::string CheckScaleFields(ScaleFields& f) {
    if (!(f.min >= -1000000 && f.min <= 1000000)) return "Min: from -1000000 to 1000000";
    if (!(f.max >= -10000000 && f.max <= 10000000)) return "Max: from -10000000 to 10000000";
    if (f.bands < 2 || f.bands > 21) return "Max num bars: from 2 to 21";
    if (f.lightness < 0 || f.lightness > 100) return "Lightness: from 0 to 100";
    if (f.saturation < 0 || f.saturation > 100) return "Saturation: from 0 to 100";
    if (!f.grayScale && (f.numColors < 2 || f.numColors > 254)) return "Num colors: from 2 to 254";
    if (!(f.min < f.max)) {
        f.max = f.min + 1;
        return kMaxAboveMin;
    }
    return "";
}

bool ApplyScaleFields(PostState& S, const ScaleFields& f) {
    const bool t = S.s.mode == FieldMode::T;
    (t ? S.colors.TempScaleMin : S.colors.FluxScaleMin) = static_cast<float>(f.min);
    (t ? S.colors.TempScaleMax : S.colors.FluxScaleMax) = static_cast<float>(f.max);
    S.colors.Lightness = f.lightness;
    S.colors.Saturation = f.saturation;
    S.colors.UseGrayScale = f.grayScale;
    S.colors.InvertGrayScale = f.invertGray;
    // The grey palette always has 100 shades.
    S.colors.NumColors = f.grayScale ? 100 : f.numColors;
    S.RequestedBands = f.bands;
    S.ShowTempScale = f.showScale;
    MakeColorPalette(S.colors);
    return f.grayScale && !S.s.WhiteBackground;
}

IsoFields IsoFieldsOf(Problem& P, PostState& S) {
    IsoSettings& I = S.iso;
    if (I.AutomaticRange || !P.IsoRangeSet) IsoAutoRange(P, I);
    if (!P.IsoRangeSet) P.IsoStep = (I.IsoMax - I.IsoMin) / 10;
    IsoFields f;
    f.min = I.IsoMin;
    f.max = I.IsoMax;
    f.step = P.IsoStep;
    f.labelSpacing = P.IsoLabelSpacing;
    f.pixStep = P.IsoPixStep;
    f.automatic = I.AutomaticRange;
    return f;
}

std::string CheckIsoFields(const IsoFields& f) {
    if (!(f.min >= -1000000 && f.min <= 1000000)) return "Minimum: from -1000000 to 1000000";
    if (!(f.max >= -1000000 && f.max <= 1000000)) return "Maximum: from -1000000 to 1000000";
    if (!(f.step >= 0 && f.step <= 1000000)) return "Temp step: from 0 to 1000000";
    if (f.labelSpacing < 1 || f.labelSpacing > 1000) return "Configuration: from 1 to 1000";
    if (f.pixStep < 1 || f.pixStep > 200) return "Show pix step: from 1 to 200";
    if (!(f.min < f.max)) return kMaxAboveMin;
    if (!(f.step > 0)) return kStepAboveZero;
    return "";
}

void ApplyIsoFields(Problem& P, PostState& S, const IsoFields& f) {
    P.IsoRangeSet = true;
    S.iso.IsoMin = static_cast<float>(f.min);
    S.iso.IsoMax = static_cast<float>(f.max);
    S.iso.AutomaticRange = f.automatic;
    P.IsoStep = f.step;
    P.IsoPixStep = f.pixStep;
    P.IsoLabelSpacing = f.labelSpacing;
    S.s.Iso = true;
}

void RangeCurrentTemp(const Problem& P, double& min, double& max, std::string& message) {
    min = 1e20;
    max = -1e20;
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) {
            if (P.CellCode(i, j) == 0) continue;
            min = std::min(min, P.CellTemp(i, j));
            max = std::max(max, P.CellTemp(i, j));
        }
    message.clear();
    if (!(min < max)) {
        message = kMinEqualsMax;
        max = min + 1;
    }
}

int PrintPenWidth(int choice) {
    switch (choice) {
        case 1: return 3;
        case 2: return 7;
        default: return 1;
    }
}

std::string PrintJobTitle(const Problem& P) {
    std::string name = P.CurrentFileName;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    return "Post-processor - " + UpperCase(name) + " ";
}

}  // namespace nodra
