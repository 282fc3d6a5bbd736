#pragma once
// The arithmetic of the image editor's view: zoom steps, fitting, the scroll ranges and the
// mapping between control and picture coordinates. Scale is the zoom in percent.

#include <QPoint>
#include <array>

namespace nodra {

inline constexpr int kMinScale = 1;
inline constexpr int kMaxScale = 32000;
inline constexpr std::array<int, 24> kZoomSteps = {10,  15,  25,  50,  60,  70,  80,  90,  100, 110, 120,  130,
                                                    140, 150, 200, 250, 300, 400, 500, 600, 800, 1000, 1600, 3200};

// Values ≤ 0 become 1, values above 32000 become 32000.
int ClampScale(int scale);
// The smallest step above `scale` (the largest below it); `scale` itself past the ends.
int ZoomInScale(int scale);
int ZoomOutScale(int scale);
// The scale that shows the whole picture in the client area: by the width when the
// picture's width/height ratio exceeds the client's, else by the height. `current` when the
// picture or the client area has no size (nothing to fit).
int FitToClientScale(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight, int current);

// Control point → picture point: (p + scroll)·100 div scale (truncating towards zero).
QPoint AbsolutePosition(QPoint control, QPoint scroll, int scale);
// Picture point → control point: p·scale div 100 − scroll.
QPoint RelativePosition(QPoint picture, QPoint scroll, int scale);

// The scroll range of one direction: the zoomed picture size when it exceeds the client
// size, else 0.
int ScrollRange(int pictureSize, int scale, int clientSize);

}  // namespace nodra
