/*
 * Maps points between model metres, a view plane and device pixels, and edits the view by
 * composing moves, rotations and zooms onto ViewMatrix. A model point is scaled by ModelScaleX/Y
 * (set by ResetView from the extents SetModelExtents stores), multiplied as a row vector by
 * ViewMatrix, then placed in the pixel area through the view window that SetViewWindow derives
 * from SetPixelArea's size. ResetView needs both set first: it divides by the extents and calls
 * SetViewWindow. The way back inverts the matrix, per point in ScreenToModel or once per frame in
 * PixelToModel. A pixel mapping that clamps sets ZoomLimitHit, and the next ZoomView consumes it.
 */
#include "results/PostView.h"

#include <algorithm>
#include <cmath>

namespace nodra {

namespace {

// Delphi-style rounding of device positions: to nearest, halves to even.
int RoundPixel(double v) { return static_cast<int>(std::nearbyint(v)); }

// Writes the mutable ZoomLimitHit through a const geometry, so drawing code that only reads the
// view can still report a clamp. Example: at 1e9 pixels per unit a point at view x 1 maps beyond
// 1e7, returns 1e7 and sets the flag.
double ClampPixel(const ViewGeometry& V, double p) {
    if (p > kPixelLimit) {
        V.ZoomLimitHit = true;
        return kPixelLimit;
    }
    if (p < -kPixelLimit) {
        V.ZoomLimitHit = true;
        return -kPixelLimit;
    }
    return p;
}

// The new transform multiplies on the right: [x y 1]·(M·t) = ([x y 1]·M)·t, so each operation acts
// on the view plane as already shown, after every earlier one.
void Compose(ViewGeometry& V, const Matrix3& t) { V.ViewMatrix = MatMul3(V.ViewMatrix, t); }

}  // namespace

Matrix3 IdentityMatrix3() { return Matrix3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

Matrix3 MatMul3(const Matrix3& a, const Matrix3& b) {
    const Matrix3 A = a, B = b;
    Matrix3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
    return c;
}

// Each step picks the largest entry among rows and columns not yet used, swaps its row onto the
// diagonal and eliminates that column from every other row; the recorded swaps are undone at the
// end.
Matrix3 InvertMatrix3(const Matrix3& input) {
    Matrix3 a = input;
    std::array<int, 3> indxr{}, indxc{}, used{};
    // The determinant is only tested for zero; it is kept in single precision and brought
    // back to 1 when it grows large so that it never overflows.
    float det = 1;
    for (int step = 0; step < 3; ++step) {
        // Starting below zero makes some entry win even when all remaining ones are zero; that
        // zero pivot then zeroes det and the input comes back.
        double big = -1;
        int irow = 0, icol = 0;
        for (int r = 0; r < 3; ++r) {
            if (used[r]) continue;
            for (int c = 0; c < 3; ++c) {
                if (used[c]) continue;
                if (std::fabs(a[r][c]) > big) {
                    big = std::fabs(a[r][c]);
                    irow = r;
                    icol = c;
                }
            }
        }
        used[icol] = 1;
        if (irow != icol) {
            std::swap(a[irow], a[icol]);
            det = -det;
        }
        indxr[step] = irow;
        indxc[step] = icol;
        const double pivot = a[icol][icol];
        det *= static_cast<float>(pivot);
        if (det > 1e30f) det = 1;
        if (det == 0) return input;
        // Setting the pivot slot to 1 before the row is divided leaves 1/pivot there, the
        // inverse's entry, so the inversion works in place.
        a[icol][icol] = 1;
        for (int c = 0; c < 3; ++c) a[icol][c] /= pivot;
        for (int r = 0; r < 3; ++r) {
            if (r == icol) continue;
            const double f = a[r][icol];
            // Zeroed first so that the row update leaves −f/pivot in this column, again the
            // inverse's entry.
            a[r][icol] = 0;
            for (int c = 0; c < 3; ++c) a[r][c] -= a[icol][c] * f;
        }
    }
    // Column swaps are undone in the reverse order of the steps that made them.
    for (int step = 2; step >= 0; --step) {
        if (indxr[step] == indxc[step]) continue;
        for (int r = 0; r < 3; ++r) std::swap(a[r][indxr[step]], a[r][indxc[step]]);
    }
    return a;
}

// Only the operations of this file compose onto the matrix, and none touches column 2, so m[2][2]
// stays 1 and the divide changes nothing.
ViewPoint ModelToView(const ViewGeometry& V, float x, float y) {
    const auto& m = V.ViewMatrix;
    const float xs = static_cast<float>(x * V.ModelScaleX);
    const float ys = static_cast<float>(y * V.ModelScaleY);
    return {static_cast<float>((xs * m[0][0] + ys * m[1][0] + m[2][0]) / m[2][2]),
            static_cast<float>((xs * m[0][1] + ys * m[1][1] + m[2][1]) / m[2][2])};
}

double ViewToPixelX(const ViewGeometry& V, double vx) { return ClampPixel(V, (vx - V.xmin) * V.PixPerUnitX + V.left); }

double ViewToPixelY(const ViewGeometry& V, double vy) { return ClampPixel(V, (vy - V.ymin) * V.PixPerUnitY + V.top); }

DevicePoint ViewToDevice(const ViewGeometry& V, double vx, double vy) {
    // ViewToPixelY counts up from the bottom; height minus it counts down. Example: height 600 and
    // 100 pixels up gives row 500. Rounding comes after the clamp.
    return {RoundPixel(ViewToPixelX(V, vx)), V.height - RoundPixel(ViewToPixelY(V, vy))};
}

DevicePoint ModelToPixel(const ViewGeometry& V, float x, float y) {
    const ViewPoint v = ModelToView(V, x, y);
    return ViewToDevice(V, v.x, v.y);
}

// Undoes ViewToDevice and ModelToView in reverse order: pixel to view window, view plane to scaled
// model through the inverse matrix, then the model scale.
ViewPoint ScreenToModel(const ViewGeometry& V, double X, double Y) {
    const double vx = (X - V.left) / V.PixPerUnitX + V.xmin;
    const double vy = (V.height - Y - V.top) / V.PixPerUnitY + V.ymin;
    const Matrix3 n = InvertMatrix3(V.ViewMatrix);
    const double x = (vx * n[0][0] + vy * n[1][0] + n[2][0]) / n[2][2];
    const double y = (vx * n[0][1] + vy * n[1][1] + n[2][1]) / n[2][2];
    return {static_cast<float>(x / V.ModelScaleX), static_cast<float>(y / V.ModelScaleY)};
}

// Folds the pixel-to-view step into the inverse matrix once, so a loop needs two multiply-adds per
// coordinate and no inversion per pixel; ky is negative because device rows grow downwards.
PixelToModelMap PixelToModel(const ViewGeometry& V) {
    const Matrix3 n = InvertMatrix3(V.ViewMatrix);
    // vx = X/ppx + (xmin − left/ppx); vy = −Y/ppy + ((height − top)/ppy + ymin).
    const double kx = 1 / V.PixPerUnitX, ox = V.xmin - V.left / V.PixPerUnitX;
    const double ky = -1 / V.PixPerUnitY, oy = (V.height - V.top) / V.PixPerUnitY + V.ymin;
    const double d = n[2][2];
    PixelToModelMap map;
    map.ax = kx * n[0][0] / d / V.ModelScaleX;
    map.bx = ky * n[1][0] / d / V.ModelScaleX;
    map.cx = (ox * n[0][0] + oy * n[1][0] + n[2][0]) / d / V.ModelScaleX;
    map.ay = kx * n[0][1] / d / V.ModelScaleY;
    map.by = ky * n[1][1] / d / V.ModelScaleY;
    map.cy = (ox * n[0][1] + oy * n[1][1] + n[2][1]) / d / V.ModelScaleY;
    return map;
}

void MoveView(ViewGeometry& V, double dx, double dy) {
    Matrix3 t = IdentityMatrix3();
    t[2][0] = dx;
    t[2][1] = dy;
    Compose(V, t);
}

void RotateView(ViewGeometry& V, double degrees) {
    const double a = degrees * M_PI / 180;
    Matrix3 t = IdentityMatrix3();
    t[0][0] = std::cos(a);
    t[0][1] = std::sin(a);
    t[1][0] = -std::sin(a);
    t[1][1] = std::cos(a);
    Compose(V, t);
    V.ViewRotated = true;
}

// Scales about the view plane's origin, not the window's centre, and scales the translation
// already in the matrix too. The flag is cleared whether or not it was set.
bool ZoomView(ViewGeometry& V, double sx, double sy) {
    Matrix3 t = IdentityMatrix3();
    const bool limit = V.ZoomLimitHit;
    // Past the limit any zoom request halves the scale, so the view comes back towards
    // coordinates the device can hold.
    t[0][0] = limit ? 0.5 : sx;
    t[1][1] = limit ? 0.5 : sy;
    Compose(V, t);
    V.ZoomLimitHit = false;
    return limit;
}

// Example: a model 2 × 1 m without MaximizeScale gets 2.2 in both directions, so after ResetView
// it spans 0 .. 0.91 by 0 .. 0.45; with MaximizeScale each direction spans 0 .. 1. The negated
// test also replaces NaN.
void SetModelExtents(ViewGeometry& V, double modelWidth, double modelHeight) {
    V.ModelExtentX = modelWidth;
    V.ModelExtentY = modelHeight;
    if (!V.MaximizeScale) {
        // One scale for both directions keeps the model's proportions.
        const double e = 1.1 * std::max(modelWidth, modelHeight);
        V.ModelExtentX = e;
        V.ModelExtentY = e;
    }
    // An empty model still maps somewhere.
    if (!(V.ModelExtentX > 0)) V.ModelExtentX = 1;
    if (!(V.ModelExtentY > 0)) V.ModelExtentY = 1;
}

void ResetView(ViewGeometry& V) {
    V.ViewMatrix = IdentityMatrix3();
    V.ModelScaleX = 1 / V.ModelExtentX;
    V.ModelScaleY = 1 / V.ModelExtentY;
    SetViewWindow(V);
}

// While printing, clientWidth and clientHeight keep the window's size, not the page's.
void SetPixelArea(ViewGeometry& V, int width, int height) {
    V.left = 0;
    V.top = 0;
    V.width = width;
    V.height = height;
    if (!V.PostPrinting) {
        V.clientWidth = width;
        V.clientHeight = height;
    }
}

void SetViewWindow(ViewGeometry& V) {
    if (V.width <= 0 || V.height <= 0) return;
    if (V.PostPrinting) {
        V.xmin = -0.9;
        V.ymin = -1.32;
        V.xmax = 0.9;
        V.ymax = 1.25;
    } else {
        // x spans 2 units, so a half height of height/width keeps pixels square.
        const float a = static_cast<float>(V.height * 2.0 / V.width / 2);
        if (a >= kMinViewHalfHeight) {
            V.xmin = -0.8;
            V.xmax = 1.2;
            V.ymin = -a - 0.03;
            V.ymax = a - 0.03;
        } else {
            // A field wider than high by more than 1/kMinViewHalfHeight (a tool panel over
            // it, a tiled or dragged window) keeps the height of the view plane that a fitted
            // model needs and widens around the middle of the usual x range instead: square
            // pixels, the whole model in sight.
            const double half = kMinViewHalfHeight / a;
            V.xmin = 0.2 - half;
            V.xmax = 0.2 + half;
            V.ymin = -kMinViewHalfHeight - 0.03;
            V.ymax = kMinViewHalfHeight - 0.03;
        }
    }
    V.PixPerUnitX = V.width / (V.xmax - V.xmin);
    V.PixPerUnitY = V.height / (V.ymax - V.ymin);
}

// Example: W 2, H 1 moves by −0.42, −0.22, and the zoom then scales that move to −0.504, −0.264.
// ZoomView's result is ignored: a pending limit makes it halve instead.
void FitView(ViewGeometry& V, double W, double H) {
    double dx = -0.42, dy = -0.44;
    if (W > 0 && H > 0) {
        dx = -0.42 * std::min(1.0, W / H);
        dy = -0.44 * std::min(1.0, H / W);
    }
    MoveView(V, dx, dy);
    ZoomView(V, 1.2, 1.2);
}

// Ends with the view origin at −0.6, −0.48 after the zoom, whatever the model's proportions.
void FrontView(ViewGeometry& V) {
    ResetView(V);
    MoveView(V, -0.5, -0.4);
    ZoomView(V, 1.2, 1.2);
}

}  // namespace nodra
