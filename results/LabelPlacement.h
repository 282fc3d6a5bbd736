#pragma once
// Texts placed so that none covers another or a box that must stay readable (the legend on a
// page): each text takes the first of its candidate places that is clear, or is left out.

#include <vector>

namespace nodra {

// A text's box in device pixels; right and bottom are outside it.
struct TextBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

bool BoxesOverlap(const TextBox& a, const TextBox& b);
// The room two texts keep between them so that they read as two: a quarter of the text's
// height, at least two pixels ("4" and "12" side by side must not read as "412").
int TextGap(const TextBox& box);

class LabelPlacer {
public:
    // Texts stand wholly inside `area` and cover none of `keepOut`.
    LabelPlacer(const TextBox& area, std::vector<TextBox> keepOut);

    // Whether `box` lies inside the area, clear of every kept box and a gap away from every
    // placed text.
    bool clear(const TextBox& box) const;
    // Places `box` when it is clear.
    bool take(const TextBox& box);
    const std::vector<TextBox>& placed() const { return placed_; }

private:
    TextBox area_;
    std::vector<TextBox> keepOut_, placed_;
};

}  // namespace nodra
