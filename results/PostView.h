#pragma once
// The post-processor's view: model coordinates (metres, y up), a normalised view plane that
// the user moves, rotates and zooms through one 3 × 3 matrix, and device pixels (the window's
// client area, or the printer page while printing, y down).
//
// Points are row vectors: [x y 1] · M, so m[2][0] and m[2][1] hold the translation and m[2][2]
// is a homogeneous divisor that every mapping divides by.

#include <array>

namespace nodra {

using Matrix3 = std::array<std::array<double, 3>, 3>;

// Device coordinates are clamped to ±this many pixels; a clamp marks the zoom limit.
inline constexpr double kPixelLimit = 10000000.0;

// The least half height of the screen's view window, in view units. A fitted model (FitView)
// spans y −0.528 .. +0.563 of the view plane; the window shows at least −0.83 .. +0.77, so
// that a field much wider than high (a tool panel above it) holds the whole model and, in a
// field of 120 pixels, a line of text above and below it (the boundary numbers).
inline constexpr double kMinViewHalfHeight = 0.8;

struct ViewGeometry {
    Matrix3 ViewMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // ViewWindow: the part of the view plane the pixel area shows.
    double xmin = -0.8, ymin = -1.03, xmax = 1.2, ymax = 0.97;
    double PixPerUnitX = 1, PixPerUnitY = 1;
    // PixelArea: left and top stay 0.
    int left = 0, top = 0, height = 0, width = 0;
    // The client area the view was last shown in (the pixel area off the printer): a page
    // keeps the window's arrow spacing.
    int clientWidth = 0, clientHeight = 0;
    double ModelExtentX = 1, ModelExtentY = 1, ModelScaleX = 1, ModelScaleY = 1;
    // Set by a pixel mapping that had to clamp; consumed by the next ZoomView.
    mutable bool ZoomLimitHit = false;
    bool ViewRotated = false;
    bool PostPrinting = false;
    // "Maximize scale &5": x and y scaled apart so the model fills the view.
    bool MaximizeScale = false;
};

struct ViewPoint {
    float x = 0, y = 0;
};
struct DevicePoint {
    int X = 0, Y = 0;
};

Matrix3 IdentityMatrix3();
// C = A × B, from copies (the result may be either operand).
Matrix3 MatMul3(const Matrix3& a, const Matrix3& b);
// Gauss-Jordan with full pivoting; a singular matrix is returned unchanged.
Matrix3 InvertMatrix3(const Matrix3& a);

ViewPoint ModelToView(const ViewGeometry& V, float x, float y);
double ViewToPixelX(const ViewGeometry& V, double vx);
double ViewToPixelY(const ViewGeometry& V, double vy);
DevicePoint ViewToDevice(const ViewGeometry& V, double vx, double vy);
DevicePoint ModelToPixel(const ViewGeometry& V, float x, float y);
// Device pixel → model metres (single precision), through a fresh inverse of the matrix.
ViewPoint ScreenToModel(const ViewGeometry& V, double X, double Y);

// The affine map pixel → model that ScreenToModel applies, for loops over many pixels:
// x = ax·X + bx·Y + cx, y = ay·X + by·Y + cy.
struct PixelToModelMap {
    double ax = 0, bx = 0, cx = 0, ay = 0, by = 0, cy = 0;
};
PixelToModelMap PixelToModel(const ViewGeometry& V);

void MoveView(ViewGeometry& V, double dx, double dy);
void RotateView(ViewGeometry& V, double degrees);
// Zooms by sx, sy. When a drawing hit the zoom limit since the last zoom, the factors are
// ignored and the scale is halved instead; returns true then, and the caller shows
// "Zoom limit reached!".
bool ZoomView(ViewGeometry& V, double sx, double sy);

void SetModelExtents(ViewGeometry& V, double modelWidth, double modelHeight);
void ResetView(ViewGeometry& V);
// The pixel area: the printer page while printing, otherwise the client area.
void SetPixelArea(ViewGeometry& V, int width, int height);
// The view window for the current pixel area; a pixel area without width or height (a
// minimised window) leaves the view as it was. On screen x spans −0.8 .. 1.2 and y the
// client's proportion of that around −0.03; a field wider than 1/kMinViewHalfHeight of its
// height shows y −0.83 .. 0.77 and as much x as its proportion gives, around 0.2.
void SetViewWindow(ViewGeometry& V);
void FitView(ViewGeometry& V, double modelWidth, double modelHeight);
void FrontView(ViewGeometry& V);

inline constexpr const char* kZoomLimitText = "Zoom limit reached!", *kZoomLimitCaption = "INFO";

}  // namespace nodra
