/*
 * Keeps placed text boxes apart: a candidate is accepted only if it lies inside the area, misses
 * every keep-out box and stays a gap away from each text already placed, and take records it.
 */
#include "results/LabelPlacement.h"

#include <algorithm>
#include <utility>

namespace nodra {

bool BoxesOverlap(const TextBox& a, const TextBox& b) {
    // Right and bottom are exclusive, so boxes that only touch, as with a.right == b.left == 10,
    // do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int TextGap(const TextBox& box) { return std::max(2, (box.bottom - box.top) / 4); }

LabelPlacer::LabelPlacer(const TextBox& area, std::vector<TextBox> keepOut)
    : area_(area), keepOut_(std::move(keepOut)) {}

bool LabelPlacer::clear(const TextBox& box) const {
    if (box.left < area_.left || box.top < area_.top || box.right > area_.right || box.bottom > area_.bottom)
        return false;
    for (const TextBox& k : keepOut_)
        if (BoxesOverlap(box, k)) return false;
    const int g = TextGap(box);
    // Only placed texts are kept a gap away, measured by the candidate's height; keep-out boxes
    // are tested without any gap.
    const TextBox roomy{box.left - g, box.top - g, box.right + g, box.bottom + g};
    for (const TextBox& p : placed_)
        if (BoxesOverlap(roomy, p)) return false;
    return true;
}

bool LabelPlacer::take(const TextBox& box) {
    if (!clear(box)) return false;
    placed_.push_back(box);
    return true;
}

}  // namespace nodra
