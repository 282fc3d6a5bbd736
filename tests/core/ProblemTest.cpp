#include <gtest/gtest.h>

#include <memory>

#include "core/Host.h"
#include "core/Problem.h"

using namespace nodra;

TEST(ProblemDefaults, NewProblemIsTheDefaultSquare) {
    auto P = std::make_unique<Problem>();
    EXPECT_EQ(P->CurrentFileName, "UNTITLED.DAT");
    EXPECT_EQ(P->NumMeshPointsX, 1);
    EXPECT_EQ(P->NumMeshPointsY, 1);
    EXPECT_EQ(P->SegCellsX[1], 20);
    EXPECT_EQ(P->SegCellsY[1], 20);
    EXPECT_EQ(P->SegCellsX[2], 1);
    EXPECT_DOUBLE_EQ(P->SegLenX[1], 1.0);
    EXPECT_DOUBLE_EQ(P->SegExpY[1000], 1.0);
    // Walk (0,0) → (1,0) → (1,1) → (0,1).
    EXPECT_EQ(P->NumBounds, 4);
    const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(P->BoundPtI[k], corners[k][0]) << k;
        EXPECT_EQ(P->BoundPtJ[k], corners[k][1]) << k;
    }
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
    EXPECT_EQ(P->BCTypes[20].letter, 'B');
    EXPECT_EQ(P->BCTypes[20].funcno, 1);
    EXPECT_FLOAT_EQ(P->DefaultMatLx, 1.0f);
    EXPECT_FLOAT_EQ(P->DefaultMatC, 1.0f);
    EXPECT_FLOAT_EQ(P->DefaultInitTemp, 0.0f);
    EXPECT_EQ(P->ThermProps[20001].name, "none");
    EXPECT_EQ(P->NumModTypes, 1);
    EXPECT_FLOAT_EQ(P->Omega, 1.95f);
    EXPECT_TRUE(P->StopOnFlow);
    EXPECT_FALSE(P->StopOnTemp);
    EXPECT_EQ(P->MaxIter, 100000);
    EXPECT_DOUBLE_EQ(P->SimTime, 3.1536e7);
    EXPECT_EQ(P->UpdateIters, 10);
    EXPECT_EQ(P->UpdateCpuSecs, 3);
    EXPECT_DOUBLE_EQ(P->UpdateSimTime, 3600.0);
    EXPECT_TRUE(P->DataSaved);
    EXPECT_TRUE(P->RadAreasDirty);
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
    for (int k = 1; k <= kMaxModTypes; ++k) EXPECT_EQ(P->ModTypes[k].letter, 'A' + k - 1);
    EXPECT_FLOAT_EQ(P->ModTypes[7].eps[4], 0.9f);
    EXPECT_FLOAT_EQ(P->ModTypes[7].cgas, 1.239f);
}

TEST(ProblemDefaults, VentilationByFunctionMakesTypeGNonConstant) {
    auto P = std::make_unique<Problem>();
    P->NumModTypes = 7;
    const int vkinds[] = {0, 1, 2};
    const int expected[] = {1, 0, 1};
    for (int n = 0; n < 3; ++n) {
        P->ModTypes[7].vkind = vkinds[n];
        BCTypeFlags(*P);
        EXPECT_EQ(P->ModTypes[7].kind, kModRadHole);
        EXPECT_EQ(P->ModTypes[7].isconst, expected[n]) << "vkind " << vkinds[n];
    }
}

TEST(ProblemDefaults, ResetOfNodrawKeepsFieldAndTypes) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    SizeGrids(*P, 20, 20);
    P->CellTemp(3, 4) = 12.5;
    P->FlowX(3, 4) = 2.5f;
    P->bound[2].bctype = 5;
    P->BCTypes[5].value = 7;
    P->NumBCTypes = 5;
    P->CurrentFileName = "/some/folder/nodraw.dat";
    InitProblemData(*P);
    EXPECT_DOUBLE_EQ(P->CellTemp(3, 4), 12.5);
    EXPECT_FLOAT_EQ(P->FlowX(3, 4), 2.5f);
    EXPECT_EQ(P->bound[2].bctype, 5);
    EXPECT_EQ(P->NumBCTypes, 5);
    EXPECT_DOUBLE_EQ(P->BCTypes[5].value, 7);
    ASSERT_FALSE(h.statuses.empty());
    EXPECT_EQ(h.statuses.back(), " NODRAW read.");

    P->CurrentFileName = "other.dat";
    InitProblemData(*P);
    EXPECT_DOUBLE_EQ(P->CellTemp(3, 4), 1e-10);
    EXPECT_EQ(P->bound[2].bctype, 2);
    EXPECT_EQ(h.statuses.back(), " Status OK");
}

TEST(Grid, ResizeKeepsOverlapAndFramesNeighbours) {
    Grid<double> g;
    g.resize(3, 2, 0.0);
    g(2, 1) = 5;
    EXPECT_EQ(g.stride(), 4);
    EXPECT_EQ(g.index(2, 1) - g.index(1, 1), g.stride());
    g.resize(5, 4, -1.0);
    EXPECT_DOUBLE_EQ(g(2, 1), 5);
    EXPECT_DOUBLE_EQ(g(5, 4), -1.0);
}
