/*
 * Keeps the program's material list sorted in one name order and answers lookups by binary search.
 * CompareMaterialNames reads each name as UTF-8 code points and orders them by character class and
 * accent-free, case-free letter, then by length, then by case-folded character. Find, Add and
 * Replace all search with that order, so the entries must stand in it with no two names comparing
 * equal. Each change made through the list's methods bumps the generation counter.
 */
#include "preproc/MaterialList.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <cmath>

#include "core/Format.h"

namespace nodra {

namespace {

// The sort key of one character: its class (blanks and control characters, then punctuation
// and symbols, then digits, then letters), the letter without accent and case, and the
// character without case. Names compare on the first two over the whole name before the
// third decides, so "Abc" < "Äbd" and names equal but for case compare equal.
struct CharKey {
    int cls;
    char32_t primary;
    char32_t secondary;
};

// A letter's primary key is the case-folded first code point of its decomposition, so "Ä" (A plus
// diaeresis) keys as "a"; the secondary keeps the accent but not the case, so "ä" and "Ä" share
// it.
CharKey KeyOf(char32_t c) {
    const char32_t folded = QChar::toCaseFolded(c);
    if (QChar::isLetter(c)) {
        char32_t base = folded;
        const QString decomposition = QChar::decomposition(c);
        if (!decomposition.isEmpty()) base = QChar::toCaseFolded(static_cast<char32_t>(decomposition.at(0).unicode()));
        return {3, base, folded};
    }
    if (QChar::isDigit(c)) return {2, c, c};
    if (QChar::isSpace(c) || c < 32) return {0, c, c};
    return {1, folded, folded};
}

// The modification and initial-temperature entries are white with a clear brush; the others carry
// their own colour and brush; all but TDEP_STEEL keep the values "1".
std::vector<TRec> MakeReserved() {
    auto mod = [](const char* name) {
        TRec r;
        r.MatName = name;
        r.MyColor = kColorWhite;
        r.MyStyle = kStyleClear;
        return r;
    };
    auto plain = [](const char* name, int32_t color, uint8_t style) {
        TRec r;
        r.MatName = name;
        r.MyColor = color;
        r.MyStyle = style;
        return r;
    };
    std::vector<TRec> v = {
        mod("MOD: A Heat source - Constant"),
        mod("MOD: B Heat source - Function"),
        mod("MOD: C Area with given temp - Constant"),
        mod("MOD: D Area with given temp - Function"),
        mod("MOD: E Hole with air (no capacity)"),
        mod("MOD: F Hole with fluid (with capacity)"),
        mod("MOD: G Hole with air (radiation+vent.)"),
        mod("MOD: H Pipe (heat source) - Constant"),
        mod("MOD: I Pipe (heat source) - Function"),
        mod("MOD: J Pipe (given temp) - Constant"),
        mod("MOD: K Pipe (given temp) - Function"),
        mod("Initial temperature area"),
        plain("Frame cavity", kFrameCavityColor, kStyleSolid),
        plain("BITMAP", 128, kStyleDiagCross),
        plain("BITMAP_UNDERLAY", 15132360, kStyleSolid),
    };
    // Structural steel, EN 1993-1-2 at 20 °C: 53.3 W/(m·K), 7850 kg/m³ × 440 J/(kg·K).
    TRec steel = plain("TDEP_STEEL", kTDepSteelColor, kStyleSolid);
    steel.LxName = steel.LyName = "53.333";
    steel.CapName = "3.4";
    v.push_back(steel);
    return v;
}

}  // namespace

TRec ClearRecord() { return TRec{}; }

int CompareMaterialNames(const std::string& a, const std::string& b) {
    const std::u32string ua = QString::fromStdString(a).toStdU32String();
    const std::u32string ub = QString::fromStdString(b).toStdU32String();
    // The first pass decides on class and accent-free letter over the shared length, so "éa" sorts
    // before "eb" (a < b) although "é" follows "e" by code point.
    const std::size_t n = std::min(ua.size(), ub.size());
    for (std::size_t i = 0; i < n; ++i) {
        const CharKey ka = KeyOf(ua[i]), kb = KeyOf(ub[i]);
        if (ka.cls != kb.cls) return ka.cls < kb.cls ? -1 : 1;
        if (ka.primary != kb.primary) return ka.primary < kb.primary ? -1 : 1;
    }
    // A shorter name whose keys all matched sorts first, before case or accent count: "AB" before
    // "abc".
    if (ua.size() != ub.size()) return ua.size() < ub.size() ? -1 : 1;
    // Only names of equal length and equal primary keys reach this pass; "e" then sorts before
    // "é", while "Concrete" and "CONCRETE" fold alike and give 0.
    for (std::size_t i = 0; i < n; ++i) {
        const CharKey ka = KeyOf(ua[i]), kb = KeyOf(ub[i]);
        if (ka.secondary != kb.secondary) return ka.secondary < kb.secondary ? -1 : 1;
    }
    return 0;
}

bool MaterialValue(const std::string& text, double& value) {
    return ParseDouble(text, value) && std::isfinite(value);
}

int MaterialList::IndexOf(const std::string& name) const {
    int index = -1;
    return Find(name, index) ? index : -1;
}

bool MaterialList::Find(const std::string& name, int& index) const {
    // lower_bound needs entries_ sorted by CompareMaterialNames; it yields the first entry not
    // before `name`, which is either the equal name or the place to insert it.
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), name, [](const TRec& r, const std::string& n) {
        return CompareMaterialNames(r.MatName, n) < 0;
    });
    index = static_cast<int>(it - entries_.begin());
    return it != entries_.end() && CompareMaterialNames(it->MatName, name) == 0;
}

bool MaterialList::Add(TRec rec, int* index) {
    int at = 0;
    // A name equal under CompareMaterialNames, such as one differing only in case, is refused;
    // otherwise `at` is the position that keeps the list sorted.
    if (Find(rec.MatName, at)) return false;
    if (UpperCase(rec.MatName) == "FRAME CAVITY") rec.MyColor = kFrameCavityColor;
    entries_.insert(entries_.begin() + at, std::move(rec));
    if (index) *index = at;
    changed();
    return true;
}

bool MaterialList::Replace(int index, const TRec& rec, int* newIndex) {
    if (index < 0 || index >= count()) return false;
    const int other = IndexOf(rec.MatName);
    // The record may keep its own entry's name (other == index); a name held by another entry is
    // refused before anything is erased, so the Add below finds the name free and bumps the
    // generation.
    if (other >= 0 && other != index) return false;
    entries_.erase(entries_.begin() + index);
    Add(rec, newIndex);
    return true;
}

void MaterialList::Delete(int index) {
    // An index outside the list changes nothing and leaves the generation as it was.
    if (index < 0 || index >= count()) return;
    entries_.erase(entries_.begin() + index);
    changed();
}

void MaterialList::Clear() {
    entries_.clear();
    changed();
}

int MaterialList::AddBasic() {
    int added = 0;
    // A name already present, for example one a material file gave its own colour, keeps its entry
    // and is not counted.
    for (const TRec& r : ReservedMaterials())
        if (Add(r)) ++added;
    return added;
}

void MaterialList::Assign(std::vector<TRec> sortedUnique) {
    // Nothing is sorted or checked here; Find relies on the caller handing over entries in
    // CompareMaterialNames order with unique names.
    entries_ = std::move(sortedUnique);
    changed();
}

const std::vector<TRec>& ReservedMaterials() {
    // Built on the first call and shared afterwards.
    static const std::vector<TRec> reserved = MakeReserved();
    return reserved;
}

bool IsUnusedTreskMaterial(const std::string& name) {
    return name == "HEAT SOURCE (TRESK)" || name == "EMPTY BOX (TRESK)";
}

Materials& TheMaterials() {
    static Materials materials;
    return materials;
}

}  // namespace nodra
