/*
 * Describes the modification kinds lettered A to K and converts a modification type between two
 * forms: what the data file stores (a letter and a function number) and what the windows edit
 * (0-based kind and function indices). LoadModTypes derives the window indices after a file is
 * read. ApplyModTypes writes them back, rebuilds the model and announces the change.
 * ModTypeValueFault checks a type's values against its kind's ranges. The area functions turn each
 * area's 0-based type index into its type number before the areas are checked and the model
 * rebuilt.
 */
#include "input/ModificationInput.h"

#include <algorithm>

#include "core/CellModel.h"
#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/RunLimits.h"
#include "core/RunPreparation.h"
#include "input/InputRanges.h"

namespace nodra {

// Ordered by type index, as kKinds and the letters are.
const char* const kModTypeNames[kNumModKinds] = {
    "A Heat source - Constant",          "B Heat source - Function",          "C Area with given temp - Constant",
    "D Area with given temp - Function", "E Hole with air (no capacity)",     "F Hole with fluid (with capacity)",
    "G Hole with air (radiation+vent.)", "H Pipe (heat source) - Constant",   "I Pipe (heat source) - Function",
    "J Pipe (given temp) - Constant",    "K Pipe (given temp) - Function"};

namespace {

constexpr float kBig = 1e20f;

// One entry per letter in order, so a type index is the letter's offset from 'A'. The function
// kinds (B, D, I, K) have no value dialog and no value fields, and G's values are checked against
// the kRad* ranges.
const ModKindInfo kKinds[kNumModKinds] = {
    {'A', kModHeatSource, true, ModDialog::OneValue, 179, {{178, "[W/m]", -kBig, kBig}}},
    {'B', kModHeatSource, false, ModDialog::None, 0, {}},
    {'C', kModGivenTemp, true, ModDialog::OneValue, 181, {{180, "°C", -kBig, kBig}}},
    {'D', kModGivenTemp, false, ModDialog::None, 0, {}},
    {'E', kModAirHole, true, ModDialog::OneValue, 183, {{182, "[m²·K/W]", 0, kBig}}},
    {'F', kModFluidHole, true, ModDialog::ThreeValues, 184,
     {{185, "[W/(m²·K)]", 0, kBig}, {186, "[MJ/(m³·K)]", 1e-5f, kBig}, {187, "°C", -kBig, kBig}}},
    {'G', kModRadHole, true, ModDialog::Radiation, 202, {}},
    {'H', kModPipeSource, true, ModDialog::OneValue, 188, {{178, "[W/m]", -kBig, kBig}}},
    {'I', kModPipeSource, false, ModDialog::None, 0, {}},
    {'J', kModPipeTemp, true, ModDialog::OneValue, 189, {{180, "°C", -kBig, kBig}}},
    {'K', kModPipeTemp, false, ModDialog::None, 0, {}},
};

}  // namespace

// Clamps the index, so one below 0 reads as A and one above 10 as K.
const ModKindInfo& ModKindOf(int typeindex) { return kKinds[std::clamp(typeindex, 0, kNumModKinds - 1)]; }

// Any other letter, lower case included, gives 0 (kind A). For example, 'C' gives 2.
int ModTypeIndexOfLetter(char letter) { return letter >= 'A' && letter <= 'K' ? letter - 'A' : 0; }

float* ModValueField(ModTypeRec& t, int typeindex, int n) {
    const ModKindInfo& k = ModKindOf(typeindex);
    // Kind E keeps its single value, a resistance, in `rs`; the other one-value kinds keep it in
    // v[1].
    if (k.dialog == ModDialog::OneValue && n == 0) return k.letter == 'E' ? &t.rs : &t.v[1];
    // Field n of a three-value kind is v[n+1], so v[0] is never a dialog field. Radiation and
    // function kinds get null for every n.
    if (k.dialog == ModDialog::ThreeValues && n >= 0 && n < 3) return &t.v[static_cast<std::size_t>(n + 1)];
    return nullptr;
}

void ApplyModTypeIndex(ModTypeRec& t) {
    const ModKindInfo& k = ModKindOf(t.typeindex);
    t.letter = k.letter;
    t.kind = k.kind;
    // For G, the constant flag follows vkind: 1 makes it not constant, and any other value makes
    // it constant.
    t.isconst = k.letter == 'G' ? (t.vkind == 1 ? 0 : 1) : (k.constant ? 1 : 0);
}

void LoadModTypes(Problem& P) {
    // The count is clamped to at least 1, so type 1 is processed even when the count is 0 or less.
    const int n = std::clamp(P.NumModTypes, 1, kMaxModTypes);
    for (int k = 1; k <= n; ++k) {
        ModTypeRec& t = P.ModTypes[static_cast<std::size_t>(k)];
        // funcno runs from 1 to kNumTimeFuncs and becomes an index from 0 to kNumTimeFuncs−1,
        // after clamping.
        t.funcindex = std::clamp(t.funcno, 1, kNumTimeFuncs) - 1;
        // ApplyModTypeIndex then rewrites the letter from the index, so a letter outside A–K
        // becomes 'A'.
        t.typeindex = ModTypeIndexOfLetter(t.letter);
        ApplyModTypeIndex(t);
    }
}

int HighestModTypeInUse(const Problem& P) {
    int m = 0;
    // Gives 0 when there are no areas.
    for (int k = 1; k <= std::clamp(P.NumModAreas, 0, kMaxModAreas); ++k)
        m = std::max(m, P.ModAreas[static_cast<std::size_t>(k)].modtype);
    return m;
}

int ModTypeCountChange(Problem& P, int value, std::string& label) {
    label.clear();
    if (value <= 0) value = 1;
    const int m = HighestModTypeInUse(P);
    // The count never drops below the highest type an area uses. With areas using type 4, a typed
    // 2 gives 4 and the label "Type #4 is currently in use".
    if (value < m) {
        label = "Type #" + std::to_string(m) + " is currently in use";
        P.NumModTypes = m;
        return m;
    }
    // A count above the maximum is refused with a box, and the old count is kept.
    if (value > kMaxModTypes) {
        InfoBox(P, "Max number of types is " + std::to_string(kMaxModTypes));
        return P.NumModTypes;
    }
    P.NumModTypes = value;
    return value;
}

std::string ModTypeValueFault(const ModTypeRec& t) {
    const auto outside = [](float v, int label, double lo, double hi) -> std::string {
        if (InputRange{lo, hi}.contains(v)) return {};
        return Trim(LangMenuText(label)) + " of " + ValueText(v) + " (" + RangeText(lo, hi) + ")";
    };
    // The kind of the letter: the one the data file names and its reader checks.
    const int kind = ModTypeIndexOfLetter(t.letter);
    const ModKindInfo& k = ModKindOf(kind);
    ModTypeRec copy = t;  // the value fields are reached through a writable record
    std::string why;
    // Stops at the first value out of range and names its label, value and range. The result is
    // empty when every value fits.
    for (int n = 0; n < 3 && why.empty(); ++n)
        if (const float* v = ModValueField(copy, kind, n))
            why = outside(*v, k.values[n].label, k.values[n].lo, k.values[n].hi);
    if (k.dialog != ModDialog::Radiation) return why;
    // The labels of the four sides follow each other, so label + s − 1 names side s.
    for (int s = 1; s <= 4 && why.empty(); ++s) {
        const auto at = static_cast<std::size_t>(s);
        why = outside(t.eps[at], kRadEmissivity.label + s - 1, kRadEmissivity.lo, kRadEmissivity.hi);
        if (why.empty()) why = outside(t.v[at], kRadConvection.label + s - 1, kRadConvection.lo, kRadConvection.hi);
    }
    if (why.empty()) why = outside(t.cgas, kRadGas.label, kRadGas.lo, kRadGas.hi);
    if (why.empty()) why = outside(t.vrate, kRadVentRate.label, kRadVentRate.lo, kRadVentRate.hi);
    // A NaN reference also fails here, since both comparisons are false.
    if (why.empty() && !(t.tref >= kRadReference.lo && t.tref <= kRadReference.hi))
        why = Trim(LangMenuText(kRadReference.label)) + " of " + ValueText(t.tref) + " (" +
              RangeText(kRadReference.lo, kRadReference.hi) + ")";
    return why;
}

void ApplyModTypes(Problem& P) {
    const int n = std::clamp(P.NumModTypes, 1, kMaxModTypes);
    for (int k = 1; k <= n; ++k) {
        ModTypeRec& t = P.ModTypes[static_cast<std::size_t>(k)];
        // The reverse of LoadModTypes: the window's function index goes back to a 1-based number.
        t.funcno = std::clamp(t.funcindex, 0, kNumTimeFuncs - 1) + 1;
        ApplyModTypeIndex(t);
    }
    P.RadAreasDirty = true;
    RebuildModel(P);
    AnnounceModelChanged(P);
}

bool ValidateAreas(Problem& P) {
    for (int k = 1; k <= std::clamp(P.NumModAreas, 0, kMaxModAreas); ++k) {
        ModAreaRec& a = P.ModAreas[static_cast<std::size_t>(k)];
        // The window edits a 0-based type index, while ValidateModAreas checks the 1-based type
        // number.
        a.modtype = a.typeindex + 1;
    }
    return ValidateModAreas(P);
}

bool ApplyModAreas(Problem& P) {
    // On a fault nothing is rebuilt, though the type numbers have already been written.
    if (!ValidateAreas(P)) return false;
    P.RadAreasDirty = true;
    RebuildModel(P);
    // Set again after RebuildModel so it is set when the change is announced, whatever the rebuild
    // left in it.
    P.RadAreasDirty = true;
    AnnounceModelChanged(P);
    return true;
}

}  // namespace nodra
