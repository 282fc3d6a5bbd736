#pragma once
// The size dialog's rules: sizes from 1 to 9999 and the height (width) that keeps the
// proportions of the size the dialog opened with.

namespace nodra {

inline constexpr int kMinImageSide = 1;
inline constexpr int kMaxImageSide = 9999;

// width·oldH div oldW; `height` unchanged when the old width is 0.
inline int ProportionalHeight(int width, int oldW, int oldH, int height) {
    return oldW > 0 ? static_cast<int>(static_cast<long long>(width) * oldH / oldW) : height;
}
inline int ProportionalWidth(int height, int oldW, int oldH, int width) {
    return oldH > 0 ? static_cast<int>(static_cast<long long>(height) * oldW / oldH) : width;
}

// Alignments of an alignment button's tag: horizontal tag & 3, vertical tag >> 2.
inline int HorizontalAlignmentOfTag(int tag) { return tag & 3; }
inline int VerticalAlignmentOfTag(int tag) { return tag >> 2; }

}  // namespace nodra
