#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "results/PostView.h"

using namespace nodra;

namespace {

ViewGeometry ScreenView(int w, int h, double modelW = 2, double modelH = 1) {
    ViewGeometry V;
    SetPixelArea(V, w, h);
    SetModelExtents(V, modelW, modelH);
    ResetView(V);
    return V;
}

}  // namespace

TEST(PostView, ClientAspectGivesTheVerticalViewWindow) {
    struct Case {
        int w, h;
        double xmin, xmax, ymin, ymax;
    };
    // a = height/width: ymin = −a − 0.03, ymax = a − 0.03 and x −0.8 .. 1.2 while a ≥ 0.8;
    // a wider field keeps y −0.83 .. 0.77 and shows x 0.2 ± 0.8/a (square pixels): 800 × 400
    // gives a = 0.5 and x −1.4 .. 1.8; 1000 × 200 gives a = 0.2 and x −3.8 .. 4.2.
    const Case cases[] = {{400, 400, -0.8, 1.2, -1.03, 0.97},  {300, 600, -0.8, 1.2, -2.03, 1.97},
                          {1000, 800, -0.8, 1.2, -0.83, 0.77}, {800, 400, -1.4, 1.8, -0.83, 0.77},
                          {1000, 200, -3.8, 4.2, -0.83, 0.77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const ViewGeometry V = ScreenView(c.w, c.h);
        EXPECT_NEAR(V.ymin, c.ymin, 1e-6);
        EXPECT_NEAR(V.ymax, c.ymax, 1e-6);
        EXPECT_NEAR(V.xmin, c.xmin, 1e-6);
        EXPECT_NEAR(V.xmax, c.xmax, 1e-6);
        EXPECT_NEAR(V.PixPerUnitX, c.w / (c.xmax - c.xmin), 1e-3);
        EXPECT_NEAR(V.PixPerUnitY, c.h / (c.ymax - c.ymin), 1e-3);
    }
}

// Restore (a new view and its fit) shows the whole model in any field: low and wide under a
// tool panel, tall and narrow in a small window, for sections wide, tall and square. Every
// corner of the model rectangle lies at least 10 pixels inside the client area (a field is
// at least 120 pixels high), with room for the boundary numbers beside the edges.
TEST(PostView, FittedModelLiesInsideEveryField) {
    const std::pair<int, int> clients[] = {{608, 210}, {608, 560}, {850, 180}, {420, 300}, {300, 600},
                                           {1000, 120}, {760, 430}};
    const std::pair<double, double> models[] = {{1.5, 1.5}, {0.3, 1.0}, {2.0, 1.0}, {3.0, 0.2}, {0.05, 1.2}};
    for (const auto& [w, h] : clients)
        for (const auto& [mw, mh] : models) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " model " + std::to_string(mw) + " x " +
                         std::to_string(mh));
            ViewGeometry V = ScreenView(w, h, mw, mh);
            FitView(V, mw, mh);
            for (const auto& [x, y] : {std::pair{0.0, 0.0}, {mw, 0.0}, {0.0, mh}, {mw, mh}}) {
                const DevicePoint p = ModelToPixel(V, static_cast<float>(x), static_cast<float>(y));
                EXPECT_GE(p.X, 10);
                EXPECT_LE(p.X, w - 11);
                EXPECT_GE(p.Y, 10);
                EXPECT_LE(p.Y, h - 11);
            }
        }
}

TEST(PostView, ZeroSizeClientLeavesTheViewAsItWas) {
    ViewGeometry V = ScreenView(800, 400);
    const ViewGeometry before = V;
    for (const auto& size : {std::pair{0, 400}, std::pair{800, 0}, std::pair{0, 0}}) {
        SetPixelArea(V, size.first, size.second);
        SetViewWindow(V);
        EXPECT_EQ(V.ymin, before.ymin);
        EXPECT_EQ(V.ymax, before.ymax);
        EXPECT_EQ(V.PixPerUnitX, before.PixPerUnitX);
        EXPECT_EQ(V.PixPerUnitY, before.PixPerUnitY);
        EXPECT_TRUE(std::isfinite(V.PixPerUnitX) && std::isfinite(V.PixPerUnitY));
    }
}

TEST(PostView, PrintWindowIsPageShaped) {
    ViewGeometry V;
    V.PostPrinting = true;
    SetPixelArea(V, 4000, 6000);
    SetViewWindow(V);
    EXPECT_DOUBLE_EQ(V.xmin, -0.9);
    EXPECT_DOUBLE_EQ(V.ymin, -1.32);
    EXPECT_DOUBLE_EQ(V.xmax, 0.9);
    EXPECT_DOUBLE_EQ(V.ymax, 1.25);
    EXPECT_NEAR(V.PixPerUnitX, 4000 / 1.8, 1e-9);
}

TEST(PostView, RotationByNinetyDegreesTurnsXIntoY) {
    ViewGeometry V;
    V.ModelScaleX = V.ModelScaleY = 1;
    RotateView(V, 90);
    const ViewPoint p = ModelToView(V, 1, 0);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
    EXPECT_TRUE(V.ViewRotated);
}

TEST(PostView, InverseTimesMatrixIsIdentity) {
    // A hand-checked case: diag(2, 4, 1) with translation (1, 2) has inverse diag(1/2, 1/4, 1)
    // with translation (−1/2, −1/2).
    const Matrix3 m{{{2, 0, 0}, {0, 4, 0}, {1, 2, 1}}};
    const Matrix3 n = InvertMatrix3(m);
    EXPECT_NEAR(n[0][0], 0.5, 1e-12);
    EXPECT_NEAR(n[1][1], 0.25, 1e-12);
    EXPECT_NEAR(n[2][0], -0.5, 1e-12);
    EXPECT_NEAR(n[2][1], -0.5, 1e-12);
    // Random matrices with pivots off the diagonal (row exchanges).
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-3, 3);
    for (int k = 0; k < 50; ++k) {
        Matrix3 a;
        for (auto& row : a)
            for (double& e : row) e = u(rng);
        a[0][0] = 0.01 * u(rng);  // a small first pivot forces an exchange
        const Matrix3 p = MatMul3(a, InvertMatrix3(a));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(p[i][j], i == j ? 1 : 0, 1e-9) << k;
    }
    // A singular matrix comes back unchanged.
    const Matrix3 s{{{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}};
    EXPECT_EQ(InvertMatrix3(s), s);
}

TEST(PostView, ScreenToModelUndoesModelToPixelForAnyView) {
    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> move(-0.5, 0.5), angle(-180, 180), zoom(0.5, 3), frac(0, 1);
    for (int view = 0; view < 40; ++view) {
        ViewGeometry V = ScreenView(640 + view * 10, 480, 3.0, 1.5);
        FitView(V, 3.0, 1.5);
        for (int op = 0; op < 6; ++op) {
            switch (op % 3) {
                case 0: MoveView(V, move(rng), move(rng)); break;
                case 1: RotateView(V, angle(rng)); break;
                default: ZoomView(V, zoom(rng), zoom(rng)); break;
            }
        }
        for (int k = 0; k < 20; ++k) {
            const float x = static_cast<float>(3.0 * frac(rng)), y = static_cast<float>(1.5 * frac(rng));
            const DevicePoint d = ModelToPixel(V, x, y);
            if (V.ZoomLimitHit) continue;
            const ViewPoint back = ScreenToModel(V, d.X, d.Y);
            // The size of one pixel in model metres here.
            const ViewPoint px = ScreenToModel(V, d.X + 1, d.Y), py = ScreenToModel(V, d.X, d.Y + 1);
            const double pixel = std::max(std::hypot(px.x - back.x, px.y - back.y), std::hypot(py.x - back.x, py.y - back.y));
            EXPECT_LE(std::hypot(back.x - x, back.y - y), pixel) << "view " << view << " point " << k;
        }
    }
}

TEST(PostView, PixelToModelMapAgreesWithScreenToModel) {
    ViewGeometry V = ScreenView(500, 300, 1, 1);
    FitView(V, 1, 1);
    RotateView(V, 33);
    ZoomView(V, 1.7, 0.8);
    MoveView(V, 0.1, -0.2);
    const PixelToModelMap m = PixelToModel(V);
    for (int X : {0, 17, 250, 499})
        for (int Y : {0, 99, 299}) {
            const ViewPoint p = ScreenToModel(V, X, Y);
            EXPECT_NEAR(m.ax * X + m.bx * Y + m.cx, p.x, 1e-5);
            EXPECT_NEAR(m.ay * X + m.by * Y + m.cy, p.y, 1e-5);
        }
}

TEST(PostView, ZoomLimitHalvesTheScaleOnceAndIsReportedOnce) {
    ViewGeometry V = ScreenView(400, 400);
    // 20 zooms by 10 put the model corner far beyond ten million pixels.
    for (int k = 0; k < 8; ++k) EXPECT_FALSE(ZoomView(V, 10, 10));
    ModelToPixel(V, 2, 1);
    ASSERT_TRUE(V.ZoomLimitHit);
    const double scale = V.ViewMatrix[0][0];
    EXPECT_TRUE(ZoomView(V, 1.1, 1.1));  // a zoom in is refused ...
    EXPECT_DOUBLE_EQ(V.ViewMatrix[0][0], scale * 0.5);  // ... and the scale halved instead
    EXPECT_FALSE(V.ZoomLimitHit);
    EXPECT_FALSE(ZoomView(V, 0.9, 0.9));  // the next zoom acts again, without a message
    EXPECT_DOUBLE_EQ(V.ViewMatrix[0][0], scale * 0.5 * 0.9);
    // Clamped coordinates.
    const DevicePoint d = ModelToPixel(V, 2, 1);
    EXPECT_LE(std::abs(d.X), 10000000);
}

TEST(PostView, MaximizeScaleFillsTheViewInBothDirections) {
    ViewGeometry V;
    SetModelExtents(V, 2, 1);
    EXPECT_DOUBLE_EQ(V.ModelExtentX, 2.2);
    EXPECT_DOUBLE_EQ(V.ModelExtentY, 2.2);
    V.MaximizeScale = true;
    SetModelExtents(V, 2, 1);
    SetPixelArea(V, 400, 400);
    ResetView(V);
    const ViewPoint corner = ModelToView(V, 2, 1);
    EXPECT_FLOAT_EQ(corner.x, 1);
    EXPECT_FLOAT_EQ(corner.y, 1);
}

TEST(PostView, FitViewMovesByTheModelProportionsThenZooms) {
    struct Case {
        double w, h, dx, dy;
    };
    const Case cases[] = {{2, 1, -0.42, -0.22}, {1, 2, -0.21, -0.44}, {1, 1, -0.42, -0.44}, {0, 1, -0.42, -0.44}};
    for (const Case& c : cases) {
        ViewGeometry V = ScreenView(400, 300, c.w, c.h);
        FitView(V, c.w, c.h);
        // [x y 1]·T(dx, dy)·S(1.2): the translation is scaled with the zoom.
        EXPECT_NEAR(V.ViewMatrix[2][0], c.dx * 1.2, 1e-12);
        EXPECT_NEAR(V.ViewMatrix[2][1], c.dy * 1.2, 1e-12);
        EXPECT_NEAR(V.ViewMatrix[0][0], 1.2, 1e-12);
    }
}
