/*
 * Checks and edits the mesh layout of each direction: the mesh point and boundary counts, and each
 * segment's cell count and length. MeshDir selects the X or Y arrays, which are indexed from 1 to
 * SegmentCount; entry 0 is not read here. Refinement, coarsening and spreading build a new count
 * list and hand it to TakeCells, which enforces the kMaxCells total. InsertMeshPoint splits a
 * segment and moves the boundary corners and the rect indices. Afterwards RebuildModel,
 * CalcThermProp and RefreshBoxNumbers run, and AnnounceModelChanged reports the change.
 */
#include "input/InputMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/CellModel.h"
#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/ModelEvents.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "input/InputRanges.h"
#include "input/BoundaryCheck.h"

namespace nodra {

namespace {

std::string TooManyCellsMessage() {
    return "This operation cannot be done. Too many numerical cells (max=" + std::to_string(kMaxCells) + ").";
}

std::vector<int32_t>& Cells(Problem& P, MeshDir dir) { return dir == MeshDir::X ? P.SegCellsX : P.SegCellsY; }
std::vector<double>& Lengths(Problem& P, MeshDir dir) { return dir == MeshDir::X ? P.SegLenX : P.SegLenY; }

// Takes new cell counts for segments 1 .. n unless their total exceeds the limit.
bool TakeCells(Problem& P, MeshDir dir, const std::vector<long long>& cells) {
    const int n = SegmentCount(P, dir);
    long long total = 0;
    // Summed as long long so that the total of many segments cannot overflow.
    for (int k = 1; k <= n; ++k) total += cells[static_cast<std::size_t>(k)];
    // Either the whole list is taken or nothing changes.
    if (total > kMaxCells) {
        InfoBox(P, TooManyCellsMessage());
        return false;
    }
    auto& c = Cells(P, dir);
    bool changed = false;
    for (int k = 1; k <= n; ++k) {
        // True only when some count differs, so a refusal and an identical list both return false.
        changed = changed || c[k] != cells[static_cast<std::size_t>(k)];
        c[k] = static_cast<int32_t>(cells[static_cast<std::size_t>(k)]);
    }
    return changed;
}

template <typename Rect>
void ShiftRects(std::vector<Rect>& rects, int count, int k, MeshDir dir) {
    for (int n = 1; n <= count; ++n) {
        Rect& r = rects[static_cast<std::size_t>(n)];
        int32_t& a = dir == MeshDir::X ? r.i1 : r.j1;
        int32_t& b = dir == MeshDir::X ? r.i2 : r.j2;
        // Inserting at k raises every rect index at or above k by one, in the chosen direction
        // only. With k = 3, i1 = 3 and i2 = 5 become 4 and 6.
        if (a >= k) ++a;
        if (b >= k) ++b;
    }
}

}  // namespace

// `field` names the entry at fault: 0 for x, 1 for y and 2 for the boundaries, or -1 when all
// pass. The checks run in order and report only the first fault.
bool ValidateInputMeshCounts(Problem& P, int x, int y, int bounds, int& field) {
    const std::string max = std::to_string(kMaxMeshPoints);
    auto fail = [&](int f, const std::string& text) {
        field = f;
        InfoBox(P, text);
        return false;
    };
    if (x <= 0) return fail(0, "Number of X mesh points must be greater than zero");
    if (x > kMaxMeshPoints) return fail(0, "Number of X mesh points must not be greater than " + max);
    if (y <= 0) return fail(1, "Number of Y mesh points must be greater than zero");
    if (y > kMaxMeshPoints) return fail(1, "Number of Y mesh points must not be greater than " + max);
    if (bounds <= 3) return fail(2, "Number of boundaries must be at least 4");
    if (bounds > kMaxBounds) return fail(2, "Number of boundaries must not be greater than " + std::to_string(kMaxBounds));
    // There can be at most 2·(x + y) boundaries, so x = 1 and y = 1 allow 4.
    if (bounds > 2 * (x + y)) {
        field = 2;
        ReportMessage(P, "The number of boundaries does not fit.");
        return false;
    }
    field = -1;
    return true;
}

std::string ApplyInputMeshCounts(Problem& P, int x, int y, int bounds) {
    // The counts are stored before the boundary check, so they stay even when CheckBounds finds an
    // error. Status 689 is shown on an error and 690 otherwise, and the change is announced only
    // on an error.
    P.NumMeshPointsX = x;
    P.NumMeshPointsY = y;
    P.NumBounds = bounds;
    int row = 0;
    P.BoundaryError = CheckBounds(P, row, false);
    const std::string status = LangMenuText(P.BoundaryError ? 689 : 690);
    host().status(status);
    if (P.BoundaryError) AnnounceModelChanged(P);
    return status;
}

int SegmentCount(const Problem& P, MeshDir dir) {
    // Clamping keeps the segment loops within 0..kMaxMeshPoints even when a stored count lies
    // outside it.
    return std::clamp(dir == MeshDir::X ? P.NumMeshPointsX : P.NumMeshPointsY, 0, kMaxMeshPoints);
}

long long CellTotal(const Problem& P, MeshDir dir) {
    const auto& c = dir == MeshDir::X ? P.SegCellsX : P.SegCellsY;
    long long total = 0;
    for (int k = 1; k <= SegmentCount(P, dir); ++k) total += c[k];
    return total;
}

std::string CellTotalText(const Problem& P, MeshDir dir) {
    const long long total = CellTotal(P, dir);
    std::string text = (dir == MeshDir::X ? "Nx=" : "Ny=") + std::to_string(total);
    if (total > kMaxCells) text += " (Max=" + std::to_string(kMaxCells) + ")";
    return text;
}

std::string LengthTotalText(const Problem& P, MeshDir dir) {
    const auto& len = dir == MeshDir::X ? P.SegLenX : P.SegLenY;
    double sum = 0;
    for (int k = 1; k <= SegmentCount(P, dir); ++k) sum += len[k];
    return (dir == MeshDir::X ? "Lx=" : "Ly=") + FormatReal(5, true, sum);
}

// The checks run in order: the total, then every length, then each cell count. The first fault is
// reported and false is returned.
bool ValidateSegments(Problem& P, MeshDir dir) {
    const long long total = CellTotal(P, dir);
    if (total > kMaxCells) {
        InfoBox(P, "Max number of cells is " + std::to_string(kMaxCells) + ". There is now " + std::to_string(total) +
                       ". Please reduce the number of cells.");
        return false;
    }
    const auto& len = dir == MeshDir::X ? P.SegLenX : P.SegLenY;
    const auto& cells = dir == MeshDir::X ? P.SegCellsX : P.SegCellsY;
    const int n = SegmentCount(P, dir);
    // Any length above zero, as the data file and a drawing's conversion give them.
    for (int k = 1; k <= n; ++k)
        if (!kSegLengthRange.contains(len[k])) {
            InfoBox(P, "Lengths should be larger than zero!");
            return false;
        }
    for (int k = 1; k <= n; ++k)
        if (cells[k] <= 0 || cells[k] > kMaxCells) {
            InfoBox(P, "The number of cells in each segment must be between 1 and " + std::to_string(kMaxCells) +
                           ". Please reduce number in between " + IndexLabel(k, false) + ".");
            return false;
        }
    return true;
}

bool FinerMesh(Problem& P, MeshDir dir) {
    const long long total = CellTotal(P, dir);
    // The largest refinement factor (a+1)/a that keeps the expected total within the limit.
    int a = 0;
    for (int t = 1; t <= 50 && a == 0; ++t)
        if (total * (t + 1) <= static_cast<long long>(kMaxCells) * t) a = t;
    if (a == 0) return false;
    // The factor is a float, and each segment is rounded by RoundEven, so the new total can still
    // pass the limit; TakeCells then refuses the list.
    const float f = static_cast<float>(a + 1) / static_cast<float>(a);
    std::vector<long long> cells(static_cast<std::size_t>(SegmentCount(P, dir)) + 1, 0);
    const auto& c = Cells(P, dir);
    for (int k = 1; k <= SegmentCount(P, dir); ++k)
        cells[static_cast<std::size_t>(k)] = RoundEven(static_cast<double>(c[k]) * static_cast<double>(f));
    return TakeCells(P, dir, cells);
}

bool CoarserMesh(Problem& P, MeshDir dir) {
    std::vector<long long> cells(static_cast<std::size_t>(SegmentCount(P, dir)) + 1, 0);
    const auto& c = Cells(P, dir);
    for (int k = 1; k <= SegmentCount(P, dir); ++k)
        cells[static_cast<std::size_t>(k)] = std::max(1LL, RoundEven(c[k] / 2.0));
    return TakeCells(P, dir, cells);
}

// Keeps the current total T but shares it out in proportion to the segment lengths, with at least
// one cell each.
bool SpreadCells(Problem& P, MeshDir dir) {
    const int n = SegmentCount(P, dir);
    const long long T = CellTotal(P, dir);
    const auto& len = Lengths(P, dir);
    // The sum of the lengths in single precision, as the cells are spread by it.
    float L = 0;
    for (int k = 1; k <= n; ++k) L += static_cast<float>(len[k]);
    // A zero or NaN sum of lengths leaves the counts alone and returns false.
    if (!(L > 0)) return false;
    long long S = 0;
    for (int k = 1; k <= n; ++k) S += std::max(1LL, RoundEven(static_cast<double>(T) * len[k] / L));
    // When the trial sum S passes kMaxCells, the total is lowered by S and raised by 990 before
    // the counts are shared out again.
    const long long total = S <= kMaxCells ? T : T - S + 990;
    std::vector<long long> cells(static_cast<std::size_t>(n) + 1, 0);
    for (int k = 1; k <= n; ++k)
        cells[static_cast<std::size_t>(k)] = std::max(1LL, RoundEven(static_cast<double>(total) * len[k] / L));
    return TakeCells(P, dir, cells);
}

void RefreshBoxNumbers(Problem& P) {
    // When CellBoxNo is smaller than the cell counts, it is left as it was.
    if (P.CellBoxNo.nx() < P.NumCellsX || P.CellBoxNo.ny() < P.NumCellsY) return;
    P.CellBoxNo.fill(0);
    // The rects are written in order, so where they overlap the later rect's propno wins.
    for (int k = 1; k <= std::min(P.NumThermRects, kMaxThermRects); ++k) {
        const MeshRect& r = P.ThermRects[static_cast<std::size_t>(k)];
        const CellBlock b = CellsOfRect(P, r.i1, r.j1, r.i2, r.j2);
        for (int i = b.ia; i <= b.ib; ++i)
            for (int j = b.ja; j <= b.jb; ++j) P.CellBoxNo(i, j) = static_cast<uint16_t>(r.propno);
    }
}

bool RebuildAfterSegmentEdit(Problem& P) {
    RebuildModel(P);
    // On an input error, message 687 is shown and the box numbers are not refreshed.
    if (P.InputError) {
        InfoBox(P, LangMenuText(687));
        host().status(LangMenuText(687));
        return false;
    }
    RefreshBoxNumbers(P);
    AnnounceModelChanged(P);
    return true;
}

std::string InsertRangeMessage(const Problem& P, MeshDir dir) {
    return "Value must be between 1 and " + std::to_string(SegmentCount(P, dir)) +
           (dir == MeshDir::X ? " in x-dir" : " in y-dir");
}

// Every refusal happens before anything is changed; only ModelError comes after the insert.
InsertResult InsertMeshPoint(Problem& P, int k, MeshDir dir) {
    const int n = SegmentCount(P, dir);
    if (k < 1 || k > n) {
        InfoBox(P, InsertRangeMessage(P, dir));
        return InsertResult::OutOfRange;
    }
    // The limit is checked at ≥ because a split can add a cell: one cell becomes two.
    if (CellTotal(P, dir) >= kMaxCells) {
        InfoBox(P, TooManyCellsMessage());
        return InsertResult::TooManyCells;
    }
    if (n >= kMaxMeshPoints) {
        InfoBox(P, "This operation cannot be done. Too many mesh points (max=" + std::to_string(kMaxMeshPoints) + ").");
        return InsertResult::TooManyCells;
    }
    auto& len = Lengths(P, dir);
    // Compared in extended precision: the double nearest to 4e-6 lies below it and is refused.
    if (static_cast<long double>(len[k]) < 4e-6L) {
        InfoBox(P, "This operation cannot be done. Segment will be too small.");
        return InsertResult::TooSmall;
    }
    const int N = n + 1;
    (dir == MeshDir::X ? P.NumMeshPointsX : P.NumMeshPointsY) = N;
    auto& corner = dir == MeshDir::X ? P.BoundPtI : P.BoundPtJ;
    // Boundary corners at or above k move up by one, like the rect indices further on.
    for (int c = 0; c < std::min(P.NumBounds, kMaxBounds); ++c)
        if (corner[c] >= k) ++corner[c];

    auto& cells = Cells(P, dir);
    auto& expansion = dir == MeshDir::X ? P.SegExpX : P.SegExpY;
    // The segments above k move up one place, starting from the top so that none is overwritten
    // before it is copied.
    for (int m = N - 1; m >= k + 1; --m) {
        cells[m + 1] = cells[m];
        len[m + 1] = len[m];
        expansion[m + 1] = expansion[m];
    }
    const int c = cells[k];
    // Segment k's cells are split in two, at least one each: 6 cells give 3 and 3. The length is
    // halved, and the new segment copies the expansion.
    const int h = static_cast<int>(RoundEven(c / 2.0));
    cells[k + 1] = std::max(h, 1);
    cells[k] = std::max(c - h, 1);
    len[k] = len[k] / 2;
    len[k + 1] = len[k];
    expansion[k + 1] = expansion[k];

    ShiftRects(P.ThermRects, std::min(P.NumThermRects, kMaxThermRects), k, dir);
    ShiftRects(P.InitAreas, std::min(P.NumInitAreas, kMaxInitAreas), k, dir);
    ShiftRects(P.ModAreas, std::min(P.NumModAreas, kMaxModAreas), k, dir);
    ShiftRects(P.ResLines, std::min(P.NumResLines, kMaxResLines), k, dir);

    // A ModelError does not undo the insert; the new point and the shifted indices stay.
    RebuildModel(P);
    if (P.InputError) {
        InfoBox(P, LangMenuText(687));
        host().status(LangMenuText(687));
        return InsertResult::ModelError;
    }
    // Properties are computed before the box numbers are refreshed, and the radiation areas are
    // marked for recomputation.
    CalcThermProp(P);
    RefreshBoxNumbers(P);
    P.RadAreasDirty = true;
    AnnounceModelChanged(P);
    return InsertResult::Inserted;
}

}  // namespace nodra
