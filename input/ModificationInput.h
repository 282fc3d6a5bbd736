#pragma once
// The modification types A to K as the type window edits them, the data each kind takes in
// its dialog (labels, units, ranges), the type count, and applying the type and area tables.

#include <string>

namespace nodra {

struct Problem;
struct ModTypeRec;

inline constexpr int kNumModKinds = 11;
// The names of the type column, index 0 ('A') to 10 ('K').
extern const char* const kModTypeNames[kNumModKinds];

// What the data cell of a kind opens.
enum class ModDialog { None, OneValue, ThreeValues, Radiation };

struct ModValueSpec {
    int label;         // message-table index of the label
    const char* unit;
    float lo, hi;
};

struct ModKindInfo {
    char letter;
    unsigned char kind;  // ModKind
    bool constant;       // G: unless its ventilation temperature follows a function
    ModDialog dialog;
    int caption;         // message-table index of the dialog's caption (0 none)
    ModValueSpec values[3];
};

const ModKindInfo& ModKindOf(int typeindex);
int ModTypeIndexOfLetter(char letter);

// The value fields of a type that its one- or three-value dialog edits (nullptr beyond them).
float* ModValueField(ModTypeRec& t, int typeindex, int n);

// funcindex, typeindex, kind and isconst of every type from its letter and function number.
void LoadModTypes(Problem& P);
// letter, kind and isconst of a type from its typeindex.
void ApplyModTypeIndex(ModTypeRec& t);

// The first value of a constant type that its dialog would not take, as "<label> of <value>
// (must be from <lo> to <hi>)"; "" when every value is within its range. The kind is that of the
// type's letter. A type whose kind was changed in the table keeps the values of its former kind
// until its dialog is opened: a heat flow of -500 W/m becomes a fluid's surface coefficient.
std::string ModTypeValueFault(const ModTypeRec& t);

// The highest type number a modification area uses.
int HighestModTypeInUse(const Problem& P);
// The count field of the type window: 0 or less becomes 1; below the highest type in use the
// count becomes that type and `label` says "Type #<m> is currently in use"; above 11 the box
// "Max number of types is 11" and the count stays. Returns the new count.
int ModTypeCountChange(Problem& P, int value, std::string& label);

// The type window's update: function numbers and letters from the table, the model rebuilt;
// announces the change.
void ApplyModTypes(Problem& P);
// The area window's check and update: type numbers from the table, ValidateModAreas, the
// model rebuilt; false (nothing rebuilt) when an area is not valid.
bool ValidateAreas(Problem& P);
bool ApplyModAreas(Problem& P);

// The radiation dialog's fields and their ranges.
struct RadiationSpec {
    int label;
    const char* unit;
    double lo, hi;
};
inline constexpr RadiationSpec kRadGas{190, "[kJ/(m³·K)]", 1e-4, 1e20};
inline constexpr RadiationSpec kRadVentRate{191, "[h^-1]", 0, 1e20};
inline constexpr RadiationSpec kRadEmissivity{193, "[-]", 0.01, 0.999};  // 193 .. 196, lower, right, upper, left
inline constexpr RadiationSpec kRadConvection{197, "[W/(m²·K)]", 0.01, 1e20};  // 197 .. 200
inline constexpr RadiationSpec kRadReference{201, "°C", -250, 1e20};
inline constexpr double kRadVentTempLimit = 1e20;
inline constexpr double kRadPointLimit = 1e8;  // x and y of the ventilation point, m
inline constexpr int kRadMaxOrder = 10;

}  // namespace nodra
