#pragma once
// The material list: every material a drawing object, a bitmap cell or the pick list can
// name, with its conductivities, heat capacity, colour and brush. One list serves the whole
// program (`TheMaterials().DataList`).
//
// DataList
//   Entries are `TRec` records kept sorted by name, and a name is unique in the list. Names
//   are compared by `CompareMaterialNames`: without regard to letter case (Concrete and
//   CONCRETE are the same material), blanks and punctuation before digits, digits before
//   letters — so a database list whose first name begins with "_" really starts with it.
//
// Indices
//   A material's index is its position (0-based) in the sorted list. An index held outside
//   the list (a drawing object's `MyIndex`, `CurrentMaterialIndex`, a bitmap cell) is valid
//   only until the list changes: every change bumps `Generation()` and calls the listeners of
//   `AddListener`, and a holder then finds its material again by name (`IndexOf`). −1 means
//   that the list has no such material. The pick list shows entry n as item n: there is one
//   index rule everywhere.
//
// Reserved names
//   `AddBasic` puts in the built-in entries that a material file need not hold (the
//   modification areas "MOD: A …" to "MOD: K …", "Initial temperature area", "Frame cavity",
//   "BITMAP", "BITMAP_UNDERLAY", "TDEP_STEEL"), each only when the list lacks the name, so a
//   file may give them colours of its own. Whatever a file says, an entry named "frame
//   cavity" (any case) takes the colour 15790319 when it enters the list.
//
// Values are kept as the texts the file holds (W/(m·K) and MJ/(m³·K), "." as decimal point);
// `MaterialValue` parses one when a conversion needs the number. Names are UTF-8 in memory
// and Windows-1252 in the file, at most 50 characters.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nodra {

struct Problem;

// Field widths of a material record (characters of the file's single-byte code page).
inline constexpr int kMatNameMax = 50;
inline constexpr int kMatValueMax = 10;

// Brush styles of `MyStyle`.
enum MaterialStyle : uint8_t {
    kStyleSolid = 0,
    kStyleClear = 1,
    kStyleHorizontal = 2,
    kStyleVertical = 3,
    kStyleFDiagonal = 4,
    kStyleBDiagonal = 5,
    kStyleCross = 6,
    kStyleDiagCross = 7,
};

// Colours are R + 256·G + 65536·B.
inline constexpr int32_t kColorWhite = 16777215;
inline constexpr int32_t kColorBlue = 16711680;
inline constexpr int32_t kColorYellow = 65535;
inline constexpr int32_t kFrameCavityColor = 15790319;
inline constexpr int32_t kTDepSteelColor = 12632256;

// One material.
struct TRec {
    std::string MatName;
    std::string LxName = "1";   // conductivity in x, W/(m·K)
    std::string LyName = "1";   // conductivity in y, W/(m·K)
    std::string CapName = "1";  // volumetric heat capacity, MJ/(m³·K)
    int32_t MyColor = kColorBlue;
    uint8_t MyStyle = kStyleSolid;

    bool operator==(const TRec&) const = default;
};

// The record of a new material in the editor: empty name, values "1", blue, solid.
TRec ClearRecord();

// < 0, 0 or > 0 as `a` sorts before, equal to or after `b` in the material list.
int CompareMaterialNames(const std::string& a, const std::string& b);

// A record's value text as a number; false when it is not a number with "." as decimal
// point or not finite.
bool MaterialValue(const std::string& text, double& value);

class MaterialList {
public:
    int count() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    const TRec& at(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    const std::vector<TRec>& entries() const { return entries_; }

    // The index of `name`, or −1.
    int IndexOf(const std::string& name) const;
    // The sorted search: true with the entry's index when present, false with the position
    // where the name would stand.
    bool Find(const std::string& name, int& index) const;

    // Adds a record unless its name is present (false then). Returns the new entry's index
    // through `index` when given.
    bool Add(TRec rec, int* index = nullptr);
    // Replaces entry `index` by `rec` (the record may carry a new name); false and nothing
    // changed when the new name belongs to another entry.
    bool Replace(int index, const TRec& rec, int* newIndex = nullptr);
    void Delete(int index);
    void Clear();
    // The built-in entries, each only when missing; the number added.
    int AddBasic();
    // Everything at once (a read file replaces the list in one step).
    void Assign(std::vector<TRec> sortedUnique);

    // Bumped by every change: a held index from an older generation must be renewed.
    uint64_t Generation() const { return generation_; }

private:
    void changed() { ++generation_; }
    std::vector<TRec> entries_;
    uint64_t generation_ = 0;
};

// The reserved entries in the order `AddBasic` adds them.
const std::vector<TRec>& ReservedMaterials();

// Whether a name is one of the sibling product's materials that this program does not use.
bool IsUnusedTreskMaterial(const std::string& name);

// The material list of the program and what goes with it.
struct Materials {
    MaterialList DataList;
    // The default material file's name (without folder): "DEFAULT.MTL" unless
    // "Default_MTL_Filename.txt" in the data folder names another.
    std::string DefaultMtlName = "DEFAULT.MTL";
    // The material file the list was last read from or saved to (empty when the list was
    // made without one): the file a Save writes, and one that must not be replaced by other
    // output while the list stands for it.
    std::string ReadFrom;
    // The material of the bitmap editor's pen (a DataList index, −1 none); a new polygon
    // takes it too.
    int32_t CurrentMaterialIndex = 0;
    // The pick list's selected entry (a DataList index, −1 none): the material of a new
    // rectangle. Unlike the pen it may be a modification, an initial-temperature area or
    // BITMAP, which only rectangles can stand for.
    int32_t PickedIndex = 0;
    // What the last read found: names not entered because they were present, and the
    // number entered.
    std::vector<std::string> LastDuplicates;
    int LastAdded = 0;

    // Called after every change of the list that holders of indices must follow (a read, a
    // merge, an edit in the editor, temperature-dependent materials added). A holder that
    // goes away first removes its listener by the number AddListener gave.
    int AddListener(std::function<void()> listener) {
        listeners_.emplace_back(++lastListener_, std::move(listener));
        return lastListener_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void NotifyChanged() const {
        const auto listeners = listeners_;  // a listener may add or remove listeners
        for (const auto& l : listeners) l.second();
    }

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int lastListener_ = 0;
};

// The program's material list.
Materials& TheMaterials();

}  // namespace nodra
