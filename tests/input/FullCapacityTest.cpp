// A data file and a pause file at the full capacity of the tables: 1000 × 1000 mesh segments
// of one cell each, a boundary walk of 10000 corners, 20000 material rectangles with names of
// 50 characters and a temperature for each of the 1000 × 1000 cells. What the writers make of
// such a problem is read back equal, in bounded memory and time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/FileLimits.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/BoundedRun.h"
#include "input/DatFile.h"
#include "input/PauseFile.h"
#include "tests/input/InputTestFiles.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

struct Corner {
    int i, j;
};

// A walk of exactly kMaxBounds corners round the 1000 × 1000 mesh: unit steps to the right
// along j = 0 and up along i = 1000, then to the left along the top with notches of one
// column cut down into it, then down along i = 0. Every step is one mesh segment long.
std::vector<Corner> NotchedWalk() {
    std::vector<Corner> walk;
    for (int i = 0; i <= kMaxMeshPoints; ++i) walk.push_back({i, 0});
    for (int j = 1; j <= kMaxMeshPoints; ++j) walk.push_back({kMaxMeshPoints, j});
    int x = kMaxMeshPoints;
    for (int notch = 0; notch < 499; ++notch) {
        const int depth = notch == 0 ? 12 : 6;
        walk.push_back({--x, kMaxMeshPoints});
        for (int d = 1; d <= depth; ++d) walk.push_back({x, kMaxMeshPoints - d});
        walk.push_back({--x, kMaxMeshPoints - depth});
        for (int d = depth - 1; d >= 0; --d) walk.push_back({x, kMaxMeshPoints - d});
    }
    while (x > 0) walk.push_back({--x, kMaxMeshPoints});
    for (int j = kMaxMeshPoints - 1; j >= 1; --j) walk.push_back({0, j});
    return walk;
}

// Rectangle k (1-based): one column wide and 50 segments high, 20 bands of 1000 columns.
MeshRect RectangleNo(int k) {
    MeshRect r;
    r.i1 = (k - 1) % kMaxMeshPoints;
    r.i2 = r.i1 + 1;
    r.j1 = (k - 1) / kMaxMeshPoints * 50;
    r.j2 = r.j1 + 50;
    return r;
}
std::string RectangleName(int k) {
    const std::string number = std::to_string(k);
    return "Insulation " + std::string(50 - 11 - number.size(), '-') + number;
}
// Conductivities that need more than a few digits.
float RectangleLambda(int k) { return 0.03f + static_cast<float>(k) * 1.0e-4f; }

// The data file as a person's program would hold it, in the layout of the examples.
std::string FullDataFile(const std::vector<Corner>& walk) {
    std::string text = ReadBytes(Example("wall.DAT"));
    const auto from = text.find("  Geometrical Meshes\r\nNumber");
    const auto functions = text.find("  Functions\r\nNumber");
    const auto boundaries = text.find("  Boundary Conditions\r\nNumber");
    const auto modifications = text.find("  Internal Modifications\r\nNumber");
    std::string s = text.substr(0, from);
    s += "  Geometrical Meshes\r\nNumber of mesh segments in x:1000\r\nNumber of mesh segments in y:1000\r\n";
    s += "Number of boundary corners:" + std::to_string(walk.size()) + "\r\n";
    for (size_t c = 0; c < walk.size(); ++c)
        s += "Corner " + std::to_string(c) + " i j:" + std::to_string(walk[c].i) + " :" + std::to_string(walk[c].j) + "\r\n";
    for (const char* axis : {"x", "y"})
        for (int k = 1; k <= kMaxMeshPoints; ++k)
            s += std::string("Segment ") + axis + " " + std::to_string(k) + " length cells expansion:0.001 :1 :1\r\n";
    s += "  Thermal Properties\r\nDefault material conductivity x W/(m K):1.7\r\n"
         "Default material conductivity y W/(m K):1.7\r\nDefault material heat capacity MJ/(m3 K):2\r\nConcrete\r\n";
    s += "Number of material rectangles:" + std::to_string(kMaxThermRects) + "\r\n";
    for (int k = 1; k <= kMaxThermRects; ++k) {
        const MeshRect r = RectangleNo(k);
        char lambda[32];
        std::snprintf(lambda, sizeof lambda, "%.9g", static_cast<double>(RectangleLambda(k)));
        s += "Rectangle " + std::to_string(k) + " i1 j1 i2 j2 lx ly c name:" + std::to_string(r.i1) + " :" +
             std::to_string(r.j1) + " :" + std::to_string(r.i2) + " :" + std::to_string(r.j2) + " :" + lambda + " :" +
             lambda + " :0.03 " + RectangleName(k) + "\r\n";
    }
    s += text.substr(functions, boundaries - functions);
    // Three types: the bottom inside, the right side outside, the rest adiabatic.
    s += "  Boundary Conditions\r\nNumber of boundary-condition types:3\r\nType 1:A :0\r\nType 2:B :20 :0.13\r\n"
         "Type 3:B :0 :0.04\r\n";
    std::string lists[4];
    for (int b = 1; b <= kMaxBounds; ++b) {
        const int type = b <= kMaxMeshPoints ? 2 : b <= 2 * kMaxMeshPoints ? 3 : 1;
        lists[type] += ":" + std::to_string(b) + " ";
    }
    for (int t = 1; t <= 3; ++t) s += "Type " + std::to_string(t) + " segments" + lists[t] + ":0\r\n";
    s += text.substr(modifications);
    return s;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first difference between the problem read back and the problem the file describes, or
// "" when there is none.
std::string DifferenceFromFull(const Problem& Q, const std::vector<Corner>& walk) {
    if (Q.NumMeshPointsX != kMaxMeshPoints || Q.NumMeshPointsY != kMaxMeshPoints) return "mesh segments";
    if (Q.NumCellsX != kMaxCells || Q.NumCellsY != kMaxCells) return "cells";
    if (Q.NumBounds != kMaxBounds) return "boundary count " + std::to_string(Q.NumBounds);
    for (int c = 0; c < kMaxBounds; ++c)
        if (Q.BoundPtI[static_cast<size_t>(c)] != walk[static_cast<size_t>(c)].i ||
            Q.BoundPtJ[static_cast<size_t>(c)] != walk[static_cast<size_t>(c)].j)
            return "corner " + std::to_string(c);
    for (int b = 1; b <= kMaxBounds; ++b) {
        const int type = b <= kMaxMeshPoints ? 2 : b <= 2 * kMaxMeshPoints ? 3 : 1;
        if (Q.bound[static_cast<size_t>(b)].bctype != type) return "type of segment " + std::to_string(b);
    }
    if (Q.NumThermRects != kMaxThermRects) return "rectangle count " + std::to_string(Q.NumThermRects);
    for (int k = 1; k <= kMaxThermRects; ++k) {
        const MeshRect& r = Q.ThermRects[static_cast<size_t>(k)];
        const MeshRect want = RectangleNo(k);
        const ThermPropRec& p = Q.ThermProps[static_cast<size_t>(r.propno)];
        if (r.i1 != want.i1 || r.j1 != want.j1 || r.i2 != want.i2 || r.j2 != want.j2) return "rectangle " + std::to_string(k);
        if (p.name != RectangleName(k) || p.lx != RectangleLambda(k) || p.ly != RectangleLambda(k) || p.c != 0.03f)
            return "material of rectangle " + std::to_string(k);
    }
    return "";
}

}  // namespace

TEST(FullCapacity, DataAndPauseFilesReadBackEqual) {
    TempFolder folder;
    const std::vector<Corner> walk = NotchedWalk();
    ASSERT_EQ(walk.size(), static_cast<size_t>(kMaxBounds));
    WriteBytes(folder / "person.DAT", FullDataFile(walk));

    const auto result = RunBounded(
        [&]() -> std::string {
            ScriptedHost h;
            ScopedHost scope(h);
            std::string error;
            {
                auto P = std::make_unique<Problem>();
                if (!ReadDatFile(*P, folder / "person.DAT")) return "the full file was refused: " + P->DatReadReason;
                const std::string wrong = DifferenceFromFull(*P, walk);
                if (!wrong.empty()) return "the full file read wrong: " + wrong;
                if (!WriteDatFile(*P, folder / "full.DAT", error)) return "not written: " + error;
            }
            auto Q = std::make_unique<Problem>();
            if (!ReadDatFile(*Q, folder / "full.DAT")) return "the written file was refused: " + Q->DatReadReason;
            const std::string wrong = DifferenceFromFull(*Q, walk);
            if (!wrong.empty()) return "read back wrong: " + wrong;
            fs::create_directories(folder / "again");
            if (!WriteDatFile(*Q, folder / "again/full.DAT", error)) return "not written again: " + error;
            if (ReadBytes(folder / "full.DAT") != ReadBytes(folder / "again/full.DAT")) return "written again differently";

            // A temperature of 17 significant digits in every cell and a heat per segment.
            for (int i = 1; i <= Q->NumCellsX; ++i)
                for (int j = 1; j <= Q->NumCellsY; ++j)
                    Q->CellTemp(i, j) = Q->CellCode(i, j) ? 20.0 * std::sin(0.001 * i + 0.0037 * j) + 1.0 / 3.0 : 0.0;
            for (int b = 1; b <= kMaxBounds; ++b) Q->bound[static_cast<size_t>(b)].heat = -1.0e6 / 7.0 * b;
            Q->IterCount = 987654;
            if (!WritePseFile(*Q, folder / "full.PSE", error)) return "pause file not written: " + error;
            auto R = std::make_unique<Problem>();
            if (!ReadPseFile(*R, folder / "full.PSE")) return "the pause file was refused: " + R->DatReadReason;
            const std::string wrongPause = DifferenceFromFull(*R, walk);
            if (!wrongPause.empty()) return "pause file read back wrong: " + wrongPause;
            if (R->IterCount != 987654) return "iterations";
            long inside = 0;
            for (int i = 1; i <= Q->NumCellsX; ++i)
                for (int j = 1; j <= Q->NumCellsY; ++j) {
                    if (!Q->CellCode(i, j)) continue;
                    ++inside;
                    if (!SameBits(R->CellTemp(i, j), Q->CellTemp(i, j)))
                        return "temperature of cell " + std::to_string(i) + " " + std::to_string(j);
                }
            for (int b = 1; b <= kMaxBounds; ++b)
                if (!SameBits(R->bound[static_cast<size_t>(b)].heat, Q->bound[static_cast<size_t>(b)].heat))
                    return "heat of segment " + std::to_string(b);
            return "ok " + std::to_string(inside);
        },
        std::size_t{2} << 30, 60);
    ASSERT_TRUE(result.finished) << result.how;
    // The notches take 12 + 498 × 6 cells out of the 1000 × 1000.
    EXPECT_EQ(result.text, "ok " + std::to_string(1000 * 1000 - 12 - 498 * 6));
    EXPECT_LT(fs::file_size(folder / "full.PSE"), kDataFileKind.maxBytes);
}
