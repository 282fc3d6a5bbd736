#include "core/PointQuery.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Problem.h"

namespace nodra {

namespace {

constexpr int kMaxBisectionSteps = 1000;

// The cell of one direction that holds coordinate x: the guess first, then a bisection.
int FindIndex(int guess, float x, int n, const std::vector<double>& c, const std::vector<double>& w) {
    if (n < 1) return 1;
    int k = std::clamp(guess, 1, n);
    const double xd = x;
    if (c[k] - w[k] / 2 <= xd && xd <= c[k] + w[k] / 2) return k;

    int lo = 1, hi = n;
    k = std::max(1, static_cast<int>(std::nearbyint(n / 2.0 + 0.1)));
    for (int step = 0; step < kMaxBisectionSteps; ++step) {
        if (xd > c[k]) {
            if (xd <= c[k] + w[k] / 2 || k == n) return k;
            lo = k;
            k = std::min(n, static_cast<int>((lo + hi + 1.1) / 2));
        } else {
            // The small factor lets a point on the lower border of the cell (in single
            // precision) stay in it.
            if (xd * 1.0000001 >= c[k] - w[k] / 2 || k == 1) return k;
            hi = k;
            k = std::max(1, static_cast<int>((lo + hi + 0.1) / 2));
        }
    }
    return k;
}

bool FirstOrLast(const Problem& P, int i, int j) {
    return i == 1 || i == P.NumCellsX || j == 1 || j == P.NumCellsY;
}

}  // namespace

void FindCell(const Problem& P, int& i, int& j, float x, float y) {
    i = FindIndex(i, x, P.NumCellsX, P.CellXc, P.CellDX);
    j = FindIndex(j, y, P.NumCellsY, P.CellYc, P.CellDY);
}

void AdvanceCell(const Problem& P, int& i, int& j, float x, float y) {
    if (i < 1) {
        i = 1;
        j = 1;
    }
    if (j < 1) j = 1;
    i = std::min(i, std::max(P.NumCellsX, 1));
    j = std::min(j, std::max(P.NumCellsY, 1));
    while (P.CellXc[i] + P.CellDX[i] / 2 <= x && i < P.NumCellsX) {
        ++i;
        j = 1;
    }
    while (P.CellYc[j] + P.CellDY[j] / 2 <= y && j < P.NumCellsY) ++j;
}

PointValue TempAtPoint(const Problem& P, int i, int j, float x, float y) {
    PointValue r;
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    if (i < 1 || i > nx || j < 1 || j > ny) return r;
    if (x < 0 || x > P.CellXc[nx] + P.CellDX[nx] / 2 || y < 0 || y > P.CellYc[ny] + P.CellDY[ny] / 2 ||
        P.CellCode(i, j) == 0)
        return r;
    r.status = 1;

    const double xc = P.CellXc[i], yc = P.CellYc[j], dx = P.CellDX[i], dy = P.CellDY[j];
    // Face flows (W/m) interpolated linearly across the cell, per metre of face (W/m²).
    const double fl = P.FlowX(i - 1, j), fr = P.FlowX(i, j);
    const double fb = P.FlowY(i, j - 1), ft = P.FlowY(i, j);
    const double qx = (fl + (fr - fl) * (x - xc + dx / 2) / dx) / dy;
    const double qy = (fb + (ft - fb) * (y - yc + dy / 2) / dy) / dx;
    r.qx = static_cast<float>(qx);
    r.qy = static_cast<float>(qy);

    if (FirstOrLast(P, i, j)) r.status = 2;
    for (int di = -1; di <= 1; ++di)
        for (int dj = -1; dj <= 1; ++dj)
            if (P.CellCode(i + di, j + dj) == 0) r.status = 2;

    // From the centre along the local gradient: q = −λ·dT/dx, with the flux as reported (single),
    // so that the temperature and the flux given for a point agree.
    r.T = static_cast<float>(P.CellTemp(i, j) + (xc - x) * r.qx / P.CellLambdaX(i, j) +
                             (yc - y) * r.qy / P.CellLambdaY(i, j));
    return r;
}

PointValue TempAtPointAvg(const Problem& P, float x, float y, int& i, int& j) {
    FindCell(P, i, j, x, y);
    const float f = std::min(0.1f * static_cast<float>(P.CellDX[i]) / 2, 0.1f * static_cast<float>(P.CellDY[j]) / 2);

    int i1 = i, j1 = j, i2 = i, j2 = j;
    FindCell(P, i1, j1, x - f, y - f);
    FindCell(P, i2, j2, x + f, y + f);
    if (i1 == i2 && j1 == j2 && !FirstOrLast(P, i1, j1)) return TempAtPoint(P, i, j, x, y);

    // Near a border or at the edge of the grid: four samples around the point, the
    // temperatures weighted by the conductivity of each sample's cell.
    const float sx[4] = {x - f, x + f, x + f, x - f};
    const float sy[4] = {y - f, y - f, y + f, y + f};
    int n = 0;
    double sumW = 0, sumTW = 0, sumQx = 0, sumQy = 0;
    float lastT = 0;
    for (int s = 0; s < 4; ++s) {
        FindCell(P, i, j, sx[s], sy[s]);
        const PointValue v = TempAtPoint(P, i, j, sx[s], sy[s]);
        if (v.status == 0) continue;
        ++n;
        const double w = static_cast<double>(P.CellLambdaX(i, j)) + P.CellLambdaY(i, j);
        sumW += w;
        sumTW += v.T * w;
        sumQx += v.qx;
        sumQy += v.qy;
        lastT = v.T;
    }
    PointValue r;
    if (n == 0) return r;
    r.status = 1;
    r.T = sumW != 0 ? static_cast<float>(sumTW / sumW) : lastT;
    r.qx = static_cast<float>(sumQx / n);
    r.qy = static_cast<float>(sumQy / n);
    return r;
}

}  // namespace nodra
