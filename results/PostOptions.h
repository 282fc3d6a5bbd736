#pragma once
// The rules of the post-processor's option dialogs (scale, materials, isotherms, print):
// what they accept, what they refuse with which message, and how an accepted dialog changes
// the post-processor's state. The windows only bind their controls to these.

#include <string>

namespace nodra {

struct Problem;
struct PostState;

inline constexpr const char* kMaxAboveMin = "Max must be larger than min!";
inline constexpr const char* kStepAboveZero = "Temperature step be larger than zero!";
inline constexpr const char* kMinEqualsMax = "Temperature scale: Min is equal to max. Max will now be adjusted to min+1.";

// The scale window's fields.
struct ScaleFields {
    double min = 0, max = 20;
    int bands = 21;
    bool showScale = true;
    int lightness = 50, saturation = 100, numColors = 254;
    bool grayScale = false, invertGray = false;
};
// The fields for the current mode (T range with "T" down, else |q|).
ScaleFields ScaleFieldsOf(const PostState& S);
// An empty text when the fields may be applied; otherwise the message, with `f` corrected
// as the window corrects it (a maximum not above the minimum becomes minimum + 1).
std::string CheckScaleFields(ScaleFields& f);
// Applies accepted fields; returns true when the background must turn white (grey palette on
// a coloured background).
bool ApplyScaleFields(PostState& S, const ScaleFields& f);

struct IsoFields {
    double min = 0, max = 20, step = 2;
    int labelSpacing = 100, pixStep = 5;
    bool automatic = true;
};
IsoFields IsoFieldsOf(Problem& P, PostState& S);
std::string CheckIsoFields(const IsoFields& f);
void ApplyIsoFields(Problem& P, PostState& S, const IsoFields& f);
// "Range current temp.": the coldest and warmest inside cell; `message` set when they are
// equal (the maximum then becomes minimum + 1).
void RangeCurrentTemp(const Problem& P, double& min, double& max, std::string& message);

// "Thin", "Medium", "Thick": 1, 3, 7 pixels.
int PrintPenWidth(int choice);

// The title of a print job: "Post-processor - NAME.DAT ".
std::string PrintJobTitle(const Problem& P);

}  // namespace nodra
