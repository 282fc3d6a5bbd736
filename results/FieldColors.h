#pragma once
// Colours of the post-processor's field: the palette of the T and |q| colourings and its
// grey variant, the automatic value ranges, the band filter of the T/q legend, and the
// material colours with the lists the material legend shows. Colours are 32-bit values
// R + 256·G + 65536·B.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace nodra {

struct Problem;

inline constexpr int kMaxPaletteColors = 254;
inline constexpr int kMaxBands = 21;
inline constexpr int MaxMatRows = 30;

// What the field shows: the "Mat", "T" and "Q" buttons (at most one is down).
enum class FieldMode { None, Mat, T, Q };

struct ColorState {
    std::array<uint32_t, 255> ColorPalette{};  // entries 1 .. NumColors
    int NumColors = kMaxPaletteColors;
    float HueStart = 270, HueEnd = -30;  // degrees
    int Lightness = 50, Saturation = 100;  // percent
    bool UseGrayScale = false;
    bool InvertGrayScale = false;  // "Invert gray-scale" of the scale dialog

    float TempScaleMin = 0, TempScaleMax = 20;  // °C
    float FluxScaleMin = 0, FluxScaleMax = 1;   // W/m²
    // The values actually painted by the last drawing of each mode.
    float SeenTMin = 1e20f, SeenTMax = -1e20f, SeenQMin = 1e20f, SeenQMax = -1e20f;

    // Band filter of the T/q legend.
    int NumBands = kMaxBands;
    std::array<bool, kMaxBands + 1> BandShown{};  // [1..NumBands]
    bool AllBandsShown = true;

    std::array<uint32_t, 31> BoxColors{};
    int MatScaleMode = 4;  // 1 conductivity in x, 2 box number, 3 heat capacity, 4 name
    std::array<float, MaxMatRows + 1> MatValues{};        // [1..NumMatRows]
    std::array<std::string, MaxMatRows + 1> MatNames{};   // [1..NumMatRows]
    int NumMatRows = 1;

    ColorState();
};

// 24-bit colour from its channels.
constexpr uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r) + 256u * static_cast<uint32_t>(g) + 65536u * static_cast<uint32_t>(b);
}
constexpr int RedOf(uint32_t c) { return static_cast<int>(c & 0xff); }
constexpr int GreenOf(uint32_t c) { return static_cast<int>((c >> 8) & 0xff); }
constexpr int BlueOf(uint32_t c) { return static_cast<int>((c >> 16) & 0xff); }

void MakeColorPalette(ColorState& C);
void MakeGrayPalette(ColorState& C);
// Palette entry 1 .. NumColors of a normalised value; NaN (a diverged field) gives 0, the
// index of no colour, which the drawing leaves in the background colour.
int ColorIndex(const ColorState& C, float v);
// The band filter: true when the band that covers the (unlimited) normalised value is shown.
bool LegendBandVisible(const ColorState& C, float v);
// Shows every band (a new legend layout, "Initialize settings").
void ShowAllBands(ColorState& C);

// The automatic range of T (tRange) or |q|: sets TScaleSet or QScaleSet.
void UpdateScaleRange(Problem& P, ColorState& C, bool tRange);

uint32_t DefaultBoxColor(int n, uint32_t fallback);
void InitBoxColors(ColorState& C);

// Hole tests of a cell for the field: InternalAreaValue (T mode) and ModAreaHole (Q mode).
struct AreaValue {
    bool hole = false;
    bool hasValue = false;
    double value = 0;
};
AreaValue InternalAreaValue(const Problem& P, int i, int j, bool showInCavities);
bool ModAreaHole(const Problem& P, int i, int j);

// The material lists of the material legend.
void FillMaterialNameList(const Problem& P, ColorState& C);
void FillMaterialValueList(const Problem& P, ColorState& C);
void AssignMaterialColors(ColorState& C);
// The lists of the current MatScaleMode (modes 1 and 3 the values, mode 4 the names).
void RebuildMaterialLists(const Problem& P, ColorState& C);
// Index 0..30 into BoxColors of a cell, and of a property number (CellBoxNo: 1 the default
// material, k + 1 material rectangle k, 0 none).
int MaterialColorIndex(const Problem& P, const ColorState& C, int i, int j);
int MaterialIndexOfProperty(const Problem& P, const ColorState& C, int R);

// The material legend takes a material's own colour from the program's material list
// (TheMaterials()); a lookup set here replaces that list (tests, other lists). Materials
// found in neither get the default colours.
using MaterialColorLookup = std::function<bool(const std::string& name, uint32_t& color)>;
void SetMaterialColorLookup(MaterialColorLookup lookup);

// Cells whose value the field may show: code 1 or 21 and no frame cavity; with "Show T and
// Q in cavities" also codes 10 and 11 in the T mode and frame-cavity cells in T and Q.
bool CellPainted(const Problem& P, int i, int j, FieldMode mode, bool showInCavities);

}  // namespace nodra
