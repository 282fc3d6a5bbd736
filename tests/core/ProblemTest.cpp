/*
 * Checks the values a new Problem starts with and that InitProblemData brings them back. The one
 * exception is a current file named nodraw.dat: its field, flows and boundary types are kept, and
 * the status reads " NODRAW read.". It also checks that Grid::resize keeps the overlapping values,
 * that reset releases radiation matrices, and what SetNewProblemDefaults and ResetTDepOptions set.
 * A ScriptedHost installed through ScopedHost collects the statuses and logs these calls emit, so
 * tests that reset or log install one first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Host.h"
#include "core/Problem.h"

using namespace nodra;

// The default problem is one mesh segment of 20 cells in each direction, closed by a four-corner
// walk with three boundary types.
TEST(ProblemDefaults, NewProblemIsTheDefaultSquare) {
    auto P = std::make_unique<Problem>();
    EXPECT_EQ(P->CurrentFileName, "UNTITLED.DAT");
    EXPECT_EQ(P->NumMeshPointsX, 1);
    EXPECT_EQ(P->NumMeshPointsY, 1);
    // Segment tables are read from index 1. Slots past the one segment in use still hold 1 cell,
    // length 1 and expansion 1, checked up to index 1000.
    EXPECT_EQ(P->SegCellsX[1], 20);
    EXPECT_EQ(P->SegCellsY[1], 20);
    EXPECT_EQ(P->SegCellsX[2], 1);
    EXPECT_DOUBLE_EQ(P->SegLenX[1], 1.0);
    EXPECT_DOUBLE_EQ(P->SegExpY[1000], 1.0);
    // Walk (0,0) → (1,0) → (1,1) → (0,1).
    EXPECT_EQ(P->NumBounds, 4);
    // The walk points are numbered from 0, so corners 0 to 3 are (0,0), (1,0), (1,1) and (0,1).
    // The sides in bound[] are numbered from 1.
    const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(P->BoundPtI[k], corners[k][0]) << k;
        EXPECT_EQ(P->BoundPtJ[k], corners[k][1]) << k;
    }
    // Sides 1 to 3 take types 1, 2 and 3. Side 4 and every side up to 10000 fall back to type 1.
    EXPECT_EQ(P->bound[1].bctype, 1);
    EXPECT_EQ(P->bound[2].bctype, 2);
    EXPECT_EQ(P->bound[3].bctype, 3);
    EXPECT_EQ(P->bound[4].bctype, 1);
    EXPECT_EQ(P->bound[10000].bctype, 1);
    EXPECT_EQ(P->NumBCTypes, 3);
    EXPECT_EQ(P->BCTypes[1].letter, 'A');
    EXPECT_EQ(P->BCTypes[1].isflux, 1);
    EXPECT_DOUBLE_EQ(P->BCTypes[1].value, 0.0);
    EXPECT_EQ(P->BCTypes[2].letter, 'B');
    EXPECT_FLOAT_EQ(P->BCTypes[2].r, 0.13f);
    EXPECT_DOUBLE_EQ(P->BCTypes[2].value, 1.0);
    EXPECT_FLOAT_EQ(P->BCTypes[3].r, 0.04f);
    EXPECT_DOUBLE_EQ(P->BCTypes[3].value, 0.0);
    // Types past NumBCTypes still hold letter B and time function 1, checked here at slot 20.
    EXPECT_EQ(P->BCTypes[20].letter, 'B');
    EXPECT_EQ(P->BCTypes[20].funcno, 1);
    EXPECT_FLOAT_EQ(P->DefaultMatLx, 1.0f);
    EXPECT_FLOAT_EQ(P->DefaultMatC, 1.0f);
    EXPECT_FLOAT_EQ(P->DefaultInitTemp, 0.0f);
    // Material slots run up to index 20001, and every one starts named "none".
    EXPECT_EQ(P->ThermProps[20001].name, "none");
    EXPECT_EQ(P->NumModTypes, 1);
    EXPECT_FLOAT_EQ(P->Omega, 1.95f);
    EXPECT_TRUE(P->StopOnFlow);
    EXPECT_FALSE(P->StopOnTemp);
    EXPECT_EQ(P->MaxIter, 100000);
    // 3.1536e7 s is 365 · 86400, one year of simulated time.
    EXPECT_DOUBLE_EQ(P->SimTime, 3.1536e7);
    EXPECT_EQ(P->UpdateIters, 10);
    EXPECT_EQ(P->UpdateCpuSecs, 3);
    EXPECT_DOUBLE_EQ(P->UpdateSimTime, 3600.0);
    EXPECT_TRUE(P->DataSaved);
    EXPECT_TRUE(P->RadAreasDirty);
    // The first three time functions are checked as kind 1 with a period of 86400 s and factor 1.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(P->TimeFuncs[k].kind, 1);
        EXPECT_DOUBLE_EQ(P->TimeFuncs[k].tp, 86400);
        EXPECT_DOUBLE_EQ(P->TimeFuncs[k].f1, 1.0);
    }
    EXPECT_EQ(P->TDepMats[1].name, "TDEP_STEEL");
    EXPECT_DOUBLE_EQ(P->TDepMats[5].latent, 9.32e7);
}

TEST(ProblemDefaults, ModTypesHaveTheirLettersInOrder) {
    auto P = std::make_unique<Problem>();
    // Letters follow the slot: k = 1 gives 'A' and k = 7 gives 'G', up to kMaxModTypes.
    for (int k = 1; k <= kMaxModTypes; ++k) EXPECT_EQ(P->ModTypes[k].letter, 'A' + k - 1);
    EXPECT_FLOAT_EQ(P->ModTypes[7].eps[4], 0.9f);
    EXPECT_FLOAT_EQ(P->ModTypes[7].cgas, 1.239f);
}

// After BCTypeFlags, type 7 is a radiation hole for each vkind. Only vkind 1 makes it
// non-constant; vkinds 0 and 2 leave isconst at 1.
TEST(ProblemDefaults, VentilationByFunctionMakesTypeGNonConstant) {
    auto P = std::make_unique<Problem>();
    P->NumModTypes = 7;
    const int vkinds[] = {0, 1, 2};
    const int expected[] = {1, 0, 1};
    for (int n = 0; n < 3; ++n) {
        P->ModTypes[7].vkind = vkinds[n];
        // BCTypeFlags derives kind and isconst again from the type's fields, so it must be called
        // after each change of vkind.
        BCTypeFlags(*P);
        EXPECT_EQ(P->ModTypes[7].kind, kModRadHole);
        EXPECT_EQ(P->ModTypes[7].isconst, expected[n]) << "vkind " << vkinds[n];
    }
}

TEST(ProblemDefaults, ResetOfNodrawKeepsFieldAndTypes) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    // The grids must be sized before cell (3,4) can be written.
    SizeGrids(*P, 20, 20);
    P->CellTemp(3, 4) = 12.5;
    P->FlowX(3, 4) = 2.5f;
    P->bound[2].bctype = 5;
    P->BCTypes[5].value = 7;
    P->NumBCTypes = 5;
    P->CurrentFileName = "/some/folder/nodraw.dat";
    // The path ends in nodraw.dat, so this reset keeps the field, the flows, the side types and
    // the boundary types.
    InitProblemData(*P);
    EXPECT_DOUBLE_EQ(P->CellTemp(3, 4), 12.5);
    EXPECT_FLOAT_EQ(P->FlowX(3, 4), 2.5f);
    EXPECT_EQ(P->bound[2].bctype, 5);
    EXPECT_EQ(P->NumBCTypes, 5);
    EXPECT_DOUBLE_EQ(P->BCTypes[5].value, 7);
    ASSERT_FALSE(h.statuses.empty());
    EXPECT_EQ(h.statuses.back(), " NODRAW read.");

    // Any other name gives the full reset. The cell temperature becomes 1e-10, not 0, and side 2
    // goes back to type 2.
    P->CurrentFileName = "other.dat";
    InitProblemData(*P);
    EXPECT_DOUBLE_EQ(P->CellTemp(3, 4), 1e-10);
    EXPECT_EQ(P->bound[2].bctype, 2);
    EXPECT_EQ(h.statuses.back(), " Status OK");
}

TEST(Grid, ResizeKeepsOverlapAndFramesNeighbours) {
    Grid<double> g;
    // For a grid resized to 3 × 2 the stride is 4. Stepping the first index by one moves the flat
    // index by a whole stride.
    g.resize(3, 2, 0.0);
    g(2, 1) = 5;
    EXPECT_EQ(g.stride(), 4);
    EXPECT_EQ(g.index(2, 1) - g.index(1, 1), g.stride());
    // Growing to 5 × 4 keeps (2,1) at 5 and fills the newly added cells, such as (5,4), with -1.
    g.resize(5, 4, -1.0);
    EXPECT_DOUBLE_EQ(g(2, 1), 5);
    EXPECT_DOUBLE_EQ(g(5, 4), -1.0);
}

namespace {

// The new-problem values that the reset promises, item by item, beyond the default square
// checked above.
void ExpectNewProblemValues(const Problem& P) {
    EXPECT_EQ(P.MeshCellIndexX[0], 0);
    EXPECT_EQ(P.MeshCellIndexY[0], 0);
    EXPECT_DOUBLE_EQ(P.SegLenY[1000], 1.0);
    EXPECT_DOUBLE_EQ(P.SegExpX[500], 1.0);
    EXPECT_EQ(P.SegCellsY[1000], 1);
    // The walk holds four points, indices 0 to 3, so index 4 and everything up to 10000 stay at 0.
    EXPECT_EQ(P.BoundPtI[4], 0);
    EXPECT_EQ(P.BoundPtJ[10000], 0);
    EXPECT_EQ(P.bound[1].bctype, 1);
    EXPECT_EQ(P.bound[7].bctype, 1);

    // Types 1 to 3: adiabatic, 1 °C behind 0.13, 0 °C behind 0.04; the rest B with zeros.
    const struct {
        int k;
        char letter;
        int isflux;
        float r;
        double value;
    } types[] = {{1, 'A', 1, 0.0f, 0.0}, {2, 'B', 0, 0.13f, 1.0}, {3, 'B', 0, 0.04f, 0.0},
                 {4, 'B', 0, 0.0f, 0.0}, {20, 'B', 0, 0.0f, 0.0}};
    for (const auto& t : types) {
        const BCTypeRec& b = P.BCTypes[t.k];
        EXPECT_EQ(b.letter, t.letter) << t.k;
        // The kind is the letter's distance from 'A', so A gives 0 and B gives 1.
        EXPECT_EQ(b.kind, t.letter - 'A') << t.k;
        EXPECT_EQ(b.isconst, 1) << t.k;
        EXPECT_EQ(b.isflux, t.isflux) << t.k;
        EXPECT_FLOAT_EQ(b.r, t.r) << t.k;
        EXPECT_DOUBLE_EQ(b.value, t.value) << t.k;
        EXPECT_EQ(b.funcno, 1) << t.k;
        EXPECT_EQ(b.usedconstt, 0) << t.k;
    }
    EXPECT_EQ(P.NumBCTypes, 3);

    // Materials 1 and 2 and the last slot, 20001, all start as conductivity 1 in both directions,
    // capacity 1, named "none".
    for (int k : {1, 2, 20001}) {
        EXPECT_FLOAT_EQ(P.ThermProps[k].lx, 1.0f) << k;
        EXPECT_FLOAT_EQ(P.ThermProps[k].ly, 1.0f) << k;
        EXPECT_FLOAT_EQ(P.ThermProps[k].c, 1.0f) << k;
        EXPECT_EQ(P.ThermProps[k].pickindex, 0) << k;
        EXPECT_EQ(P.ThermProps[k].name, "none") << k;
    }
    for (int k : {1, 20000}) {
        // Rectangles start with zero corners but already point at material 1.
        const MeshRect& r = P.ThermRects[k];
        EXPECT_EQ(r.i1 + r.j1 + r.i2 + r.j2, 0) << k;
        EXPECT_EQ(r.propno, 1) << k;
    }
    EXPECT_FLOAT_EQ(P.ResLines[1].r, 0.0f);
    EXPECT_EQ(P.ResLines[100].i2, 0);
    EXPECT_FLOAT_EQ(P.InitAreas[10].t, 0.0f);
    EXPECT_EQ(P.InitAreas[1].j2, 0);
    EXPECT_EQ(P.NumThermRects, 0);
    EXPECT_EQ(P.NumInitAreas, 0);
    EXPECT_EQ(P.NumResLines, 0);
    EXPECT_EQ(P.NumModAreas, 0);
    EXPECT_FLOAT_EQ(P.DefaultMatLy, 1.0f);

    EXPECT_EQ(P.NumModTypes, 1);
    // Every one of the kMaxModTypes slots is checked, not only the NumModTypes in use.
    for (int k = 1; k <= kMaxModTypes; ++k) {
        const ModTypeRec& m = P.ModTypes[k];
        EXPECT_EQ(m.letter, 'A' + k - 1) << k;
        EXPECT_EQ(m.isconst, 1) << k;
        EXPECT_EQ(m.funcno, 1) << k;
        EXPECT_FLOAT_EQ(m.rs, 0.0f) << k;
        // The side arrays are read from 1 to 4, and index 0 is not checked.
        for (int s = 1; s <= 4; ++s) {
            EXPECT_FLOAT_EQ(m.v[s], 1.0f) << k;
            EXPECT_FLOAT_EQ(m.eps[s], 0.9f) << k;
        }
        EXPECT_FLOAT_EQ(m.cgas, 1.239f) << k;
        EXPECT_FLOAT_EQ(m.vrate, 0.0f) << k;
        EXPECT_FLOAT_EQ(m.vtemp, 20.0f) << k;
        EXPECT_EQ(m.vkind, 0) << k;
        EXPECT_FLOAT_EQ(m.vx, 0.0f) << k;
        EXPECT_FLOAT_EQ(m.vy, 0.0f) << k;
        EXPECT_DOUBLE_EQ(m.tref, 10.0) << k;
    }
    // Only type 1 has its kind checked here, as a heat source.
    EXPECT_EQ(P.ModTypes[1].kind, kModHeatSource);
    for (int k : {1, 100}) {
        const ModAreaRec& a = P.ModAreas[k];
        EXPECT_EQ(a.i1 + a.j1 + a.i2 + a.j2, 0) << k;
        EXPECT_EQ(a.modtype, 0) << k;
        EXPECT_EQ(a.radno, 0) << k;
    }
    for (int k = 1; k <= kMaxRadAreas; ++k) EXPECT_FALSE(P.RadAreas[k].allocated) << k;
    EXPECT_EQ(P.NumRadAreas, 0);

    for (int k = 1; k <= kNumTimeFuncs; ++k) {
        const TimeFuncRec& f = P.TimeFuncs[k];
        EXPECT_EQ(f.letter, 'A') << k;
        EXPECT_EQ(f.kind, 1) << k;
        EXPECT_DOUBLE_EQ(f.f1, 1.0) << k;
        EXPECT_DOUBLE_EQ(f.f2, 1.0) << k;
        EXPECT_DOUBLE_EQ(f.t0, 0.0) << k;
        EXPECT_DOUBLE_EQ(f.tp, 86400.0) << k;
        EXPECT_EQ(f.nsteps, 1) << k;
        EXPECT_EQ(f.stepindex, 1) << k;
    }
    EXPECT_EQ(P.RadApproxOrder, 1);
    EXPECT_TRUE(P.ShowRadMatrices);

    for (int k = 1; k <= kMaxTDepMats; ++k) {
        const TDepMatRec& m = P.TDepMats[k];
        EXPECT_DOUBLE_EQ(m.tf, -0.001) << k;
        EXPECT_DOUBLE_EQ(m.latent, 9.32e7) << k;
        EXPECT_DOUBLE_EQ(m.lambda1, 1.4) << k;
        EXPECT_DOUBLE_EQ(m.lambda2, 1.05) << k;
        EXPECT_DOUBLE_EQ(m.c1, 1.76e6) << k;
        EXPECT_DOUBLE_EQ(m.c2, 2.34e6) << k;
    }
    EXPECT_EQ(P.NumRecColumns, 1);
    EXPECT_EQ(P.RecChartColumn, 1);
    for (int k : {1, 25}) {
        EXPECT_EQ(P.RecColumns[k].colkind, 2) << k;
        // Every entry of sides starts at 1 for columns 1 and 25.
        for (uint8_t side : P.RecColumns[k].sides) EXPECT_EQ(side, 1) << k;
    }

    EXPECT_FLOAT_EQ(P.Omega, 1.95f);
    EXPECT_TRUE(P.StopOnFlow);
    EXPECT_FALSE(P.StopOnTemp);
    EXPECT_FALSE(P.StopOnIter);
    EXPECT_FLOAT_EQ(P.FlowErrLimit, 0.0001f);
    EXPECT_FLOAT_EQ(P.TempErrLimit, 0.0001f);
    EXPECT_EQ(P.MaxIter, 100000);
    EXPECT_EQ(P.UpdateIters, 10);
    EXPECT_EQ(P.UpdateCpuSecs, 3);
    EXPECT_DOUBLE_EQ(P.UpdateSimTime, 3600.0);
    EXPECT_DOUBLE_EQ(P.SimTime, 365 * 86400.0);  // "1y"
    EXPECT_DOUBLE_EQ(P.CurTime, 0.0);
    EXPECT_DOUBLE_EQ(P.YearTime, 0.0);
    EXPECT_FLOAT_EQ(P.TMin, 0.0f);
    EXPECT_FLOAT_EQ(P.TMax, 1.0f);
    EXPECT_FLOAT_EQ(P.MinFRsi, 1.0f);
    EXPECT_FLOAT_EQ(P.MeshExpX, 1.1f);
    EXPECT_FLOAT_EQ(P.MeshExpY, 1.1f);
    EXPECT_EQ(P.PrintPenLines, 1);
    EXPECT_EQ(P.PrintPenArrows, 1);
    EXPECT_TRUE(P.SlopeExcludeList.empty());
    EXPECT_TRUE(P.LastStatusText.empty());
    EXPECT_EQ(P.NumActiveCells, 0);
    EXPECT_EQ(P.LastRunKind, 0);
    EXPECT_TRUE(P.DataSaved);
    // The number in a failure message is the flag's place in this list: 0 is InputError and 12 is
    // ReadingDataFile.
    const bool cleared[] = {P.InputError,  P.FieldValid,     P.ModelPrepared,  P.CondValid,
                            P.CavityQuestionsDue, P.WriteOutFile, P.L2DActive,  P.TScaleSet,
                            P.QScaleSet,   P.IsoRangeSet,    P.SetsFormSized,  P.FileDialogOpen,
                            P.ReadingDataFile};
    for (std::size_t k = 0; k < std::size(cleared); ++k) EXPECT_FALSE(cleared[k]) << "flag " << k;
    EXPECT_EQ(P.BoundaryError, 0);
    EXPECT_TRUE(P.RadAreasDirty);
    // Every section flag starts set.
    for (bool section : P.DatSections) EXPECT_TRUE(section);
}

}  // namespace

TEST(ProblemDefaults, NewProblemHasEveryTableValue) {
    auto P = std::make_unique<Problem>();
    // The constructor has to meet the same table that the reset test checks after InitProblemData.
    ExpectNewProblemValues(*P);
}

// Every item of the table is spoiled, then the reset must bring each back; the read-error
// flag is the one it leaves alone.
TEST(ProblemDefaults, ResetRestoresEveryTableValue) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    // Each write below spoils one value that ExpectNewProblemValues checks, so a value the reset
    // skips shows up as a failure.
    P->MeshCellIndexX[0] = 7;
    P->SegLenY[1000] = 3;
    P->SegExpX[500] = 1.2;
    P->SegCellsY[1000] = 9;
    P->BoundPtI[4] = 5;
    P->BoundPtJ[10000] = 5;
    P->bound[7].bctype = 4;
    P->NumBCTypes = 6;
    for (int k : {1, 2, 3, 4, 20}) {
        P->BCTypes[k].letter = 'D';
        P->BCTypes[k].kind = 3;
        P->BCTypes[k].isconst = 0;
        P->BCTypes[k].isflux = 1;
        P->BCTypes[k].r = 9;
        P->BCTypes[k].value = 9;
        P->BCTypes[k].funcno = 3;
        P->BCTypes[k].usedconstt = 1;
    }
    for (int k : {1, 2, 20001}) P->ThermProps[k] = ThermPropRec{5, 6, 7, 3, "brick"};
    P->ThermRects[20000] = MeshRect{1, 2, 3, 4, 9};
    P->ResLines[1].r = 2;
    P->ResLines[100].i2 = 3;
    P->InitAreas[10].t = 4;
    P->InitAreas[1].j2 = 2;
    P->NumThermRects = P->NumInitAreas = P->NumResLines = P->NumModAreas = 3;
    P->DefaultMatLy = 2;
    P->NumModTypes = 11;
    for (int k = 1; k <= kMaxModTypes; ++k) {
        ModTypeRec& m = P->ModTypes[k];
        m.letter = 'K';
        m.isconst = 0;
        m.funcno = 2;
        m.rs = 1;
        // The five-slot arrays leave index 0 unused; only slots 1 to 4 are checked afterwards.
        m.v = {0, 2, 2, 2, 2};
        m.eps = {0, 0.5f, 0.5f, 0.5f, 0.5f};
        m.cgas = 2;
        m.vrate = 3;
        m.vtemp = 5;
        m.vkind = 2;
        m.vx = m.vy = 1;
        m.tref = 0;
    }
    P->ModAreas[100] = ModAreaRec{1, 1, 2, 2, 1.0f, 3, 2, 4};
    P->RadAreas[5].allocated = true;
    P->NumRadAreas = 5;
    for (int k = 1; k <= kNumTimeFuncs; ++k) {
        TimeFuncRec& f = P->TimeFuncs[k];
        f.letter = 'C';
        f.kind = 3;
        f.f1 = f.f2 = f.t0 = f.tp = 7;
        f.nsteps = 9;
        f.stepindex = 4;
    }
    P->RadApproxOrder = 3;
    P->ShowRadMatrices = false;
    for (int k = 1; k <= kMaxTDepMats; ++k) {
        TDepMatRec& m = P->TDepMats[k];
        m.tf = m.latent = m.lambda1 = m.lambda2 = m.c1 = m.c2 = 5;
    }
    P->NumRecColumns = P->RecChartColumn = 4;
    for (int k : {1, 25}) {
        P->RecColumns[k].colkind = 5;
        P->RecColumns[k].sides = {0, 0, 0, 0};
    }
    P->Omega = 1.5f;
    P->StopOnFlow = false;
    P->StopOnTemp = P->StopOnIter = true;
    P->FlowErrLimit = P->TempErrLimit = 0.01f;
    P->MaxIter = 5;
    P->UpdateIters = P->UpdateCpuSecs = 7;
    P->UpdateSimTime = 60;
    P->SimTime = P->CurTime = P->YearTime = 99;
    P->TMin = -5;
    P->TMax = 30;
    P->MinFRsi = 0.5f;
    P->MeshExpX = P->MeshExpY = 1.5f;
    P->PrintPenLines = P->PrintPenArrows = 3;
    P->SlopeExcludeList = "1-3";
    P->LastStatusText = "busy";
    P->NumActiveCells = 400;
    P->LastRunKind = 2;
    P->DataSaved = false;
    P->InputError = P->FieldValid = P->ModelPrepared = P->CondValid = true;
    P->CavityQuestionsDue = P->WriteOutFile = P->L2DActive = P->TScaleSet = true;
    P->QScaleSet = P->IsoRangeSet = P->SetsFormSized = P->FileDialogOpen = true;
    P->ReadingDataFile = true;
    P->BoundaryError = 1;
    P->RadAreasDirty = false;
    P->DatSections.fill(false);
    // DatReadError is set so the check after the reset shows the reset leaves it alone.
    P->DatReadError = true;

    // The file name is still the default, not nodraw.dat, so this is the full reset.
    InitProblemData(*P);
    ExpectNewProblemValues(*P);
    EXPECT_TRUE(P->DatReadError);
    ASSERT_FALSE(h.statuses.empty());
    EXPECT_EQ(h.statuses.back(), " Status OK");
}

// A reset releases the matrices of every area that holds some, also while the summary flag is
// not yet set (the set-up sets it only after its last area), and logs that once.
TEST(ProblemDefaults, ResetReleasesEveryAllocatedRadiationArea) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    // The loop runs with the summary flag set and again with it clear. Areas 2 and 7 must be
    // released both times.
    for (bool summary : {true, false}) {
        h.logs.clear();
        for (int r : {2, 7}) {
            P->RadAreas[r].allocated = true;
            P->RadAreas[r].nsurf = 3;
            P->RadAreas[r].msb.assign(9, 1.0);
        }
        P->RadAreasAllocated = summary;
        // The dirty flag is cleared first, so the check below shows the reset sets it again.
        P->RadAreasDirty = false;
        InitProblemData(*P);
        for (int r : {2, 7}) {
            EXPECT_FALSE(P->RadAreas[r].allocated) << summary;
            EXPECT_TRUE(P->RadAreas[r].msb.empty()) << summary;
            EXPECT_EQ(P->RadAreas[r].nsurf, 0) << summary;
        }
        EXPECT_FALSE(P->RadAreasAllocated);
        EXPECT_TRUE(P->RadAreasDirty);
        // Two areas are released, but the log holds a single line.
        ASSERT_EQ(h.logs.size(), 1u) << summary;
        EXPECT_EQ(h.logs[0], "Disallocating memory for radiation matrices...");
    }
    // Nothing allocated: nothing released, nothing logged.
    h.logs.clear();
    // The loop left no area allocated, so this reset has nothing to release.
    InitProblemData(*P);
    EXPECT_TRUE(h.logs.empty());
}

// SetNewProblemDefaults restores the file name, clears the notes and the two open flags, and
// resets the isoline settings. ResetTDepOptions clears the four option boxes set below.
TEST(ProblemDefaults, NewProblemDefaultsAndTDepOptions) {
    auto P = std::make_unique<Problem>();
    // Any earlier name, here a Windows path, is replaced by UNTITLED.DAT.
    P->CurrentFileName = "C:\\work\\wall.dat";
    P->ProjectNotes = {"a", "b", "c", "d", "e"};
    P->OutFileOpen = P->FileDialogOpen = true;
    P->IsoPixStep = P->IsoLabelEvery = P->IsoLabelDigits = P->IsoLabelSpacing = 9;
    P->IsoStep = 0.5;
    SetNewProblemDefaults(*P);
    EXPECT_EQ(P->CurrentFileName, "UNTITLED.DAT");
    for (const std::string& note : P->ProjectNotes) EXPECT_TRUE(note.empty());
    EXPECT_FALSE(P->OutFileOpen);
    EXPECT_FALSE(P->FileDialogOpen);
    EXPECT_EQ(P->IsoPixStep, 5);
    EXPECT_EQ(P->IsoLabelEvery, 1);
    EXPECT_EQ(P->IsoLabelDigits, 4);
    EXPECT_EQ(P->IsoLabelSpacing, 100);
    // The isoline step goes back to 1.0.
    EXPECT_DOUBLE_EQ(P->IsoStep, 1.0);

    P->Opt.RecordEnabled = P->Opt.CBTempDep = P->Opt.CBSnow1 = P->Opt.CBUseColdSpell = true;
    ResetTDepOptions(*P);
    EXPECT_FALSE(P->Opt.RecordEnabled);
    EXPECT_FALSE(P->Opt.CBTempDep);
    EXPECT_FALSE(P->Opt.CBSnow1);
    EXPECT_FALSE(P->Opt.CBUseColdSpell);
}
