#include "results/CurveAlongLine.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/PointQuery.h"
#include "core/Problem.h"

namespace nodra {

namespace {

const char* const kDegC = "\xC2\xB0" "C";
const char* const kWm2 = "W/m\xC2\xB2";

std::string F5(double x) { return FormatReal(5, true, x); }

// The flux density a sample shows: perpendicular to an axis-parallel line, otherwise by the
// chosen mode.
double FluxValue(const PointValue& v, bool vertical, bool horizontal, CurveMode mode) {
    if (vertical) return v.qx;
    if (horizontal) return v.qy;
    switch (mode) {
    case CurveMode::qx: return v.qx;
    case CurveMode::qy: return v.qy;
    default: return std::sqrt(static_cast<double>(v.qx) * v.qx + static_cast<double>(v.qy) * v.qy);
    }
}

void AddTemperature(CurveResult& r, double& value, double& sum) {
    if (std::fabs(value) < 1e-5) value = 0;
    sum += value;
    if (value > r.maxT) r.maxT = value;
    if (value < r.minT) r.minT = value;
}

// The cell a sample at (x, y) plots without interpolation: a cell the point lies in (on a
// face, either side) that is inside the model, and of those preferably one whose centre is not
// beyond an end of the line. A point on the model's surface touches an outside cell whose
// temperature is no result, and a line's end on a face touches the cell past the end. False
// when the point lies in no inside cell.
bool PlottedCell(const Problem& P, const CurveLine& line, float x, float y, int& i, int& j) {
    FindCell(P, i, j, x, y);
    const float f = std::min(0.1f * static_cast<float>(P.CellDX[static_cast<std::size_t>(i)]) / 2,
                             0.1f * static_cast<float>(P.CellDY[static_cast<std::size_t>(j)]) / 2);
    const float cx[5] = {x, x - f, x + f, x + f, x - f};
    const float cy[5] = {y, y - f, y - f, y + f, y + f};
    const double lx = static_cast<double>(line.x2) - line.x1, ly = static_cast<double>(line.y2) - line.y1;
    const double length2 = lx * lx + ly * ly;
    int insideI = 0, insideJ = 0;
    for (int k = 0; k < 5; ++k) {
        int ci = i, cj = j;
        FindCell(P, ci, cj, cx[k], cy[k]);
        if (P.CellCode(ci, cj) == 0) continue;
        const double t = length2 > 0 ? ((P.CellXc[static_cast<std::size_t>(ci)] - line.x1) * lx +
                                        (P.CellYc[static_cast<std::size_t>(cj)] - line.y1) * ly) /
                                           length2
                                     : 0;
        if (t >= -1e-9 && t <= 1 + 1e-9) {
            i = ci;
            j = cj;
            return true;
        }
        if (insideI == 0) {
            insideI = ci;
            insideJ = cj;
        }
    }
    if (insideI == 0) return false;
    i = insideI;
    j = insideJ;
    return true;
}

}  // namespace

bool CurveFieldReady(const Problem& P) {
    // The grids hold cells 1 … n inside their frame of outside cells.
    return P.NumCellsX > 0 && P.NumCellsY > 0 && P.CellTemp.nx() >= P.NumCellsX && P.CellTemp.ny() >= P.NumCellsY &&
           P.CellCode.nx() >= P.NumCellsX && P.CellCode.ny() >= P.NumCellsY &&
           P.CellLambdaX.nx() >= P.NumCellsX && P.CellLambdaX.ny() >= P.NumCellsY;
}

int SamplesPerSegment(int steps, int numBounds) {
    if (numBounds <= 0) return 2;
    // lrint rounds halves to the even neighbour in the default rounding mode.
    const long n = std::lrint(static_cast<double>(steps) / numBounds);
    return n < 2 ? 2 : static_cast<int>(n);
}

CurveResult LineCurve(const Problem& P, const CurveLine& line, int steps, CurveMode mode, bool noInterpolation) {
    CurveResult r;
    const int n = line.tag;
    const int N = steps > 0 ? steps : 1;
    switch (mode) {
    case CurveMode::T: r.title.push_back(LangMenuText(540) + std::to_string(n) + " [" + kDegC + "]"); break;
    case CurveMode::q: r.title.push_back(LangMenuText(541) + std::to_string(n) + " abs(q) [" + kWm2 + "]"); break;
    case CurveMode::qx: r.title.push_back(LangMenuText(541) + std::to_string(n) + " qx [" + kWm2 + "]"); break;
    case CurveMode::qy: r.title.push_back(LangMenuText(541) + std::to_string(n) + " qy [" + kWm2 + "]"); break;
    }
    const double dx = (static_cast<double>(line.x2) - line.x1) / N;
    const double dy = (static_cast<double>(line.y2) - line.y1) / N;
    // The flux along a horizontal line or across a vertical one has no perpendicular meaning.
    if ((mode == CurveMode::qx && dy == 0) || (mode == CurveMode::qy && dx == 0)) return r;
    if (!CurveFieldReady(P)) return r;
    const bool vertical = dx == 0, horizontal = !vertical && dy == 0;
    const double ds = std::sqrt(dx * dx + dy * dy);

    double sum = 0, previous = 0;
    bool previousInside = false;
    int lastI = -1, lastJ = -1;
    for (int s = 0; s <= N; ++s) {
        const float x = static_cast<float>(line.x1 + s * dx);
        const float y = static_cast<float>(line.y1 + s * dy);
        int i = 1, j = 1;
        const PointValue v = TempAtPointAvg(P, x, y, i, j);
        if (v.status == 0) {
            previousInside = false;
            continue;
        }
        // The net flow takes every inside sample at its place on the line, also those the
        // plot leaves out below, so dropping samples never changes the length integrated.
        const double flux = FluxValue(v, vertical, horizontal, mode);
        if (previousInside) r.netFlow += (flux + previous) / 2 * ds;
        previous = flux;
        previousInside = true;

        double px = x, py = y, T = v.T;
        if (noInterpolation) {
            if (!PlottedCell(P, line, x, y, i, j)) continue;
            px = P.CellXc[static_cast<std::size_t>(i)];
            py = P.CellYc[static_cast<std::size_t>(j)];
            T = P.CellTemp(i, j);
            if (i == lastI && j == lastJ) continue;
            lastI = i;
            lastJ = j;
        }
        ++r.count;
        const double d = std::hypot(px - line.x1, py - line.y1);
        double value = flux;
        if (mode == CurveMode::T) {
            value = T;
            AddTemperature(r, value, sum);
        }
        r.points.push_back({d, value});
    }
    r.average = r.count > 0 ? sum / r.count : 0;

    if (mode == CurveMode::T) {
        if (r.minT < r.maxT)
            r.title.push_back(LangMenuText(542) + ": " + F5(r.minT) + kDegC + "   " + LangMenuText(543) + ": " +
                              F5(r.maxT) + kDegC + "   " + LangMenuText(544) + ": " + F5(r.average) + kDegC);
    } else if (vertical) {
        r.title.push_back(LangMenuText(545) + ": " + F5(r.netFlow) + " W/m (" + LangMenuText(546) + ")");
    } else if (horizontal) {
        r.title.push_back(LangMenuText(545) + ": " + F5(r.netFlow) + " W/m (" + LangMenuText(547) + ")");
    }
    return r;
}

CurveResult BoundaryCurve(const Problem& P, int steps, CurveMode mode) {
    CurveResult r;
    const int nb = P.NumBounds;
    float total = 0;  // summed in single precision as the walk's lengths are kept
    for (int s = 1; s <= nb; ++s) total += static_cast<float>(P.bound[static_cast<std::size_t>(s)].len);
    r.totalLength = total;
    if (mode == CurveMode::T) r.title.push_back(LangMenuText(553) + "  [" + kDegC + "]");
    const int n = SamplesPerSegment(steps, nb);
    r.samplesPerSegment = n;
    const bool ready = CurveFieldReady(P);

    // Mesh point I lies on the far face of the last cell of segment I (mesh point 0 at 0).
    auto cornerX = [&P](int I) {
        if (I <= 0) return 0.0;
        const auto a = static_cast<std::size_t>(P.MeshCellIndexX[static_cast<std::size_t>(I)]);
        return P.CellXc[a] + P.CellDX[a] / 2;
    };
    auto cornerY = [&P](int J) {
        if (J <= 0) return 0.0;
        const auto b = static_cast<std::size_t>(P.MeshCellIndexY[static_cast<std::size_t>(J)]);
        return P.CellYc[b] + P.CellDY[b] / 2;
    };

    double sum = 0, distance = 0, first = 0;
    bool haveFirst = false;
    for (int c = 1; c <= nb && ready; ++c) {
        const auto sc = static_cast<std::size_t>(c - 1), pc = static_cast<std::size_t>(c % nb);
        const double sx = cornerX(P.BoundPtI[sc]), sy = cornerY(P.BoundPtJ[sc]);
        const double ex = cornerX(P.BoundPtI[pc]), ey = cornerY(P.BoundPtJ[pc]);
        const double dx = (ex - sx) / n, dy = (ey - sy) / n;
        const double ds = std::sqrt(dx * dx + dy * dy);
        const uint8_t dir = P.bound[static_cast<std::size_t>(c)].dir;
        for (int k = 0; k < n; ++k) {
            int i = 1, j = 1;
            const PointValue v =
                TempAtPointAvg(P, static_cast<float>(sx + k * dx), static_cast<float>(sy + k * dy), i, j);
            if (v.status == 0) continue;
            double value;
            if (mode == CurveMode::T) {
                value = v.T;
                AddTemperature(r, value, sum);
            } else if (dx == 0) {
                // The walk runs counter-clockwise with the model on its left: going up the
                // model lies towards −x, going left it lies towards −y.
                value = dir == 3 ? -v.qx : v.qx;
            } else if (dy == 0) {
                value = dir == 1 ? -v.qy : v.qy;
            } else {
                value = FluxValue(v, false, false, mode);
            }
            ++r.count;
            if (!haveFirst) {
                first = value;
                haveFirst = true;
            }
            r.points.push_back({distance, value});
            distance += ds;
        }
    }
    if (haveFirst) r.points.push_back({distance, first});
    r.average = r.count > 0 ? sum / r.count : 0;

    if (mode == CurveMode::T) {
        r.title.push_back(LangMenuText(555) + ": " + F5(total) + " m    " + LangMenuText(556) + ": " + std::to_string(n));
        if (r.minT < r.maxT)
            r.title.push_back(LangMenuText(542) + ": " + F5(r.minT) + kDegC + "   " + LangMenuText(543) + ": " +
                              F5(r.maxT) + kDegC);
    } else {
        r.title.push_back(LangMenuText(554) + "  [" + kWm2 + "]");
    }
    return r;
}

std::string CurveCoordinateText(const CurveLine& l, bool preprocCoordinates) {
    if (preprocCoordinates)
        return "Pre-proc.: x1, y1 = (" + F5(l.x1p) + ", " + F5(l.y1p) + ")   x2, y2 =( " + F5(l.x2p) + ", " +
               F5(l.y2p) + ")";
    return "Post-proc.: x1, y1 = (" + F5(l.x1) + ", " + F5(l.y1) + ")   x2, y2 = (" + F5(l.x2) + ", " + F5(l.y2) +
           ")";
}

std::string BoundaryProfileText(int numBounds) {
    return LangMenuText(551) + " [" + std::to_string(numBounds) + "].  " + LangMenuText(552) + ":";
}

std::string CurveValuesText(const CurveResult& r, CurveMode mode) {
    std::ostringstream out;
    out << "Distance [m]\t" << (mode == CurveMode::T ? std::string("T [") + kDegC + "]" : std::string("q [") + kWm2 + "]")
        << "\r\n";
    out.precision(8);
    for (const CurvePoint& p : r.points) out << p.d << '\t' << p.v << "\r\n";
    return out.str();
}

std::string CurveCoordinateError(const std::string& label, const std::string& text) {
    double v = 0;
    if (ParseDouble(text, v) && v >= 0 && v <= kCurveCoordinateMax) return {};
    return label + ": \"" + text + "\" is not a coordinate; it must be between 0 and " +
           std::to_string(static_cast<long>(kCurveCoordinateMax)) + " m.";
}

}  // namespace nodra
