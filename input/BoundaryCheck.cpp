#include "input/BoundaryCheck.h"

#include <algorithm>
#include <cassert>

#include "core/Problem.h"
#include "core/Report.h"

namespace nodra {

namespace {

struct Corner {
    int i, j;
    bool operator==(const Corner& o) const { return i == o.i && j == o.j; }
};

std::function<void(bool)>& walkStateHandler() {
    static std::function<void(bool)> handler;
    return handler;
}

std::string& lastMessage() {
    static std::string message;
    return message;
}

// Whether the overlap of the closed ranges [a1, a2] and [c1, c2] holds a value other than
// `start` (the start of the step being tested, which touches the step before it).
bool overlapBeyond(int a1, int a2, int c1, int c2, int start) {
    const int lo = std::max(std::min(a1, a2), std::min(c1, c2));
    const int hi = std::min(std::max(a1, a2), std::max(c1, c2));
    return lo <= hi && !(lo == hi && lo == start);
}

// Whether a mesh point of the straight step a → b, other than a itself, lies on the straight
// step c → d (ends included). Both steps run along mesh lines, so two steps meet, if at all,
// in mesh points: testing the segments is testing their points one by one.
bool touches(Corner a, Corner b, Corner c, Corner d) {
    const bool abVertical = a.i == b.i;
    const bool cdVertical = c.i == d.i;
    if (abVertical && cdVertical) return a.i == c.i && overlapBeyond(a.j, b.j, c.j, d.j, a.j);
    if (!abVertical && !cdVertical) return a.j == c.j && overlapBeyond(a.i, b.i, c.i, d.i, a.i);
    if (abVertical) {
        // The crossing point is (a.i, c.j).
        const bool onCd = a.i >= std::min(c.i, d.i) && a.i <= std::max(c.i, d.i);
        const bool onAb = c.j >= std::min(a.j, b.j) && c.j <= std::max(a.j, b.j);
        return onCd && onAb && c.j != a.j;
    }
    const bool onCd = a.j >= std::min(c.j, d.j) && a.j <= std::max(c.j, d.j);
    const bool onAb = c.i >= std::min(a.i, b.i) && c.i <= std::max(a.i, b.i);
    return onCd && onAb && c.i != a.i;
}

const char* const kNotOk = "Description of boundaries is not OK. ";

}  // namespace

uint8_t CheckBounds(Problem& P, int& row, bool showMessages) {
    row = 0;
    std::string message;
    bool invalid = false;
    const int n = P.NumBounds;
    assert(n >= 1 && n <= kMaxBounds);
    const int count = std::clamp(n, 1, kMaxBounds);
    auto corner = [&](int c) { return Corner{P.BoundPtI[c], P.BoundPtJ[c]}; };

    bool side[4] = {false, false, false, false};  // i = 0, j = 0, i = NX, j = NY
    auto note = [&](Corner c) {
        side[0] = side[0] || c.i == 0;
        side[1] = side[1] || c.j == 0;
        side[2] = side[2] || c.i == P.NumMeshPointsX;
        side[3] = side[3] || c.j == P.NumMeshPointsY;
    };
    note(corner(0));

    // A corner outside the input mesh (left behind when the mesh was made smaller) walks
    // where no mesh line lies: the walk is no good, whatever the steps between the corners.
    for (int c = 0; c < count && !invalid; ++c) {
        const Corner at = corner(c);
        if (at.i >= 0 && at.i <= P.NumMeshPointsX && at.j >= 0 && at.j <= P.NumMeshPointsY) continue;
        invalid = true;
        row = c + 1;
        message = std::string(kNotOk) + "Error in bound " + std::to_string(c + 1) + ". The corner (i=" +
                  std::to_string(at.i) + ", j=" + std::to_string(at.j) + ") lies outside the input mesh.";
    }

    // Row n of the boundary table is the step from corner n−2 to corner n−1.
    for (int r = 2; r <= count && !invalid; ++r) {
        const Corner from = corner(r - 2), to = corner(r - 1);
        note(to);
        const bool identical = from == to;
        bool straight = true, up = false, left = false, crossing = false;
        if (!identical) {
            straight = from.i == to.i || from.j == to.j;
            if (straight) {
                up = from.i == 0 && to.i == 0 && to.j > from.j;
                left = from.j == 0 && to.j == 0 && to.i < from.i;
                if (!up && !left && r >= 3)
                    for (int m = 1; m <= r - 2 && !crossing; ++m)
                        crossing = touches(from, to, corner(m - 1), corner(m));
            }
        }
        const char* what = identical   ? ". Previos coordinates are identical."
                           : !straight ? ". Use vertical or horizontal walk."
                           : up        ? ". Walking up when i=0 is not allowed."
                           : left      ? ". Walking to the left when j=0 is not allowed."
                           : crossing  ? ". Walking on or crossing previous boundaries is not allowed."
                                       : nullptr;
        if (what) {
            invalid = true;
            row = r;
            message = std::string(kNotOk) + "Error in bound " + std::to_string(r) + what;
        }
    }

    // The closing step back to corner 0 (it is not tested for direction or crossing).
    const Corner last = corner(count - 1), first = corner(0);
    if (last.i != first.i && last.j != first.j) {
        if (!invalid) row = count;
        invalid = true;
        message = std::string(kNotOk) + "Error in bound " + std::to_string(count) +
                  ". Does not fit to bound 1.";
    }

    if (!invalid) {
        const std::string area = std::string(kNotOk) + "The given area is not good. ";
        const std::string missing = !side[0]   ? "i=0"
                                    : !side[1] ? "j=0"
                                    : !side[2] ? "i=" + std::to_string(P.NumMeshPointsX)
                                    : !side[3] ? "j=" + std::to_string(P.NumMeshPointsY)
                                               : std::string();
        if (!missing.empty()) {
            invalid = true;
            row = count;
            message = area + missing + " never used.";
        }
    }

    if (invalid && showMessages) ReportMessage(P, message);
    lastMessage() = message;
    if (walkStateHandler()) walkStateHandler()(!invalid);
    P.BoundaryError = invalid ? 1 : 0;
    return P.BoundaryError;
}

uint8_t CheckBounds(Problem& P) {
    int row = 0;
    return CheckBounds(P, row, true);
}

const std::string& LastBoundsMessage() { return lastMessage(); }

void SetWalkStateHandler(std::function<void(bool)> handler) {
    walkStateHandler() = std::move(handler);
}

}  // namespace nodra
