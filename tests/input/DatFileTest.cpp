#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Host.h"
#include "core/IndexList.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/StepTable.h"
#include "input/DatFile.h"
#include "input/DatFileFormat.h"
#include "input/OptionRules.h"
#include "input/PauseFile.h"
#include "tests/input/InputTestFiles.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

const char* const kExamples[] = {"wall.DAT", "corner.DAT", "stud.DAT", "transient.DAT"};

// The box a person gets for a refused data file: where the reading stopped and why.
std::string BadFileReport(const std::string& upperName, const std::string& stoppedAt) {
    return "Error - Invalid file for this program.\r\n - File " + upperName + " is not good.\r\n"
           " - Reading stopped at " + stoppedAt + ".\r\n"
           " - Input data will be reset to a new problem.\r\n"
           " - Drawn geometry might be imported separately in pre-processor (File menu item \"Import QDP\").";
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const auto& t : texts) all += t + "\n";
    return all;
}

// The path of an example in `folder` (or in its subfolder `sub`), with the step file that
// the examples name beside it; the example itself is copied when `copy` is set.
std::string CopyExample(const TempFolder& folder, const std::string& name, const std::string& sub = "",
                        bool copy = true) {
    const std::string target = folder / (sub.empty() ? name : sub + "/" + name);
    WriteBytes((fs::path(target).parent_path() / "transient.fun").string(), ReadBytes(Example("transient.fun")));
    if (copy) WriteBytes(target, ReadBytes(Example(name)));
    return target;
}

// The thermal resistance of the inside cells of cell row j in x, m²·K/W.
double RowResistance(const Problem& P, int j) {
    double r = 0;
    for (int i = 1; i <= P.NumCellsX; ++i)
        if (P.CellCode(i, j) != 0) r += P.CellDX[i] / P.CellLambdaX(i, j);
    return r;
}

}  // namespace

TEST(DatFileExamples, WriteReadWriteGivesTheSameBytes) {
    for (const char* name : kExamples) {
        SCOPED_TRACE(name);
        TempFolder folder;
        ScriptedHost h;
        ScopedHost scope(h);
        const std::string original = CopyExample(folder, name);

        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, original)) << Joined(h.logs);
        EXPECT_TRUE(h.infos.empty()) << Joined(h.infos);
        EXPECT_FALSE(P->DatReadError);
        EXPECT_EQ(P->CurrentFileName, original);

        // Written over itself (the header carries the name, the step file line a name
        // relative to the data file's folder).
        std::string error;
        ASSERT_TRUE(WriteDatFile(*P, original, error)) << error;
        EXPECT_EQ(ReadBytes(original), ReadBytes(Example(name)));

        auto Q = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*Q, original)) << Joined(h.logs);
        const std::string again = ReadBytes(original);
        ASSERT_TRUE(WriteDatFile(*Q, original, error)) << error;
        EXPECT_EQ(ReadBytes(original), again);
    }
}

TEST(DatFileExamples, DescribeTheDetailsTheyClaim) {
    TempFolder folder;
    ScriptedHost h;
    ScopedHost scope(h);

    // Plain wall: 200 mm concrete (1.7 W/(m·K)) and 100 mm mineral wool (0.037 W/(m·K)).
    {
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, CopyExample(folder, "wall.DAT")));
        EXPECT_NEAR(P->ModelWidth, 0.3, 1e-7);  // widths run in single precision
        EXPECT_NEAR(P->ModelHeight, 1.0, 1e-7);
        const double layers = 0.2 / 1.7 + 0.1 / 0.037;  // 2.8203 m²·K/W
        for (int j = 1; j <= P->NumCellsY; ++j) EXPECT_NEAR(RowResistance(*P, j), layers, 1e-6 * layers);
        // Inside (left, segment 4) 20 °C behind Rsi 0.13; outside (right, segment 2) 0 °C
        // behind Rse 0.04; top and bottom adiabatic: U = 1/2.99035 W/(m²·K).
        const auto& in = P->BCTypes[P->bound[4].bctype];
        const auto& out = P->BCTypes[P->bound[2].bctype];
        EXPECT_EQ(in.letter, 'B');
        EXPECT_DOUBLE_EQ(in.value, 20.0);
        EXPECT_EQ(out.letter, 'B');
        EXPECT_DOUBLE_EQ(out.value, 0.0);
        EXPECT_EQ(P->BCTypes[P->bound[1].bctype].letter, 'A');
        EXPECT_EQ(P->BCTypes[P->bound[3].bctype].letter, 'A');
        const double U = 1.0 / (in.r + layers + out.r);
        EXPECT_NEAR(U, 0.33441, 1e-5);
    }
    // External corner: legs of 1.5 m outside, 1.2 m inside, both beyond the 1 m cut-off.
    {
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, CopyExample(folder, "corner.DAT")));
        EXPECT_NEAR(P->ModelWidth, 1.5, 1e-6);
        EXPECT_NEAR(P->ModelHeight, 1.5, 1e-6);
        ASSERT_EQ(P->NumBounds, 6);
        EXPECT_NEAR(P->bound[3].len, 1.2, 1e-6);  // inside surfaces
        EXPECT_NEAR(P->bound[4].len, 1.2, 1e-6);
        EXPECT_GE(P->bound[3].len, 1.0);
        EXPECT_NEAR(P->bound[2].len, 0.3, 1e-6);  // cut ends, adiabatic
        EXPECT_NEAR(P->bound[5].len, 0.3, 1e-6);
        EXPECT_EQ(P->BCTypes[P->bound[2].bctype].letter, 'A');
        EXPECT_EQ(P->BCTypes[P->bound[5].bctype].letter, 'A');
        EXPECT_DOUBLE_EQ(P->BCTypes[P->bound[1].bctype].value, 0.0);
        EXPECT_DOUBLE_EQ(P->BCTypes[P->bound[6].bctype].value, 0.0);
        EXPECT_DOUBLE_EQ(P->BCTypes[P->bound[3].bctype].value, 20.0);
        // 45 × 45 cells of which the 30 × 30 of the room are outside the L.
        ASSERT_EQ(P->NumCellsX, 45);
        ASSERT_EQ(P->NumCellsY, 45);
        int inside = 0;
        for (int i = 1; i <= 45; ++i)
            for (int j = 1; j <= 45; ++j) inside += P->CellCode(i, j) != 0;
        EXPECT_EQ(inside, 45 * 45 - 30 * 30);
        // Along the leg far from the corner: 100 mm wool outside, 200 mm concrete inside.
        EXPECT_NEAR(RowResistance(*P, 44), 0.1 / 0.037 + 0.2 / 1.7, 1e-5) << "row through the upper leg";
    }
    // Steel stud: the web row conducts through 150 mm at 50 W/(m·K); rows away from it through
    // wool. Both boards are 12.5 mm gypsum at 0.25 W/(m·K).
    {
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, CopyExample(folder, "stud.DAT")));
        EXPECT_NEAR(P->ModelWidth, 0.175, 1e-7);
        EXPECT_NEAR(P->ModelHeight, 0.6, 1e-7);
        const double boards = 2 * 0.0125 / 0.25;
        const int web = P->MeshCellIndexY[2] + 1;  // first cell row of the web
        const int clear = 1;                       // bottom row, far from the stud
        EXPECT_NEAR(RowResistance(*P, web), boards + 0.15 / 50.0, 1e-6);
        EXPECT_NEAR(RowResistance(*P, clear), boards + 0.15 / 0.037, 1e-5);
        EXPECT_GT(RowResistance(*P, clear) / RowResistance(*P, web), 30.0);
    }
    // Transient wall: the outside follows the step-wise function 1 from transient.fun.
    {
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, CopyExample(folder, "transient.DAT")));
        const auto& out = P->BCTypes[P->bound[2].bctype];
        EXPECT_EQ(out.letter, 'D');
        EXPECT_EQ(out.funcno, 1);
        EXPECT_FLOAT_EQ(out.r, 0.04f);
        EXPECT_EQ(P->TimeFuncs[1].letter, 'B');
        EXPECT_EQ(P->TimeFuncs[1].kind, 2);
        EXPECT_EQ(P->TimeFuncs[1].stepfile, "transient.fun");
        std::vector<std::string> expected = {"0      0", "6h    -5", "12h    5", "18h    2", "1d     0"};
        ASSERT_EQ(P->StepTables[1].lines.size(), 7u);
        EXPECT_EQ(std::vector<std::string>(P->StepTables[1].lines.begin() + 2, P->StepTables[1].lines.end()),
                  expected);
        EXPECT_DOUBLE_EQ(P->SimTime, 2 * 86400.0);
        for (int i = 1; i <= P->NumCellsX; ++i) EXPECT_DOUBLE_EQ(P->CellTemp(i, 1), 15.0);
    }
}

TEST(DatFileRead, HandWrittenFileWithEveryOptionSet) {
    TempFolder folder;
    ScriptedHost h;
    ScopedHost scope(h);
    const std::string path = folder / "alloptions.DAT";
    WriteBytes(path, ReadBytes(TestData("input/alloptions.DAT")));
    WriteBytes(folder / "steps2.fun", "0 1\r\n1h 2\r\n");
    WriteBytes(folder / "steps3.fun", "; linear\n0 0\n1d 10\n");
    WriteBytes(folder / "alloptions.qdp", "drawing");
    WriteBytes(folder / "my.MTL", "materials");
    // The file has snow on: the snow depths come from the data folder (here the file's own).
    WriteBytes(folder / "Snow.txt", ReadBytes(TestData("snow/good/Snow.txt")));

    std::vector<std::string> materials, drawings, pictures;
    auto& hooks = datFileHooks();
    const DatFileHooks saved = hooks;
    hooks.loadMaterialFile = [&](Problem&, const std::string& p) { materials.push_back(p); return true; };
    hooks.openDrawing = [&](Problem&, const std::string& p) { drawings.push_back(p); return true; };
    hooks.openPicture = [&](Problem&, const std::string& p) { pictures.push_back(p); return true; };
    auto P = std::make_unique<Problem>();
    const bool good = ReadDatFile(*P, path);
    hooks = saved;
    ASSERT_TRUE(good) << Joined(h.logs) << Joined(h.infos);

    EXPECT_FLOAT_EQ(P->DatVersion, 9.01f);
    EXPECT_EQ(P->ProjectNotes[2], "Note three, with a comma");
    EXPECT_EQ(P->ProjectNotes[4], std::string("Note five is longer than sixty-five characters and is cut at that length").substr(0, 65));

    // Mesh and walk.
    EXPECT_EQ(P->NumMeshPointsX, 2);
    EXPECT_EQ(P->NumBounds, 4);
    EXPECT_DOUBLE_EQ(P->SegLenY[2], 0.6);
    EXPECT_EQ(P->SegCellsX[2], 12);
    EXPECT_DOUBLE_EQ(P->SegExpY[2], 0.9);
    EXPECT_EQ(P->NumCellsX, 22);
    EXPECT_EQ(P->NumCellsY, 18);

    // Materials.
    EXPECT_EQ(P->ThermProps[1].name, "Brick");
    EXPECT_FLOAT_EQ(P->DefaultMatLy, 0.6f);
    EXPECT_FLOAT_EQ(P->DefaultMatC, 1.5f);
    EXPECT_EQ(P->NumThermRects, 2);
    EXPECT_EQ(P->ThermRects[2].propno, 3);
    EXPECT_EQ(P->ThermProps[2].name, "Insulation board");
    EXPECT_FLOAT_EQ(P->ThermProps[2].ly, 0.045f);
    EXPECT_EQ(P->ThermProps[3].name, "TDEP_STEEL");
    EXPECT_TRUE(P->HasTDepMaterial);
    EXPECT_EQ(P->CellBoxNo(1, 1), 2);
    EXPECT_EQ(P->CellBoxNo(22, 18), 3);
    EXPECT_EQ(P->CellBoxNo(22, 1), 0);

    // Functions: a sinusoid, a step file beside the data file, and a step file named with a
    // folder that does not exist but found beside the data file.
    EXPECT_EQ(P->TimeFuncs[1].letter, 'A');
    EXPECT_DOUBLE_EQ(P->TimeFuncs[1].f1, 5.0);
    EXPECT_DOUBLE_EQ(P->TimeFuncs[1].t0, 3600.0);
    EXPECT_EQ(P->TimeFuncs[2].kind, 2);
    EXPECT_EQ(P->StepTables[2].lines, (std::vector<std::string>{"0 1", "1h 2"}));
    EXPECT_EQ(P->TimeFuncs[3].kind, 3);
    EXPECT_EQ(P->TimeFuncs[3].stepfile, "steps3.fun");
    EXPECT_EQ(P->StepTables[3].lines.size(), 3u);
    EXPECT_TRUE(Contains(h.infos, "Function file /nonexistent-folder/steps3.fun does not exists. "
                                  " The function file (steps3.fun ) was found in the current directory. "
                                  "This will be used instead."));

    // Boundary conditions.
    EXPECT_EQ(P->NumBCTypes, 4);
    EXPECT_EQ(P->BCTypes[3].letter, 'C');
    EXPECT_EQ(P->BCTypes[3].funcno, 2);
    EXPECT_EQ(P->BCTypes[3].isflux, 1);
    EXPECT_EQ(P->BCTypes[3].isconst, 0);
    EXPECT_EQ(P->BCTypes[4].letter, 'D');
    EXPECT_EQ(P->BCTypes[4].funcindex, 2);
    EXPECT_FLOAT_EQ(P->BCTypes[4].r, 0.04f);
    EXPECT_EQ(P->bound[1].bctype, 3);
    EXPECT_EQ(P->bound[2].bctype, 4);
    EXPECT_EQ(P->bound[3].bctype, 3);
    EXPECT_EQ(P->bound[4].bctype, 2);

    // Modifications: all eleven letters.
    EXPECT_EQ(P->NumModTypes, 11);
    for (int k = 1; k <= 11; ++k) EXPECT_EQ(P->ModTypes[k].letter, 'A' + k - 1);
    EXPECT_FLOAT_EQ(P->ModTypes[1].v[1], 10.0f);
    EXPECT_EQ(P->ModTypes[4].funcno, 3);
    EXPECT_EQ(P->ModTypes[4].isconst, 0);
    EXPECT_FLOAT_EQ(P->ModTypes[5].rs, 0.17f);
    EXPECT_FLOAT_EQ(P->ModTypes[6].v[3], 12.0f);
    const auto& g = P->ModTypes[7];
    EXPECT_FLOAT_EQ(g.eps[4], 0.5f);
    EXPECT_FLOAT_EQ(g.cgas, 1.3f);
    EXPECT_FLOAT_EQ(g.vtemp, 18.0f);
    EXPECT_FLOAT_EQ(g.v[2], 4.0f);
    EXPECT_DOUBLE_EQ(g.tref, 12.5);
    EXPECT_EQ(g.vkind, 2);
    EXPECT_EQ(g.isconst, 1);
    EXPECT_EQ(g.kind, kModRadHole);
    EXPECT_FLOAT_EQ(g.vy, 0.35f);
    EXPECT_EQ(P->ModTypes[10].kind, kModPipeTemp);
    EXPECT_EQ(P->NumModAreas, 3);
    EXPECT_EQ(P->ModAreas[3].modtype, 10);
    EXPECT_EQ(P->ModAreas[3].typeindex, 9);

    // Resistances (capped) and initial temperatures.
    EXPECT_EQ(P->NumResLines, 1);
    EXPECT_FLOAT_EQ(P->ResLines[1].r, 99999.0f);
    EXPECT_FLOAT_EQ(P->DefaultInitTemp, 12.0f);
    EXPECT_DOUBLE_EQ(P->CellTemp(5, 8), 18.0);
    EXPECT_DOUBLE_EQ(P->CellTemp(5, 9), 12.0);

    // Simulation and printing, with the output file created beside the data file.
    EXPECT_DOUBLE_EQ(P->CurTime, 7200.0);
    EXPECT_DOUBLE_EQ(P->SimTime, 172800.0);
    EXPECT_EQ(P->DatCarriedValues, (std::array<double, 3>{11, 22, 33}));
    EXPECT_EQ(P->DatCarriedAnswers, (std::array<char, 3>{'N', 'Y', 'N'}));
    EXPECT_TRUE(P->WriteOutFile);
    EXPECT_EQ(P->OutFileName, "MYOUT.OUT");
    EXPECT_TRUE(P->OutFileOpen);
    EXPECT_TRUE(fs::exists(folder / "MYOUT.OUT"));

    // Options 1 to 61.
    const auto& O = P->Opt;
    EXPECT_FLOAT_EQ(P->Omega, 1.7f);
    EXPECT_TRUE(P->StopOnIter);
    EXPECT_FALSE(P->StopOnFlow);
    EXPECT_FLOAT_EQ(P->FlowErrLimit, 0.001f);
    EXPECT_FLOAT_EQ(P->TempErrLimit, 0.002f);
    EXPECT_EQ(P->MaxIter, 5000);
    EXPECT_EQ(O.Updateindex, 2);
    EXPECT_EQ(P->UpdateIters, 20);
    EXPECT_EQ(P->UpdateCpuSecs, 7);
    EXPECT_DOUBLE_EQ(P->UpdateSimTime, 1800.0);
    EXPECT_TRUE(O.RecordEnabled);
    EXPECT_EQ(P->IterCount, 0);  // taken from pause files only
    EXPECT_FALSE(O.RestoreAfterCalc);
    EXPECT_TRUE(O.BeepWhenSolved);
    EXPECT_EQ(P->RadApproxOrder, 2);
    EXPECT_EQ(O.FrameOption, 3);  // item 2: "3 Use Tmin and Tmax as given below"
    EXPECT_FLOAT_EQ(O.ForceIsotempMin, 5.0f);
    EXPECT_FLOAT_EQ(O.ForceIsotempMax, 15.0f);
    EXPECT_EQ(O.DirHeatFlows, 1);
    EXPECT_EQ(O.isocavchangeiter, 50);
    EXPECT_EQ(P->RecChartColumn, 3);
    ASSERT_EQ(P->NumRecColumns, 6);
    EXPECT_EQ(P->RecColumns[1].colkind, 0);
    EXPECT_EQ(P->RecColumns[2].boundlist, "1-3 5");
    EXPECT_FLOAT_EQ(P->RecColumns[3].py, 0.5f);
    EXPECT_FLOAT_EQ(P->RecColumns[4].px, 0.75f);
    EXPECT_EQ(P->RecColumns[5].arealist, "1 3");
    EXPECT_EQ(P->RecColumns[5].sides, (std::array<uint8_t, 4>{1, 1, 0, 0}));  // upper lower left right
    EXPECT_EQ(P->RecColumns[6].li1, 1);
    EXPECT_EQ(P->RecColumns[6].lj2, 2);
    EXPECT_EQ(P->MtlFileName, "my.MTL");
    EXPECT_EQ(materials, (std::vector<std::string>{folder / "my.MTL"}));
    EXPECT_EQ(P->QdpFileName, "ALLOPTIONS.QDP");
    EXPECT_EQ(drawings, (std::vector<std::string>{folder / "alloptions.qdp"}));
    EXPECT_EQ(P->MeshCellsX, 200);
    EXPECT_EQ(P->MeshCellsY, 1000);
    EXPECT_TRUE(Contains(h.messages, "The number of cells in y-dir (1500) exceeds the maximum number (1000) in "
                                     "this compilation of NODRA. The maximum number will now be used."));
    EXPECT_DOUBLE_EQ(P->ScaleFactor, 100.0);
    EXPECT_TRUE(P->LongBoundaries);
    EXPECT_TRUE(P->PreprocUpdated);
    EXPECT_EQ(O.UseMesh, 1);
    EXPECT_EQ(P->MeshCellsMax, 1000);
    EXPECT_FLOAT_EQ(O.vx1, 0.1f);
    EXPECT_FLOAT_EQ(O.vy2, 0.4f);
    EXPECT_EQ(P->TempLineNo, 3);
    EXPECT_EQ(O.Steps, 120);
    EXPECT_FALSE(O.Scientificformat1);
    EXPECT_EQ(O.CENComboBox1, 4);
    EXPECT_FLOAT_EQ(O.CENTolerance, 0.0f);
    EXPECT_EQ(O.CENComboBox2, 2);
    EXPECT_FLOAT_EQ(O.CENMeshFactor, 2.5f);
    EXPECT_FLOAT_EQ(O.IsoEmiss, 0.5f);
    EXPECT_FALSE(O.Optimizew1);
    EXPECT_FALSE(O.OptimizeScheme);
    EXPECT_EQ(O.CB_PolyStep, 6);
    EXPECT_EQ(P->PicFileName, "pic.bmp");
    EXPECT_TRUE(pictures.empty());
    EXPECT_TRUE(Contains(h.infos, "Could not find grahic file pic.bmp."));
    EXPECT_FALSE(O.CBTrimPoints);
    EXPECT_TRUE(O.CBTrimBmp);
    EXPECT_FALSE(O.CBImproveAppSloped);
    EXPECT_TRUE(O.CBTempDep);
    EXPECT_TRUE(O.CBSnow1);
    EXPECT_FLOAT_EQ(P->SnowLambda, 0.12f);
    EXPECT_FLOAT_EQ(P->SnowDepths[7], 24.0f);
    EXPECT_TRUE(O.CBUseColdSpell);
    EXPECT_EQ(O.O_TDepInterval, 250);
    EXPECT_DOUBLE_EQ(P->ColdSpellStart, 864000.0);
    EXPECT_DOUBLE_EQ(P->ColdSpellStop, 1728000.0);
    EXPECT_FLOAT_EQ(O.L_CSTemp, -20.5f);
    EXPECT_EQ(P->SlopeExcludeList, "1 3-4");
    EXPECT_DOUBLE_EQ(O.L_ScalePixPerm, 2500.0);
    EXPECT_DOUBLE_EQ(O.L_scale, 0.2);
    EXPECT_EQ(O.RGBMScale, 1);
    EXPECT_FALSE(O.CBUseScale);
    EXPECT_FALSE(O.CBWritetolog);
    EXPECT_TRUE(P->DataSaved);
    EXPECT_EQ(P->DatSections, (std::array<bool, 8>{true, true, true, true, true, true, true, true}));

    // What was read is written back and read again unchanged.
    std::string error;
    const std::string copy = folder / "copy/alloptions.DAT";
    fs::create_directories(folder / "copy");
    ASSERT_TRUE(WriteDatFile(*P, copy, error)) << error;
    auto Q = std::make_unique<Problem>();
    hooks.openDrawing = [&](Problem&, const std::string&) { return true; };
    WriteBytes(folder / "copy/steps2.fun", "0 1\r\n");
    WriteBytes(folder / "copy/steps3.fun", "0 1\r\n");
    WriteBytes(folder / "copy/ALLOPTIONS.QDP", "drawing");
    WriteBytes(folder / "copy/Snow.txt", ReadBytes(TestData("snow/good/Snow.txt")));
    const bool again = ReadDatFile(*Q, copy);
    hooks = saved;
    ASSERT_TRUE(again) << Joined(h.logs);
    EXPECT_EQ(DatFileLines(*Q, copy), DatFileLines(*P, copy));
}

// A data file of version 2.50 carries the steps of its step-wise function in the function's
// line. They fill the function's step table, the person is offered to save them in a
// function file, and the file reads as a good one whose steps validate.
TEST(DatFileRead, OldStepsInAFunctionLineFillTheStepTable) {
    TempFolder folder;
    const std::string path = folder / "steps250.DAT";
    WriteBytes(path, ReadBytes(TestData("input/steps250.DAT")));
    ScriptedHost h;
    ScopedHost scope(h);
    auto& hooks = datFileHooks();
    const DatFileHooks saved = hooks;
    std::vector<int> offered;
    hooks.stepTableSaveQuery = [&offered](Problem&, int k) { offered.push_back(k); };
    auto P = std::make_unique<Problem>();
    const bool good = ReadDatFile(*P, path);
    hooks = saved;
    ASSERT_TRUE(good) << P->DatReadReason;
    EXPECT_FALSE(P->DatReadError);
    EXPECT_FALSE(P->InputError);
    EXPECT_EQ(P->CurrentFileName, path);
    EXPECT_EQ(offered, std::vector<int>{1});
    EXPECT_TRUE(Contains(h.infos,
                         "This file contains stepwise function values. Each list of values should be saved in a "
                         "separate function file (*.fun). Please note that the values will not be written in the "
                         "input data file when the file is saved. You should save the function step list in the "
                         "following dialogue."))
        << Joined(h.infos);
    EXPECT_EQ(P->TimeFuncs[1].kind, 2);
    EXPECT_TRUE(P->TimeFuncs[1].stepfile.empty());
    EXPECT_TRUE(P->StepTables[1].modified);
    ASSERT_TRUE(ValidateSteps(*P, 1)) << StepTableFault(*P, 1);
    EXPECT_EQ(P->StepTables[1].times, (std::vector<double>{0, 21600, 43200, 64800}));
    EXPECT_EQ(P->StepTables[1].values, (std::vector<float>{0, -5, 5, 2}));
}

TEST(DatFileRead, BadFilesGiveTheirMessageAndANewProblem) {
    const std::string wall = ReadBytes(Example("wall.DAT"));
    auto cutAfter = [&](const std::string& marker) {
        // The second occurrence of a section title is the section itself, not the list.
        const auto list = wall.find(marker);
        const auto at = wall.find(marker, list + 1);
        return wall.substr(0, wall.find('\n', at) + 1);
    };
    auto line = [&](const std::string& from, const std::string& to) { return ReplaceOnce(wall, from, to); };

    struct BadCase {
        const char* name;
        std::string text;
        std::string message;  // the specific message shown before the report ("" none)
        std::string reason = {};  // part of the reason the reader gives ("" not checked)
    };
    const std::vector<BadCase> cases = {
        {"empty file", "", ""},
        {"truncated in the header", wall.substr(0, wall.find("* WALL")), ""},
        {"truncated in the section list", wall.substr(0, wall.find("  Functions\r\n") + 13), ""},
        {"truncated after Geometrical Meshes", cutAfter("  Geometrical Meshes"), ""},
        {"truncated in a corner line", wall.substr(0, wall.find("Corner 2 i j:2") + 14), ""},
        {"truncated after Thermal Properties", cutAfter("  Thermal Properties"), ""},
        {"truncated after Functions", cutAfter("  Functions"), ""},
        {"truncated after Boundary Conditions", cutAfter("  Boundary Conditions"), ""},
        {"truncated after Internal Modifications", cutAfter("  Internal Modifications"), ""},
        {"truncated after Internal Resistances", cutAfter("  Internal Resistances"), ""},
        {"truncated after Initial Temperatures", cutAfter("  Initial Temperatures"), ""},
        {"truncated after Simulation and Printing", cutAfter("  Simulation and Printing"), ""},
        {"wrong header", line("* NODRA version", "* NADRO version"), ""},
        {"not a text of this program", "hello\r\nworld,5\r\n", ""},
        {"newer version", line("version 9.01", "version 9.02"), "",
         "the file is saved with a newer version of NODRA (9.02) than this one (9.01); NODRA reads files of "
         "older versions, not of newer ones."},
        {"too many mesh segments", line("segments in x:2", "segments in x:1001"), "",
         "too many input mesh segments for this version: 1001 in x and 1 in y (at most 1000 each)."},
        {"no mesh segments", line("segments in y:1", "segments in y:0"), ""},
        {"three boundaries", line("corners:4", "corners:3"), ""},
        {"too many boundaries", line("corners:4", "corners:10001"), ""},
        {"corner outside the mesh", line("Corner 1 i j:2 :0", "Corner 1 i j:3 :0"), ""},
        {"negative corner", line("Corner 2 i j:2 :1", "Corner 2 i j:2 :-1"), ""},
        {"clockwise walk", line("Corner 1 i j:2 :0\r\nCorner 2 i j:2 :1\r\nCorner 3 i j:0 :1",
                                "Corner 1 i j:0 :1\r\nCorner 2 i j:2 :1\r\nCorner 3 i j:2 :0"),
         "", "Description of boundaries is not OK. Error in bound 2. Walking up when i=0 is not allowed."},
        {"segment without cells", line("expansion:0.2 :20 :1", "expansion:0.2 :0 :1"), ""},
        {"negative cells", line("expansion:0.1 :10 :1", "expansion:0.1 :-3 :1"), ""},
        {"segment of zero length", line("expansion:1 :10 :1", "expansion:0 :10 :1"), ""},
        {"malformed length", line("expansion:0.2 :20", "expansion:0.2x :20"), ""},
        {"real where a count stands", line("material rectangles:1", "material rectangles:1.5"), ""},
        {"malformed conductivity", line("x W/(m K):1.7", "x W/(m K):1.7.1"), ""},
        {"too many rectangles", line("material rectangles:1", "material rectangles:20001"), ""},
        {"negative rectangle count", line("material rectangles:1", "material rectangles:-1"), ""},
        {"rectangle beyond the mesh", line("name:1 :0 :2 :1", "name:1 :0 :3 :1"), ""},
        {"too many functions", line("Number of functions:3", "Number of functions:4"), ""},
        {"function period zero", line("Function 1 type f1 f2 t0 tp:A :1 :1 :0 :86400",
                                      "Function 1 type f1 f2 t0 tp:A :1 :1 :0 :0"),
         "", "stopped at line 41: function 1: a period of 0 (must be above 0 and at most 1e+10)."},
        {"too many boundary-condition types", line("condition types:3", "condition types:21"), ""},
        {"no boundary-condition types", line("condition types:3", "condition types:0"), ""},
        {"function number 4", line("Type 3:B :0 :0.04", "Type 3:C :4"), ""},
        {"function number 0", line("Type 3:B :0 :0.04", "Type 3:D :0 :0.04"), ""},
        {"too many modification types", line("modification types:1", "modification types:12"), ""},
        {"too many modification areas", line("modification areas:0", "modification areas:101"), ""},
        {"modification type 0", line("modification areas:0", "modification areas:1\r\nArea 1:0 :0 :1 :1 :0"), ""},
        {"modification type not defined", line("modification areas:0", "modification areas:1\r\nArea 1:0 :0 :1 :1 :2"), ""},
        {"modification area beyond the mesh", line("modification areas:0", "modification areas:1\r\nArea 1:0 :0 :1 :2 :1"), ""},
        {"too many resistance lines", line("resistance lines:0", "resistance lines:101"), ""},
        {"too many initial areas", line("temperature areas:0", "temperature areas:11"), ""},
        {"too many recorder columns", line("&1 Number of recorder columns", "&26 Number of recorder columns"), ""},
        {"recorder column kind 6", line("&2 Recorder column kind", "&6 Recorder column kind"), ""},
        {"malformed option value", line("&1.95 Relaxation", "&1.95x Relaxation"), ""},
        {"comma decimals not repaired", line("expansion:0.2 :20", "expansion:0,2 :20"), "",
         "stopped at line 29: decimal commas, not repaired."},
        {"a material name with a comma before a digit, not repaired", line(":0.03 Mineral wool", ":0.03 Brick,2"), "",
         "stopped at line 38: decimal commas, not repaired."},
        // Values a run cannot end with or that turn the physics round.
        {"current time 1e20 s", line("Current time s:0", "Current time s:1e20"), "", "a current time of 1e+20 ("},
        {"current time -1e300 s", line("Current time s:0", "Current time s:-1e300"), "", "a current time of -1e+300 ("},
        {"current time not finite", line("Current time s:0", "Current time s:inf"), ""},
        {"flow limit zero", line("&1e-04 Flow error", "&0 Flow error"), ""},
        {"temperature limit negative", line("&1e-04 Temperature error", "&-1e-04 Temperature error"), ""},
        {"relaxation factor zero", line("&1.95 Relaxation", "&0 Relaxation"), ""},
        {"relaxation factor above two", line("&1.95 Relaxation", "&2.5 Relaxation"), "", "a relaxation factor of 2.5 ("},
        {"relaxation factor not a number", line("&1.95 Relaxation", "&nan Relaxation"), ""},
        {"update interval 1e-13 s", line("&3600 Simulated", "&1e-13 Simulated"), "", "a screen-update interval of 1e-13 ("},
        {"negative surface resistance", line("Type 2:B :20 :0.13", "Type 2:B :20 :-0.13"), "", "a surface resistance of -0.13 ("},
        {"negative internal resistance",
         line("resistance lines:0", "resistance lines:1\r\nLine 1:1 :0 :1 :1 :-0.5"), ""},
        {"negative surface resistance of a modification", line("Modification type 1:A :1", "Modification type 1:E :-0.1"), ""},
        {"no section listed",
         line("  Geometrical Meshes\r\n  Thermal Properties\r\n  Functions\r\n  Boundary Conditions\r\n"
              "  Internal Modifications\r\n  Internal Resistances\r\n  Initial Temperatures\r\n"
              "  Simulation and Printing\r\n\r\n  Geometrical",
              "\r\n  Geometrical"),
         "", "none of the eight sections"},
        // A project-note line too few: the notes take the first section name, and the list
        // names no meshes; read on, the file would be a new problem's square.
        {"a project-note line too few",
         line("= 0.33441 W/(m2 K)\r\n\r\n\r\n", "= 0.33441 W/(m2 K)\r\n\r\n"), "",
         "stopped at line 11: the header lists no section \"Geometrical Meshes\"; line 11, \"  Geometrical Meshes\", "
         "was taken as the fifth of the 5 project-note lines: a note line is missing above it"},
        {"the meshes misspelt in the list", line("\r\n  Geometrical Meshes\r\n  Thermal", "\r\n  Geometric Meshes\r\n  Thermal"),
         "", "stopped at line 12: the header lists no section \"Geometrical Meshes\"; the first unexpected line is line "
             "12: \"  Geometric Meshes\""},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "wall.DAT";
        WriteBytes(path, c.text);
        ScriptedHost h;
        ScopedHost scope(h);

        // A problem that was read before, with options that the bad file must not change.
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, CopyExample(folder, "corner.DAT")));
        P->Opt.RestoreAfterCalc = false;
        P->Opt.Optimizew1 = false;
        P->MeshCellsX = 77;
        auto expected = std::make_unique<Problem>();
        expected->Opt = P->Opt;
        expected->MeshCellsX = 77;
        expected->MeshCellsY = expected->MeshCellsMax = 50;
        h.infos.clear();

        EXPECT_FALSE(ReadDatFile(*P, path));
        EXPECT_TRUE(P->DatReadError);
        EXPECT_EQ(P->CurrentFileName, "UNTITLED.DAT");
        // One box: what stopped the reading is said in it, not in a box of its own before it.
        ASSERT_EQ(h.infos.size(), 1u) << Joined(h.infos);
        const std::string stoppedAt = P->DatReadReason.substr(P->DatReadReason.find(" stopped at ") + 12);
        EXPECT_EQ(h.infos.back(), BadFileReport("WALL.DAT", stoppedAt.substr(0, stoppedAt.size() - 1)));
        if (!c.message.empty()) {
            EXPECT_TRUE(Contains(h.infos, c.message)) << Joined(h.infos);
        }
        if (!c.reason.empty()) {
            EXPECT_NE(P->DatReadReason.find(c.reason), std::string::npos) << P->DatReadReason;
        }
        EXPECT_EQ(P->DatReadReason.rfind("Reading " + path + " stopped at line ", 0), 0u) << P->DatReadReason;
        EXPECT_EQ(ReadBytes(path), c.text) << "the file itself is never changed";
        // A clean new problem: the file's layout of P equals that of a fresh problem.
        EXPECT_EQ(DatFileLines(*P, "X.DAT"), DatFileLines(*expected, "X.DAT"));
        EXPECT_EQ(P->NumMeshPointsX, 1);
        EXPECT_EQ(P->NumBounds, 4);
        EXPECT_EQ(P->NumThermRects, 0);
        EXPECT_EQ(P->QdpFileName, "NONE");
        EXPECT_FALSE(P->FieldValid);
    }
}

// Every number an input window takes in a range is refused outside that range when a file
// carries it, with the line and the value named: a fluid without capacity stepped in
// microseconds for ever, a negative coefficient or ventilation rate turned the flows round, an
// expansion of 1e30 "diverged at iteration 1". The bounds themselves still read.
TEST(DatFileRead, ValuesOutsideTheirWindowsRangeAreRefusedWithLineAndValue) {
    const std::string base = ReadBytes(TestData("input/alloptions.DAT"));
    struct Case {
        std::string from, to;
        int line;            // 0: the file reads
        std::string reason;  // after "stopped at line N: "
    };
    const std::string f = "modification type 6 (F): ", g = "modification type 7 (G): ";
    const std::vector<Case> cases = {
        // Segment tables.
        {"x1:0.5 :10 :1", "x1:0.5 :10 :1e-30", 29, "an expansion coefficient of 1e-30 (must be from 0.5 to 2)"},
        {"x1:0.5 :10 :1", "x1:0.5 :10 :1e30", 29, "an expansion coefficient of 1e+30 (must be from 0.5 to 2)"},
        {"y1:0.4 :8 :1", "y1:0.4 :8 :0", 31, "an expansion coefficient of 0 (must be from 0.5 to 2)"},
        {"y2:0.6 :10 :0.9", "y2:0.6 :10 :-1", 32, "an expansion coefficient of -1 (must be from 0.5 to 2)"},
        {"x2:0.5 :12 :1.1", "x2:0.5 :12 :2.001", 30, "an expansion coefficient of 2.001 (must be from 0.5 to 2)"},
        {"x2:0.5 :12 :1.1", "x2:0.5 :12 :0.499", 30, "an expansion coefficient of 0.499 (must be from 0.5 to 2)"},
        {"x2:0.5 :12 :1.1", "x2:0.5 :12 :nan", 30, "not a number: an expansion coefficient \"nan\""},
        {"x2:0.5 :12 :1.1", "x2:0.5 :12 :1e400", 30, "an expansion coefficient of 1e400 (must be from 0.5 to 2)"},
        {"x2:0.5 :12 :1.1", "x2:0.5 :12 :2", 0, ""},
        {"y2:0.6 :10 :0.9", "y2:0.6 :10 :0.5", 0, ""},
        {"x1:0.5 :10 :1", "x1:0 :10 :1", 29, "a segment length of 0 (must be above 0 and at most 1.7e+308)"},
        {"x1:0.5 :10 :1", "x1:-inf :10 :1", 29, "not a number: a segment length \"-inf\""},
        // Material table.
        {"lx:0.5", "lx:0", 34, "a default conductivity in x of 0 (must be above 0 and at most 3.4e+38)"},
        {"ly:0.6", "ly:-0.6", 35, "a default conductivity in y of -0.6 (must be above 0 and at most 3.4e+38)"},
        {"c:1.5", "c:-9e-7", 36, "a default heat capacity of -9e-07 (must be above 0 and at most 3.4e+38)"},
        {"c:1.5", "c:1e39", 36, "a default heat capacity of 1e39 (must be above 0 and at most 3.4e+38)"},
        {"c:1.5", "c:1e-7", 0, ""},  // a drawing's material, as the material editor takes it
        {"r1:0 :0 :1 :1 :0.04 :0.045 :0.05", "r1:0 :0 :1 :1 :-0.04 :0.045 :0.05", 39,
         "material rectangle 1: a conductivity in x of -0.04 (must be above 0 and at most 3.4e+38)"},
        {"r2:1 :1 :2 :2 :2.5 :2.5 :2.4", "r2:1 :1 :2 :2 :2.5 :2.5 :0", 40,
         "material rectangle 2: a heat capacity of 0 (must be above 0 and at most 3.4e+38)"},
        {"r2:1 :1 :2 :2 :2.5 :2.5 :2.4", "r2:1 :1 :2 :2 :2.5 :inf :2.4", 40,
         "not a number: material rectangle 2: a conductivity in y \"inf\""},
        // Modification types, as their dialogs take them.
        {"A:A :10", "A:A :1e21", 60, "modification type 1 (A): a heat flow of 1e+21 (must be from -1e+20 to 1e+20)"},
        {"C:C :5", "C:C :-2e20", 62, "modification type 3 (C): a temperature of -2e+20 (must be from -1e+20 to 1e+20)"},
        {"E:E :0.17", "E:E :-0.17", 64, "modification type 5 (E): a surface resistance of -0.17 (must be from 0 to 1e+20)"},
        {"F:F :8", "F:F :-5", 65, f + "a surface heat transfer coefficient of -5 (must be from 0 to 1e+20)"},
        {"F capacity:2.5", "F capacity:0", 66, f + "a fluid heat capacity of 0 (must be from 1e-05 to 1e+20)"},
        {"F capacity:2.5", "F capacity:-4", 66, f + "a fluid heat capacity of -4 (must be from 1e-05 to 1e+20)"},
        {"F capacity:2.5", "F capacity:9.9e-6", 66, f + "a fluid heat capacity of 9.9e-06 (must be from 1e-05 to 1e+20)"},
        {"F capacity:2.5", "F capacity:NaN", 66, "not a number: " + f + "a fluid heat capacity \"NaN\""},
        {"F capacity:2.5", "F capacity:1e-5", 0, ""},
        {"F:F :8", "F:F :0", 0, ""},
        {"G:G :0.8 :0.7 :0.6 :0.5", "G:G :0.8 :0.7 :1 :0.5", 68, g + "an emissivity of 1 (must be from 0.01 to 0.999)"},
        {"G:G :0.8 :0.7 :0.6 :0.5", "G:G :0.8 :0.7 :0.6 :0", 68, g + "an emissivity of 0 (must be from 0.01 to 0.999)"},
        {"G:G :0.8 :0.7 :0.6 :0.5", "G:G :0.01 :0.999 :0.6 :0.5", 0, ""},
        {"G cgas:1.3", "G cgas:-1.3", 69, g + "a gas heat capacity of -1.3 (must be from 0.0001 to 1e+20)"},
        {"G cgas:1.3", "G cgas:0.0001", 0, ""},
        {"G ventilation:2 :18", "G ventilation:-2 :18", 70, g + "a ventilation rate of -2 (must be from 0 to 1e+20)"},
        {"G ventilation:2 :18", "G ventilation:2 :3e20", 70,
         g + "a ventilation temperature of 3e+20 (must be from -1e+20 to 1e+20)"},
        {"G ventilation:2 :18", "G ventilation:0 :18", 0, ""},
        {"G convection:3 :4 :5 :6", "G convection:3 :-4 :5 :6", 71,
         g + "a convection coefficient of -4 (must be from 0.01 to 1e+20)"},
        {"G convection:3 :4 :5 :6", "G convection:3 :4 :5 :0", 71,
         g + "a convection coefficient of 0 (must be from 0.01 to 1e+20)"},
        {"G convection:3 :4 :5 :6", "G convection:0.01 :4 :5 :1e20", 0, ""},
        {"G tref:12.5", "G tref:-300", 72, g + "a reference temperature of -300 (must be from -250 to 1e+20)"},
        {"G tref:12.5", "G tref:-250", 0, ""},
        {"G vx:0.25", "G vx:-0.25", 75, g + "a ventilation point x of -0.25 (must be from 0 to 1e+08)"},
        {"G vy:0.35", "G vy:2e8", 76, g + "a ventilation point y of 2e+08 (must be from 0 to 1e+08)"},
        // Refused after the line that names the output file.
        {"&1.7 omega", "&3 omega", 100, "a relaxation factor of 3 (must be from 1 to 2)"},
        {"&7 update seconds", "&-7 update seconds", 107,
         "a number of seconds between screen updates of -7 (must be a whole number from 1 to 2147483647)"},
        {"&2 radiation order", "&11 radiation order", 113,
         "an order of approximation of radiation of 11 (must be a whole number from 1 to 10)"},
        {"&5 tmin", "&-2e6 tmin", 115, "a frame cavity Tmin of -2000000 (must be from -1000000 to 1000000)"},
        {"&50 cavity interval", "&0 cavity interval", 118,
         "a number of iterations between cavity updates of 0 (must be a whole number from 1 to 10000)"},
        {"&0.5 emissivity", "&1 emissivity", 159, "a frame cavity emissivity of 1 (must be from 0.01 to 0.99)"},
        {"&250 tdep interval", "&0 tdep interval", 170,
         "a number of iterations between conductance updates of 0 (must be a whole number from 1 to 32767)"},
        {"cold stop:1728000", "cold stop:432000", 172,
         "a cold spell from 864000 s to 432000 s (Stop time must be greater than start time)"},
        {"&-20.5 cold temperature", "&-1e4 cold temperature", 173,
         "a cold-spell temperature of -10000 (must be from -9999.99 to 9999.99)"},
        {"&0.001 flow error", "&0 flow error", 102, "a flow error limit of 0 (must be above 0 and not above 1)"},
        {"&0.002 temperature error", "&5 temperature error", 103,
         "a temperature error limit of 5 (must be above 0 and not above 1)"},
        {"&0.002 temperature error", "&1e-30 temperature error", 0, ""},  // never met: the run ends at its limit
        // A resistance lies on a mesh line: a slanted one was read as a vertical line at I1 and
        // solved, a point dropped; the resistance window refuses both.
        {"r1:1 :0 :1 :2 :123456", "r1:0 :0 :2 :1 :0.1", 87,
         "resistance line 1 from (0,0) to (2,1) (the line must be vertical or horizontal)"},
        {"r1:1 :0 :1 :2 :123456", "r1:1 :1 :1 :1 :0.1", 87,
         "resistance line 1 from (1,1) to (1,1) (a point: the line must be vertical or horizontal)"},
        {"r1:1 :0 :1 :2 :123456", "r1:0 :2 :2 :2 :0.1", 0, ""},
        // The bitmap scale, as its dialog takes it: 0 and below no longer keep the old one silently.
        {"&2500 pixels per metre", "&1e9 pixels per metre", 175,
         "a bitmap scale in pixels per metre of 1000000000 (must be from 1e-06 to 1e+07)"},
        {"&2500 pixels per metre", "&1e-9 pixels per metre", 175,
         "a bitmap scale in pixels per metre of 1e-09 (must be from 1e-06 to 1e+07)"},
        {"&2500 pixels per metre", "&0 pixels per metre", 175,
         "a bitmap scale in pixels per metre of 0 (must be from 1e-06 to 1e+07)"},
        {"&0.2 scale length", "&1e-12 scale length", 176,
         "a bitmap scale length in metres of 1e-12 (must be from 1e-06 to 1e+07)"},
        {"&0.2 scale length", "&-0.2 scale length", 176,
         "a bitmap scale length in metres of -0.2 (must be from 1e-06 to 1e+07)"},
        {"&2500 pixels per metre", "&10000000 pixels per metre", 0, ""},
        {"&0.2 scale length", "&0.000001 scale length", 0, ""},
        // Whole numbers refused with their value and range, on their own line.
        {"t3:C :2", "t3:C :4", 52, "boundary-condition type 3 (C): a function number of 4 (must be a whole number from 1 to 3)"},
        {"t4:D :3 :0.04", "t4:D :0 :0.04", 53,
         "boundary-condition type 4 (D): a function number of 0 (must be a whole number from 1 to 3)"},
        {"a1:0 :0 :2 :1 :18", "a1:0 :0 :3 :1 :18", 91,
         "initial-temperature area 1: I2 of 3 (must be a whole number from 0 to 2)"},
        {"a2:1 :0 :2 :1 :6", "a2:1 :0 :2 :1 :12", 83,
         "modification area 2: a modification type of 12 (must be a whole number from 1 to 11)"},
        {"G vkind:2", "G vkind:3", 73, g + "a ventilation kind of 3 (must be a whole number from 0 to 2)"},
        {"B:B :2", "B:B :99999999999", 61,
         "modification type 2 (B): a function number of 99999999999 (must be a whole number from 1 to 3)"},
        {"rectangles:2", "rectangles:20001", 38,
         "the number of material rectangles of 20001 (must be a whole number from 0 to 20000)"},
        {"corners:4", "corners:3", 24, "the number of boundaries of 3 (must be a whole number from 4 to 10000)"},
        {"c2:2 :2", "c2:2 :3", 27, "boundary corner 3: J of 3 (must be a whole number from 0 to 2)"},
        {"x1:0.5 :10 :1", "x1:0.5 :0 :1", 29, "a number of cells of 0 (must be a whole number from 1 to 1000)"},
        {"&3 chart column", "&26 chart column", 119, "a recorder chart column of 26 (must be a whole number from 1 to 25)"},
        {"&1 li1", "&3 li1", 137, "recorder column 6: the line's I1 of 3 (must be a whole number from 0 to 2)"},
        {"&5000 iterations", "&-1 iterations", 104,
         "a number of iterations to stop at of -1 (must be a whole number from 1 to 100000000)"},
        {"&5000 iterations", "&0 iterations", 104,
         "a number of iterations to stop at of 0 (must be a whole number from 1 to 100000000)"},
        {"&5000 iterations", "&1 iterations", 0, ""},
        // The index of a window's choice that the window has no button for: refused, not
        // passed over for the setting the last problem left.
        {"&2 stop on iterations", "&3 stop on iterations", 101, "a stop criterion of 3 (must be a whole number from 0 to 2)"},
        {"&2 stop on iterations", "&-1 stop on iterations", 101, "a stop criterion of -1 (must be a whole number from 0 to 2)"},
        {"&2 update kind", "&3 update kind", 105, "a screen-update kind of 3 (must be a whole number from 0 to 2)"},
        {"&2 frame cavity item", "&4 frame cavity item", 114, "a frame cavity method of 4 (must be a whole number from 0 to 3)"},
        {"&2 frame cavity item", "&5 frame cavity item", 114, "a frame cavity method of 5 (must be a whole number from 0 to 3)"},
        {"&2 frame cavity item", "&3 frame cavity item", 0, ""},
        {"&1 force x", "&3 force x", 117,
         "a main direction of heat flow in cavities of 3 (must be a whole number from 0 to 2)"},
        // 0 cells: what a problem never converted from a drawing carries (the setting stays).
        {"&1500 cells y", "&-5 cells y", 144, "a number of numerical cells in y of -5 (must be a whole number from 0 to 1000)"},
        {"&200 cells x", "&0 cells x", 0, ""},
        {"&200 cells x", "&1 cells x", 0, ""},
        {"&1 Nx and Ny", "&2 Nx and Ny", 148, "a numerical-mesh choice of 2 (must be a whole number from 0 to 1)"},
        {"&1200 max cells", "&-1 max cells", 149,
         "a maximum number of numerical cells of -1 (must be a whole number from 0 to 1000)"},
        {"&1 height", "&3 height", 177, "a bitmap scale length kind of 3 (must be a whole number from 0 to 2)"},
        // Numbers too large or too small for the field: named, with the range, not "not a number".
        {"lx:0.5", "lx:1e39", 34, "a default conductivity in x of 1e39 (must be above 0 and at most 3.4e+38)"},
        {"lx:0.5", "lx:1e-50", 34, "a default conductivity in x of 1e-50 (must be above 0 and at most 3.4e+38)"},
        {"G vx:0.25", "G vx:1e39", 75, g + "a ventilation point x of 1e39 (must be from 0 to 1e+08)"},
        {"default:12", "default:-1e39", 89, "the default initial temperature of -1e39 (must be from -3.4e+38 to 3.4e+38)"},
        {"t1:A :0", "t1:A :1e400", 50, "boundary-condition type 1 (A): a heat flux of 1e400 (must be from -999999.99999 to 999999.99999)"},
        {"&0.5 py", "&1e39 py", 126, "an option value of 1e39 (must be from -3.4e+38 to 3.4e+38, as a single-precision value)"},
        {"&0.5 py", "&20000 py", 126, "recorder column 3: y of 20000 (must be from -10000 to 10000)"},
        {"&0.3 vx2", "&-0.3 vx2", 152, "a curve line's x2 of -0.3 (must be from 0 to 100000)"},
        // Boundary conditions as the window's field holds them, six digits before the point: a
        // flux of 1e39 W/m² made flows no single holds, reported as a finished run.
        {"t1:A :0", "t1:A :1e39", 50, "boundary-condition type 1 (A): a heat flux of 1e+39 (must be from -999999.99999 to 999999.99999)"},
        {"t1:A :0", "t1:A :-1000000", 50, "boundary-condition type 1 (A): a heat flux of -1000000 (must be from -999999.99999 to 999999.99999)"},
        {"t2:B :20 :0.13", "t2:B :1e30 :0.13", 51, "boundary-condition type 2 (B): a temperature of 1e+30 (must be from -999999.99999 to 999999.99999)"},
        {"t2:B :20 :0.13", "t2:B :-1e6 :0.13", 51, "boundary-condition type 2 (B): a temperature of -1000000 (must be from -999999.99999 to 999999.99999)"},
        {"t1:A :0", "t1:A :999999.99999", 0, ""},
        {"t2:B :20 :0.13", "t2:B :-999999.99999 :0.13", 0, ""},
        // The sinusoidal function as its window takes it.
        {"f1:A :5 :10 :3600 :86400", "f1:A :5 :10 :3600 :2e10", 43, "function 1: a period of 20000000000 (must be above 0 and at most 1e+10)"},
        {"f1:A :5 :10 :3600 :86400", "f1:A :1e11 :10 :3600 :86400", 43, "function 1: f1 of 100000000000 (must be from -1e+10 to 1e+10)"},
        {"f1:A :5 :10 :3600 :86400", "f1:A :-1e10 :1e10 :3600 :1e10", 0, ""},
        // The stop time and the relaxation factor as their windows take them.
        {"stop time:172800", "stop time:0", 94, "a simulation time of 0 (must be from 0.0001 to 1e+12)"},
        {"stop time:172800", "stop time:0.0001", 0, ""},
        {"&1.7 omega", "&0.5 omega", 100, "a relaxation factor of 0.5 (must be from 1 to 2)"},
        {"&1.7 omega", "&1 omega", 0, ""},
        // A drawing's scale factor that no longer keeps the last problem's silently.
        {"&100 scale factor", "&0 scale factor", 145, "a drawing scale factor of 0 (must be from 0.0001 to 100000)"},
        {"&100 scale factor", "&0.0001 scale factor", 0, ""},
        // Segments and materials of any size above zero, as a drawing gives them.
        {"x1:0.5 :10 :1", "x1:0.000005 :10 :1", 0, ""},
        {"lx:0.5", "lx:1e-7", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        TempFolder folder;
        ScriptedHost h;
        ScopedHost scope(h);
        const std::string path = folder / "values.DAT";
        WriteBytes(path, ReplaceOnce(base, c.from, c.to));
        // An output file of an earlier run: a file refused before its end leaves it whole.
        WriteBytes(folder / "MYOUT.OUT", "earlier run");
        auto P = std::make_unique<Problem>();
        const bool read = ReadDatFile(*P, path);
        if (c.line == 0) {
            EXPECT_TRUE(read) << P->DatReadReason;
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(P->DatReadReason,
                  "Reading " + path + " stopped at line " + std::to_string(c.line) + ": " + c.reason + ".");
        EXPECT_EQ(ReadBytes(folder / "MYOUT.OUT"), "earlier run");
        EXPECT_EQ(P->NumModTypes, 1) << "a new problem in place of the file's";
    }
}

// At a display the box is all a person sees of a refused file: it says on which line the
// reading stopped and why, and no other box comes before it.
TEST(DatFileRead, ARefusedFileSaysWhereAndWhyInItsOneBox) {
    const std::string wall = ReadBytes(Example("wall.DAT"));
    struct Case {
        const char* name;
        std::string text;
        std::string stoppedAt;
    };
    const std::vector<Case> cases = {
        {"a fluid heat capacity of 0", ReadBytes(TestData("batch/fcap0.DAT")),
         "line 57: modification type 1 (F): a fluid heat capacity of 0 (must be from 1e-05 to 1e+20)"},
        {"a conductivity of -1.7", ReplaceOnce(wall, "x W/(m K):1.7", "x W/(m K):-1.7"),
         "line 33: a default conductivity in x of -1.7 (must be above 0 and at most 3.4e+38)"},
        {"a conductivity that is not a number", ReplaceOnce(wall, "x W/(m K):1.7", "x W/(m K):warm"),
         "line 33: not a number: a default conductivity in x \"warm\""},
        // The version stands on line 2, whatever line the reading had reached.
        {"a newer version", ReplaceOnce(wall, "version 9.01", "version 9.02"),
         "line 2: the file is saved with a newer version of NODRA (9.02) than this one (9.01); NODRA reads files "
         "of older versions, not of newer ones"},
        {"no meshes section", ReplaceOnce(wall, "\r\n  Geometrical Meshes\r\n  Thermal", "\r\n  Thermal"),
         "line 12: the header lists no section \"Geometrical Meshes\"; the first unexpected line is line 12: "
         "\"  Thermal Properties\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "bad.DAT";
        WriteBytes(path, c.text);
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        EXPECT_FALSE(ReadDatFile(*P, path));
        EXPECT_EQ(h.infos, std::vector<std::string>{BadFileReport("BAD.DAT", c.stoppedAt)});
        EXPECT_TRUE(h.batch.empty());
    }
}

TEST(DatFileRead, DecimalCommasRepairedBesideABackup) {
    const std::string wall = ReadBytes(Example("wall.DAT"));
    struct CommaCase {
        const char* name;
        std::string from, to, offending;
    };
    const std::vector<CommaCase> cases = {
        {"number", "expansion:0.2 :20", "expansion:0,2 :20", "Segment x 1 length cells expansion:0,2 :20 :1"},
        {"material name", "Mineral wool", "Brick,2", "Rectangle 1 i1 j1 i2 j2 lx ly c name:1 :0 :2 :1 :0.037 :0.037 :0.03 Brick,2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "wall.DAT";
        const std::string text = ReplaceOnce(wall, c.from, c.to);
        WriteBytes(path, text);
        ScriptedHost h;
        h.answers.push_back(Answer::Yes);
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, path)) << Joined(h.logs);
        ASSERT_EQ(h.questions.size(), 1u);
        EXPECT_EQ(h.questions[0].substr(0, h.questions[0].find("\r\n")),
                  "This file (" + path + ") has wrong decimal separator. It should be \".\" and not \",\". "
                  "The first row this happened reads:");
        EXPECT_NE(h.questions[0].find("       \"" + c.offending + "\"\r\n\r\n"), std::string::npos);
        EXPECT_EQ(h.questions[0].substr(h.questions[0].size() - 24), "Do you want to fix this?");
        std::string repaired = text;
        std::replace(repaired.begin(), repaired.end(), ',', '.');
        EXPECT_EQ(ReadBytes(path), repaired);
        EXPECT_EQ(ReadBytes(path + ".bak"), text);
        EXPECT_DOUBLE_EQ(P->SegLenX[1], 0.2);
    }
    // A second repair keeps the first backup.
    TempFolder folder;
    const std::string path = folder / "wall.DAT";
    WriteBytes(path + ".bak", "older backup");
    WriteBytes(path, ReplaceOnce(wall, "expansion:0.2 :20", "expansion:0,2 :20"));
    ScriptedHost h;
    h.answers.push_back(Answer::Yes);
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    ASSERT_TRUE(ReadDatFile(*P, path));
    EXPECT_EQ(ReadBytes(path + ".bak"), "older backup");
    EXPECT_EQ(ReadBytes(path + ".bak2"), ReplaceOnce(wall, "expansion:0.2 :20", "expansion:0,2 :20"));
}

// A comma before a digit is common in names where the comma is the decimal sign ("Wand
// 0,2m"). On the lines that carry file names it is part of the name: the saved file reads
// back without the decimal-comma question, and a repair of a real decimal comma elsewhere
// leaves every name as it was.
TEST(DatFileRead, CommasInFileNamesAreNamesNotDecimalCommas) {
    TempFolder folder;
    const std::string path = folder / "Wand 0,2m.DAT";
    WriteBytes(path, ReadBytes(Example("transient.DAT")));
    for (const char* file : {"steps,1.fun", "Bild 1,5.bmp", "Mat 2,0.mtl", "WAND 0,2M.QDP"})
        WriteBytes(folder / file, file == std::string("steps,1.fun") ? ReadBytes(Example("transient.fun")) : "x");
    std::string written;
    {
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        WriteBytes(folder / "transient.fun", ReadBytes(Example("transient.fun")));
        ASSERT_TRUE(ReadDatFile(*P, path)) << Joined(h.logs);
        P->TimeFuncs[1].stepfile = "steps,1.fun";
        P->PicFileName = "Bild 1,5.bmp";
        P->MtlFileName = "Mat 2,0.mtl";
        P->QdpFileName = "WAND 0,2M.QDP";
        P->WriteOutFile = true;
        P->OutFileName = "OUT 3,5.OUT";
        std::string error;
        ASSERT_TRUE(WriteDatFile(*P, path, error)) << error;
        written = ReadBytes(path);
    }
    for (const char* line : {"Function 1 step file:steps,1.fun", "Output file:OUT 3,5.OUT", "Material file:Mat 2,0.mtl",
                             "Drawing file:WAND 0,2M.QDP", "Picture file:Bild 1,5.bmp"})
        EXPECT_NE(written.find(std::string("\r\n") + line + "\r\n"), std::string::npos) << line;
    // The header's line that names the data file is free text, written as every free text is:
    // a blank after a comma before a digit, so that no reader takes it for a decimal comma.
    EXPECT_NE(written.find("\r\n* WAND 0, 2M.DAT\r\n"), std::string::npos);

    const std::string segment = "Segment x 1 length cells expansion:0.2 ";
    struct Case {
        const char* what;
        std::string text;
        std::size_t questions;
    };
    const Case cases[] = {
        {"as saved", written, 0},
        {"with a decimal comma to repair", ReplaceOnce(written, segment, "Segment x 1 length cells expansion:0,2 "), 1},
    };
    // The repair turns every other comma into a point, that of a note too.
    const std::string repaired = ReplaceOnce(written, "inside, 100", "inside. 100");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.text);
        ScriptedHost h;
        h.answers.push_back(Answer::Yes);
        ScopedHost scope(h);
        auto Q = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*Q, path)) << Joined(h.logs);
        EXPECT_EQ(h.questions.size(), c.questions) << Joined(h.questions);
        EXPECT_TRUE(h.infos.empty()) << Joined(h.infos);
        EXPECT_EQ(ReadBytes(path), c.questions == 0 ? written : repaired);
        EXPECT_EQ(Q->TimeFuncs[1].stepfile, "steps,1.fun");
        EXPECT_FALSE(Q->StepTables[1].lines.empty());
        EXPECT_EQ(Q->PicFileName, "Bild 1,5.bmp");
        EXPECT_EQ(Q->MtlFileName, "Mat 2,0.mtl");
        EXPECT_EQ(Q->OutFileName, "OUT 3,5.OUT");
        EXPECT_DOUBLE_EQ(Q->SegLenX[1], 0.2);
    }
}

// Save As into another folder: a step file keeps naming its file. The step file line is
// relative when the step file lies inside the saved data file's folder and a full path
// otherwise; a name of another computer stays as written and is looked for by its file name
// beside the data file. The saved file reads back with the steps loaded, and the problem
// afterwards names the step file as the saved file does.
TEST(DatFileWrite, SaveAsIntoAnotherFolderKeepsTheStepFiles) {
    TempFolder a, b;
    const std::string steps = ReadBytes(Example("transient.fun"));
    WriteBytes(a / "transient.fun", steps);
    WriteBytes(a / "steps/t.fun", steps);
    WriteBytes(b / "far.fun", steps);
    struct Case {
        const char* what;
        std::string named;   // the step file the problem names, relative to folder a
        std::string target;  // the data file saved
        std::string line;    // what the step file line gives
        bool found;          // read back without an information box
    };
    const Case cases[] = {
        {"into another folder", "transient.fun", b / "moved.DAT", a / "transient.fun", true},
        {"into the same folder", "transient.fun", a / "again.DAT", "transient.fun", true},
        {"into a folder inside", "transient.fun", a / "sub/x.DAT", a / "transient.fun", true},
        {"a step file in a folder inside", "steps/t.fun", a / "wall.DAT", "steps/t.fun", true},
        {"into the step file's folder", "steps/t.fun", a / "steps/in.DAT", "t.fun", true},
        {"a full path into its folder", b / "far.fun", b / "moved.DAT", "far.fun", true},
        {"a name of another computer", "C:\\old\\transient.fun", a / "pc.DAT", "C:\\old\\transient.fun", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        WriteBytes(a / "transient.DAT", ReadBytes(Example("transient.DAT")));
        ASSERT_TRUE(ReadDatFile(*P, a / "transient.DAT")) << Joined(h.logs);
        P->TimeFuncs[1].stepfile = c.named;
        fs::create_directories(fs::path(c.target).parent_path());
        std::string error;
        ASSERT_TRUE(WriteDatFile(*P, c.target, error)) << error;
        EXPECT_NE(ReadBytes(c.target).find("\r\nFunction 1 step file:" + c.line + "\r\n"), std::string::npos);
        RebaseFileNames(*P, c.target);
        EXPECT_EQ(P->TimeFuncs[1].stepfile, c.line);

        auto Q = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*Q, c.target)) << Joined(h.logs);
        EXPECT_EQ(h.infos.empty(), c.found) << Joined(h.infos);
        EXPECT_EQ(Q->StepTables[1].lines, P->StepTables[1].lines);
        EXPECT_FALSE(Q->StepTables[1].lines.empty());
    }
}

// Names beyond ASCII: a file whose names all fit Windows-1252 is written in it, as ever; one
// with a name that does not (Cyrillic, Greek) is written in UTF-8, which the reader tells
// from Windows-1252, so no name comes back as "?". A file a person wrote in UTF-8 reads too.
TEST(DatFileRead, NamesBeyondAsciiComeBackAsWritten) {
    struct Case {
        const char* what;
        std::string step, material;
        std::string stepBytes;  // how the step file line holds the name
    };
    const Case cases[] = {
        {"Windows-1252", "Straße wärme.fun", "Ziegel ß", "Stra\xDF" "e w\xE4rme.fun"},
        {"Cyrillic and Greek", "Стена.fun", "Ελλάδα", "Стена.fun"},
        {"both", "Straße Стена.fun", "Ziegel ß", "Straße Стена.fun"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder / "names.DAT";
        WriteBytes(path, ReadBytes(Example("transient.DAT")));
        WriteBytes(folder / "transient.fun", ReadBytes(Example("transient.fun")));
        WriteBytes(folder / c.step, ReadBytes(Example("transient.fun")));
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, path)) << Joined(h.logs);
        P->TimeFuncs[1].stepfile = c.step;
        P->ThermProps[2].name = c.material;
        std::string error;
        ASSERT_TRUE(WriteDatFile(*P, path, error)) << error;
        const std::string text = ReadBytes(path);
        EXPECT_NE(text.find("\r\nFunction 1 step file:" + c.stepBytes + "\r\n"), std::string::npos);
        EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0) == 0, c.stepBytes == c.step);  // UTF-8 says so

        auto Q = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*Q, path)) << Joined(h.logs);
        EXPECT_TRUE(h.infos.empty()) << Joined(h.infos);
        EXPECT_EQ(Q->TimeFuncs[1].stepfile, c.step);
        EXPECT_FALSE(Q->StepTables[1].lines.empty());
        EXPECT_EQ(Q->ThermProps[2].name, c.material);
    }
    // Written by a person in UTF-8: "Straße" is not "StraÃŸe".
    TempFolder folder;
    const std::string path = folder / "edited.DAT";
    WriteBytes(path, ReplaceOnce(ReadBytes(Example("transient.DAT")), "step file:transient.fun", "step file:Straße.fun"));
    WriteBytes(folder / "Straße.fun", ReadBytes(Example("transient.fun")));
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    ASSERT_TRUE(ReadDatFile(*P, path)) << Joined(h.logs);
    EXPECT_TRUE(h.infos.empty()) << Joined(h.infos);
    EXPECT_EQ(P->TimeFuncs[1].stepfile, "Straße.fun");
}

// A file's names in the other reading of its bytes. A data file in Windows-1252 whose only
// high bytes happen to be UTF-8 ("Maß²" is DF B2) reads as UTF-8, and one a person edited in
// UTF-8 beside Windows-1252 text reads as Windows-1252: a name not found as read is looked for
// in the other reading before it is "not found", and the problem then names the file found.
TEST(DatFileRead, NamesNotFoundAsReadAreFoundInTheOtherReading) {
    struct Case {
        const char* what;
        std::string named;      // the bytes the file's lines give
        std::string onDisk;     // the files' names (UTF-8)
        std::string elsewhere;  // other text of the file (the default material's name)
    };
    const Case cases[] = {
        {"Windows-1252 read as UTF-8", "Ma\xDF\xB2", "Ma\xC3\x9F\xC2\xB2", "Concrete"},
        {"UTF-8 read as Windows-1252", "\xD0\xA1\xD1\x82\xD0\xB5\xD0\xBD\xD0\xB0",
         "\xD0\xA1\xD1\x82\xD0\xB5\xD0\xBD\xD0\xB0", "Ziegel \xDF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::string text = ReadBytes(Example("transient.DAT"));
        text = ReplaceOnce(text, "step file:transient.fun", "step file:" + c.named + ".fun");
        text = ReplaceOnce(text, "Material file:NONE", "Material file:" + c.named + ".MTL");
        text = ReplaceOnce(text, "Picture file:NONE", "Picture file:" + c.named + ".bmp");
        text = ReplaceOnce(text, "\r\nConcrete\r\n", "\r\n" + c.elsewhere + "\r\n");
        const std::string path = folder / "job.DAT";
        WriteBytes(path, text);
        WriteBytes(folder / (c.onDisk + ".fun"), ReadBytes(Example("transient.fun")));
        WriteBytes(folder / (c.onDisk + ".MTL"), "");
        WriteBytes(folder / (c.onDisk + ".bmp"), "");
        ScriptedHost h;
        ScopedHost scope(h);
        datFileHooks().dataDir = [&] { return folder.str(); };
        auto P = std::make_unique<Problem>();
        const bool read = ReadDatFile(*P, path);
        datFileHooks().dataDir = nullptr;
        ASSERT_TRUE(read) << Joined(h.logs);
        EXPECT_TRUE(h.infos.empty()) << Joined(h.infos);
        EXPECT_EQ(P->TimeFuncs[1].stepfile, c.onDisk + ".fun");
        EXPECT_FALSE(P->StepTables[1].lines.empty());
        EXPECT_EQ(P->MtlFileName, c.onDisk + ".MTL");
        EXPECT_EQ(P->PicFileName, c.onDisk + ".bmp");
    }
}

// A NUL byte in a file name would end the name where the system reads it: the job would run
// on another file than the line names ("cold.fun<NUL>warm.fun" on cold.fun). Each line that
// names a file refuses such a name, and the reason names the line and shows the name.
TEST(DatFileRead, ANulByteInAFileNameRefusesTheLine) {
    const std::string nul(1, '\0');
    struct Case {
        const char* what;
        std::string from, to;
        const char* reason;
    };
    const Case cases[] = {
        {"step file", "step file:transient.fun", "step file:transient.fun" + nul + "warm.fun",
         "step file name \"transient.fun<NUL>warm.fun\" holds a NUL byte"},
        {"output file", "Answers and output file:Y :Y :Y :N", "Answers and output file:Y :Y :Y :Y\r\nOutput file:a" + nul + ".OUT",
         "output file name \"a<NUL>.OUT\" holds a NUL byte"},
        {"material file", "Material file:NONE", "Material file:Default.mtl" + nul + "x",
         "material file name \"Default.mtl<NUL>x\" holds a NUL byte"},
        {"drawing", "Drawing file:NONE", "Drawing file:job.QDP" + nul,
         "drawing file name \"job.QDP<NUL>\" holds a NUL byte"},
        {"picture", "Picture file:NONE", "Picture file:a.bmp" + nul + "b.bmp",
         "picture file name \"a.bmp<NUL>b.bmp\" holds a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string text = ReplaceOnce(ReadBytes(Example("transient.DAT")), c.from, c.to);
        const std::string path = folder / "job.DAT";
        WriteBytes(path, text);
        WriteBytes(folder / "transient.fun", ReadBytes(Example("transient.fun")));
        for (const char* file : {"Default.mtl", "a.bmp", "job.QDP"}) WriteBytes(folder / file, "");
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        EXPECT_FALSE(ReadDatFile(*P, path));
        EXPECT_NE(P->DatReadReason.find(c.reason), std::string::npos) << P->DatReadReason;
        // The line that holds the name.
        const std::size_t at = text.find(nul);
        const int line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
        EXPECT_NE(Joined(h.infos).find("line " + std::to_string(line) + ":"), std::string::npos) << Joined(h.infos);
    }
}

TEST(DatFileRead, VersionGates) {
    const std::string wall = ReadBytes(Example("wall.DAT"));
    struct VersionCase {
        const char* version;
        bool oldMessage;
        const char* shown;
        int materialLoads;  // the material line is read from version 4.2 on
    };
    const std::vector<VersionCase> cases = {
        {"9.01", false, "", 1},
        {"8.00", true, "8.00", 1},
        {"6.95", true, "ver 7", 1},
        {"4.2 ", true, "4.2 ", 1},
        {"4.19", true, "4.19", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        TempFolder folder;
        const std::string path = folder / "wall.DAT";
        std::string text = ReplaceOnce(wall, "version 9.01", std::string("version ") + c.version);
        text = ReplaceOnce(text, "Material file:NONE", "Material file:my.MTL");
        WriteBytes(path, text);
        WriteBytes(folder / "my.MTL", "");
        ScriptedHost h;
        ScopedHost scope(h);
        int loads = 0;
        auto& hooks = datFileHooks();
        const DatFileHooks saved = hooks;
        hooks.loadMaterialFile = [&](Problem&, const std::string&) { ++loads; return true; };
        auto P = std::make_unique<Problem>();
        const bool good = ReadDatFile(*P, path);
        hooks = saved;
        EXPECT_TRUE(good) << Joined(h.logs);
        EXPECT_EQ(loads, c.materialLoads);
        // The older-version message names the version as the file states it.
        const bool reported = !h.infos.empty() && h.infos[0].find(std::string(" (") + c.shown + ").\r\n\r\n") != std::string::npos;
        EXPECT_EQ(reported, c.oldMessage) << Joined(h.infos);
    }

    // A beta version asks; the default answer refuses it.
    TempFolder folder;
    const std::string path = folder / "wall.DAT";
    WriteBytes(path, ReplaceOnce(wall, "version 9.01", "version 3.44"));
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    EXPECT_FALSE(ReadDatFile(*P, path));
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], "This file is saved with a beta version of NODRA. It might not be possible to read "
                              "this file. Do you want to try anyway?");
}

TEST(DatFileRead, OptionLinesAndTheEndOfTheFile) {
    const std::string wall = ReadBytes(Example("wall.DAT"));
    struct OptionCase {
        const char* name;
        std::string text;
        std::function<void(const Problem&)> check;
    };
    const std::vector<OptionCase> cases = {
        {"value first", ReplaceOnce(wall, "&0 Record enabled", "&1 Record enabled"),
         [](const Problem& P) { EXPECT_TRUE(P.Opt.RecordEnabled); }},
        {"value after the text leaves the setting", ReplaceOnce(wall, "&1 Notify when solved", "Notify when solved &0"),
         [](const Problem& P) { EXPECT_TRUE(P.Opt.RestoreAfterCalc); }},
        {"value first clears it", ReplaceOnce(wall, "&1 Notify when solved", "&0 Notify when solved"),
         [](const Problem& P) { EXPECT_FALSE(P.Opt.RestoreAfterCalc); }},
        {"no modification types",
         ReplaceOnce(ReplaceOnce(wall, "Number of modification types:1\r\nModification type 1:A :1\r\n",
                                 "Number of modification types:0\r\n"),
                     "Default initial temperature:0", "Default initial temperature:7"),
         [](const Problem& P) {
             EXPECT_EQ(P.NumModTypes, 1);
             EXPECT_EQ(P.NumModAreas, 0);
             EXPECT_EQ(P.NumResLines, 0);
             EXPECT_FLOAT_EQ(P.DefaultInitTemp, 7.0f);
             EXPECT_DOUBLE_EQ(P.SimTime, 31536000.0);
             EXPECT_FLOAT_EQ(P.Omega, 1.95f);
         }},
        {"a line without the marker leaves the setting", ReplaceOnce(wall, "&0 Record enabled", "1 Record enabled"),
         [](const Problem& P) { EXPECT_FALSE(P.Opt.RecordEnabled); }},
        {"missing stop criterion means flow",
         ReplaceOnce(wall, "&0 Stop criterion 0 flow 1 temperature 2 iterations", "&"),
         [](const Problem& P) { EXPECT_TRUE(P.StopOnFlow); }},
        {"end of file after the problem values", wall.substr(0, wall.find("&1.95")),
         [](const Problem& P) {
             const Options fresh;
             EXPECT_FLOAT_EQ(P.Opt.IsoEmiss, fresh.IsoEmiss);
             EXPECT_EQ(P.Opt.CB_PolyStep, fresh.CB_PolyStep);
             EXPECT_EQ(P.MtlFileName, "NONE");
         }},
        {"end of file inside the options", wall.substr(0, wall.find("&0 Use temperature dependency")),
         [](const Problem& P) {
             EXPECT_EQ(P.MeshCellsMax, 50);  // read (a new problem has 0)
             EXPECT_EQ(P.Opt.CBTempDep, Options{}.CBTempDep);
         }},
        {"segment named in two lists takes the later", ReplaceOnce(wall, "Type 2 segments:4 :0", "Type 2 segments:4 :2 :-1 :9 :0"),
         [](const Problem& P) {
             EXPECT_EQ(P.bound[2].bctype, 3);
             EXPECT_EQ(P.bound[4].bctype, 2);
         }},
        {"segment named in no list is type 1", ReplaceOnce(wall, "Type 3 segments:2 :0", "Type 3 segments:0"),
         [](const Problem& P) { EXPECT_EQ(P.bound[2].bctype, 1); }},
        {"a blank before the type letter reads no values", ReplaceOnce(wall, "Type 2:B :20 :0.13", "Type 2: B :20 :0.13"),
         [](const Problem& P) {
             EXPECT_DOUBLE_EQ(P.BCTypes[2].value, 1.0);  // the new-problem value
         }},
        {"LF line ends", [&] {
             std::string s = wall;
             s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
             return s;
         }(),
         [](const Problem& P) { EXPECT_FLOAT_EQ(P.ThermProps[2].lx, 0.037f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "wall.DAT";
        WriteBytes(path, c.text);
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, path)) << Joined(h.logs);
        c.check(*P);
    }
}

// A file cut short within its options is refused where a value after a marker is missing, as
// it is at any other point of the file: read as whole, "&20" cut to "&2" ran 2 iterations
// instead of 20. Whole option lines at the end of the file read nothing, and the file may end
// before the material file line and before each of the last thirteen options (files of earlier
// releases end there): such a file is read, its remaining options as a new problem has them.
TEST(DatFileRead, AFileCutShortWithinItsOptions) {
    const std::string full = ReadBytes(TestData("input/alloptions.DAT"));
    static const auto fresh = std::make_unique<Problem>();
    const auto before = [&](const std::string& marker, std::size_t keep = 0) {
        const std::size_t at = full.find(marker);
        EXPECT_NE(at, std::string::npos) << marker;
        return full.substr(0, at + keep);
    };
    struct Case {
        const char* name;
        std::string text;
        std::string refusal;  // where and why the reading stops; empty: the file is read
        std::function<void(const Problem&)> check = {};
    };
    const std::vector<Case> cases = {
        {"within the iteration limit", before("&5000 iterations", 2),
         "stopped at line 105: end of file before the screen-update kind: the file ends within its options, as if "
         "cut short."},
        {"after the iteration limit", before("&2 update kind"), "stopped at line 105: end of file before the screen-update kind"},
        {"before a recorder point", before("&0.25 px"), "stopped at line 125: end of file before recorder column 3: x:"},
        {"before the drawing line", before("drawing:"), "stopped at line 142: end of file before the drawing file name:"},
        {"before the drawing scale", before("&100 scale factor"), "stopped at line 145: end of file before the drawing scale factor:"},
        {"before the frame cavity emissivity", before("&0.5 emissivity"), "end of file before the frame cavity emissivity:"},
        {"before the picture line", before("picture:"), "end of file before the picture file name:"},
        {"within the cold-spell stop", before("cold stop:", 4), "end of file before the end of the cold spell:"},
        {"within the slope exclusions", before("exclude:", 3),
         "end of file before the boundaries excluded from slope correction:"},
        {"after the recorder columns", before("material:"), "",
         [](const Problem& P) {
             EXPECT_EQ(P.NumRecColumns, 6);
             EXPECT_EQ(P.RecColumns[6].lj2, 2);
             EXPECT_EQ(P.MtlFileName, "NONE");
             EXPECT_EQ(P.MeshCellsX, fresh->MeshCellsX);  // item 25 is not there
         }},
        {"before the temperature dependency", before("&1 tdep"), "",
         [](const Problem& P) {
             EXPECT_TRUE(P.Opt.CBTrimBmp);  // item 47, read
             EXPECT_EQ(P.Opt.CB_PolyStep, 6);
             EXPECT_FALSE(P.Opt.CBTempDep);
             EXPECT_FALSE(P.Opt.CBSnow1);
         }},
        {"with the last option line's marker alone", before("&0 write to log", 1), "",
         [](const Problem& P) {
             EXPECT_FALSE(P.Opt.CBUseScale);  // item 60, read
             EXPECT_TRUE(P.Opt.CBWritetolog);  // a line without its value leaves the setting
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "alloptions.DAT";
        WriteBytes(path, c.text);
        WriteBytes(folder / "steps2.fun", "0 1\r\n1h 2\r\n");
        WriteBytes(folder / "steps3.fun", "; linear\n0 0\n1d 10\n");
        WriteBytes(folder / "alloptions.qdp", "drawing");
        WriteBytes(folder / "Snow.txt", ReadBytes(TestData("snow/good/Snow.txt")));
        auto& hooks = datFileHooks();
        const DatFileHooks saved = hooks;
        hooks.loadMaterialFile = [](Problem&, const std::string&) { return true; };
        hooks.openDrawing = [](Problem&, const std::string&) { return true; };
        hooks.openPicture = [](Problem&, const std::string&) { return true; };
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        const bool good = ReadDatFile(*P, path);
        hooks = saved;
        if (c.refusal.empty()) {
            ASSERT_TRUE(good) << P->DatReadReason;
            c.check(*P);
            continue;
        }
        EXPECT_FALSE(good);
        EXPECT_NE(P->DatReadReason.find(c.refusal), std::string::npos) << P->DatReadReason;
        // The box says where the reading stopped and why, and the problem is a new one.
        ASSERT_FALSE(h.infos.empty());
        EXPECT_NE(h.infos.back().find("as if cut short"), std::string::npos) << h.infos.back();
        EXPECT_EQ(P->NumMeshPointsX, 1);
        EXPECT_EQ(P->MaxIter, fresh->MaxIter);
    }
}

TEST(DatFileWrite, NamesAndRefusals) {
    EXPECT_EQ(DatFileNameFor("a/b/WALL.PSE"), "a/b/WALL.DAT");
    EXPECT_EQ(DatFileNameFor("wall.pse"), "wall.DAT");
    EXPECT_EQ(DatFileNameFor("wall"), "wall.DAT");
    EXPECT_EQ(DatFileNameFor("wall.DAT"), "wall.DAT");
    EXPECT_EQ(DatFileNameFor("wall.txt"), "wall.txt");

    TempFolder folder;
    auto P = std::make_unique<Problem>();
    std::string error;
    // A pause file is never silently turned into a data file.
    WriteBytes(folder / "run.PSE", "pause");
    EXPECT_FALSE(WriteDatFile(*P, folder / "run.PSE", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadBytes(folder / "run.PSE"), "pause");
    EXPECT_TRUE(WriteDatFile(*P, DatFileNameFor(folder / "run.PSE"), error)) << error;
    EXPECT_TRUE(fs::exists(folder / "run.DAT"));

    // A save that cannot be written leaves the old file whole and says why.
    EXPECT_FALSE(WriteDatFile(*P, folder / "missing/x.DAT", error));
    EXPECT_FALSE(error.empty());

    // A value that is not a number is refused rather than written unreadably.
    P->SegLenX[1] = std::nan("");
    EXPECT_FALSE(WriteDatFile(*P, folder / "run.DAT", error));
    EXPECT_NE(ReadBytes(folder / "run.DAT").find("* NODRA version 9.01"), std::string::npos);

    // Texts never make the file look like one with decimal commas; a note is written as
    // typed, on a line the decimal-comma check passes by.
    auto Q = std::make_unique<Problem>();
    Q->ThermProps[1].name = "Brick,2";
    Q->ProjectNotes[0] = "Layers 1,2 and 3";
    ASSERT_TRUE(WriteDatFile(*Q, folder / "names.DAT", error)) << error;
    std::string text = ReadBytes(folder / "names.DAT");
    text = ReplaceOnce(text, "\r\nLayers 1,2 and 3\r\n", "\r\n(note)\r\n");
    for (std::size_t k = 0; k + 1 < text.size(); ++k)
        EXPECT_FALSE(text[k] == ',' && std::isdigit(static_cast<unsigned char>(text[k + 1]))) << k;
    ScriptedHost h;
    ScopedHost scope(h);
    auto R = std::make_unique<Problem>();
    EXPECT_TRUE(ReadDatFile(*R, folder / "names.DAT")) << Joined(h.logs);
    EXPECT_TRUE(h.questions.empty());
    EXPECT_EQ(R->ThermProps[1].name, "Brick, 2");
    EXPECT_EQ(R->ProjectNotes[0], "Layers 1,2 and 3");
}

// Recorder settings that went out of range in the program are written within the ranges the
// reader accepts; otherwise the saved file could not be opened again.
// A list of boundary or area numbers means after reading what it meant in the window: a token
// with a comma before a digit counts for nothing there, and saved and read again it neither
// becomes numbers nor makes the file one with decimal commas.
TEST(DatFileWrite, NumberListsMeanAfterReadingWhatTheyMeantWhenTyped) {
    const char* lists[] = {"1,2 3", "1-3,5 7", "2,3", "1, 2 4", "5 6-7"};
    for (const char* typed : lists) {
        SCOPED_TRACE(typed);
        TempFolder folder;
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, CopyExample(folder, "wall.DAT")));
        P->SlopeExcludeList = typed;
        P->NumRecColumns = 2;
        P->RecColumns[1].colkind = 1;
        P->RecColumns[1].boundlist = typed;
        P->RecColumns[2].colkind = 4;
        P->RecColumns[2].arealist = typed;
        std::string error;
        const std::string copy = folder / "lists.DAT";
        ASSERT_TRUE(WriteDatFile(*P, copy, error)) << error;
        auto Q = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*Q, copy)) << Joined(h.logs);
        EXPECT_TRUE(h.questions.empty()) << Joined(h.questions);
        const auto values = [](const std::string& text) {
            std::vector<int32_t> v;
            int count = 0;
            ParseIndexList(v, text, count);
            return v;
        };
        const std::vector<int32_t> meant = values(typed);
        EXPECT_EQ(values(Q->SlopeExcludeList), meant) << Q->SlopeExcludeList;
        EXPECT_EQ(values(Q->RecColumns[1].boundlist), meant) << Q->RecColumns[1].boundlist;
        EXPECT_EQ(values(Q->RecColumns[2].arealist), meant) << Q->RecColumns[2].arealist;
    }
}

TEST(DatFileWrite, StaleRecorderSettingsStillReadBack) {
    struct RecorderCase {
        const char* name;
        std::function<void(Problem&)> change;
        std::function<void(const Problem&)> check;
    };
    const std::vector<RecorderCase> cases = {
        {"chart column 0", [](Problem& P) { P.RecChartColumn = 0; },
         [](const Problem& P) { EXPECT_EQ(P.RecChartColumn, 1); }},
        {"chart column beyond the table", [](Problem& P) { P.RecChartColumn = kMaxRecColumns + 4; },
         [](const Problem& P) { EXPECT_EQ(P.RecChartColumn, kMaxRecColumns); }},
        {"no columns", [](Problem& P) { P.NumRecColumns = 0; },
         [](const Problem& P) { EXPECT_EQ(P.NumRecColumns, 1); }},
        {"no kind chosen", [](Problem& P) { P.RecColumns[1].colkind = -1; },
         [](const Problem& P) { EXPECT_EQ(P.RecColumns[1].colkind, 0); }},
        {"line beyond the mesh",
         [](Problem& P) {
             auto& col = P.RecColumns[1];
             col.colkind = 5;
             col.li1 = -3;
             col.lj1 = 0;
             col.li2 = P.NumMeshPointsX + 5;
             col.lj2 = P.NumMeshPointsY + 1;
         },
         [](const Problem& P) {
             const auto& col = P.RecColumns[1];
             EXPECT_EQ(col.colkind, 5);
             EXPECT_EQ(col.li1, 0);
             EXPECT_EQ(col.li2, P.NumMeshPointsX);
             EXPECT_EQ(col.lj2, P.NumMeshPointsY);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, CopyExample(folder, "wall.DAT")));
        c.change(*P);
        std::string error;
        const std::string copy = CopyExample(folder, "wall.DAT", "copy", false);
        ASSERT_TRUE(WriteDatFile(*P, copy, error)) << error;
        auto Q = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*Q, copy)) << Joined(h.logs);
        c.check(*Q);
    }
}

// The file holds one byte per character (Windows-1252); the limit of a project note counts
// characters, so a note with accented letters is cut at the same place as a plain one.
TEST(DatFileNotes, CutAtSixtyFiveCharactersNotBytes) {
    const std::string wall = ReadBytes(Example("wall.DAT"));
    const std::string a64(64, 'a');
    const std::string ae = "\xC3\xA4";  // "ä" in memory
    TempFolder folder;
    ScriptedHost h;
    ScopedHost scope(h);

    // Read: a 70-character line of "é" (one byte each on disk) gives 65 of them.
    std::string line70(70, '\xE9');
    const std::string path = folder / "wall.DAT";
    WriteBytes(path, ReplaceOnce(wall, "Plain wall: 200 mm concrete inside, 100 mm mineral wool outside", line70));
    auto P = std::make_unique<Problem>();
    ASSERT_TRUE(ReadDatFile(*P, path)) << Joined(h.logs);
    std::string e65;
    for (int k = 0; k < 65; ++k) e65 += "\xC3\xA9";
    EXPECT_EQ(P->ProjectNotes[0], e65);

    // Write: 64 letters, then "ä" and "ö": the 65th character is written whole, the 66th not.
    P->ProjectNotes[1] = a64 + ae + "\xC3\xB6";
    std::string error;
    const std::string copy = folder / "copy/wall.DAT";
    fs::create_directories(folder / "copy");
    ASSERT_TRUE(WriteDatFile(*P, copy, error)) << error;
    const std::string bytes = ReadBytes(copy);
    EXPECT_NE(bytes.find("\r\n" + a64 + "\xE4\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n" + std::string(65, '\xE9') + "\r\n"), std::string::npos);
    auto Q = std::make_unique<Problem>();
    ASSERT_TRUE(ReadDatFile(*Q, copy)) << Joined(h.logs);
    EXPECT_EQ(Q->ProjectNotes[0], e65);
    EXPECT_EQ(Q->ProjectNotes[1], a64 + ae);
}

// A note typed in the notes window keeps its text through a save and a read: Cyrillic stays
// Cyrillic, and a comma before a digit stays as typed. The line holds the note's 65
// characters and no more (a blank the writer once put after such a comma pushed the last
// character beyond them, where a reader keeping 65 cut it off), and the comma is no reason
// for the decimal-comma question.
TEST(DatFileNotes, TypedNotesComeBackWithEveryCharacter) {
    const std::string cyrillic = "Wand 0,2m \xD0\xA1\xD1\x82\xD0\xB5\xD0\xBD\xD0\xB0 ";  // "Стена"
    struct Case {
        const char* what;
        std::string typed;  // one line of the window, 65 characters
        std::string line;   // line 7 of the file (Windows-1252 where the note fits it)
    };
    const Case cases[] = {
        {"Cyrillic after a decimal comma", cyrillic + std::string(48, 'x') + "Z", ""},
        {"two decimal commas in Windows-1252 letters", "W\xC3\xA4rme 1,5 und 2,5 " + std::string(46, 'y') + "Z",
         "W\xE4rme 1,5 und 2,5 " + std::string(46, 'y') + "Z"},
        {"a comma before a digit at the end", std::string(63, 'k') + ",7", std::string(63, 'k') + ",7"},
    };
    const std::string wall = ReadBytes(Example("wall.DAT"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, CopyExample(folder, "wall.DAT"))) << Joined(h.logs);
        StoreNoteLines(*P, {c.typed});  // the window closes
        EXPECT_EQ(P->ProjectNotes[0], c.typed);
        std::string error;
        ASSERT_TRUE(WriteDatFile(*P, folder / "wall.DAT", error)) << error;
        if (!c.line.empty()) {
            EXPECT_NE(ReadBytes(folder / "wall.DAT").find("\r\n" + c.line + "\r\n"), std::string::npos);
        }
        auto Q = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*Q, folder / "wall.DAT")) << Joined(h.logs);
        EXPECT_TRUE(h.questions.empty()) << Joined(h.questions);
        EXPECT_EQ(Q->ProjectNotes[0], c.typed);
        // Saved again, the note stays as it is.
        ASSERT_TRUE(WriteDatFile(*Q, folder / "again.DAT", error)) << error;
        auto R = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*R, folder / "again.DAT")) << Joined(h.logs);
        EXPECT_EQ(R->ProjectNotes[0], c.typed);
    }
}

// Files an earlier build wrote: a blank after each comma before a digit of a note, the line
// one character longer than the note. Such a line gives the note back as typed; a line that
// is longer for other reasons keeps its first 65 characters, blanks and all.
TEST(DatFileNotes, NoteLinesOfEarlierBuildsComeBackAsTyped) {
    const std::string digits50 = "12345678901234567890123456789012345678901234567890";
    const struct {
        const char* what;
        std::string line, note;
    } cases[] = {
        {"one blank too many", "Gro\xDF" "e Wand 0, 2m " + digits50.substr(0, 49),
         "Gro\xC3\x9F" "e Wand 0,2m " + digits50.substr(0, 49)},
        {"two blanks too many", "Layers 1, 2 and 3, 4 " + std::string(46, 'w'), "Layers 1,2 and 3,4 " + std::string(46, 'w')},
        {"within the 65", "Layers 1, 2 and 3", "Layers 1, 2 and 3"},
        {"longer than the blanks", "Layers 1, 2 " + std::string(60, 'w'), "Layers 1, 2 " + std::string(53, 'w')},
    };
    const std::string wall = ReadBytes(Example("wall.DAT"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ScriptedHost h;
        ScopedHost scope(h);
        const std::string path = folder / "wall.DAT";
        WriteBytes(path, ReplaceOnce(wall, "Plain wall: 200 mm concrete inside, 100 mm mineral wool outside", c.line));
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, path)) << Joined(h.logs);
        EXPECT_EQ(P->ProjectNotes[0], c.note);
    }
}

// Every shipped example's project notes fit their field whole: the reader and the writer keep
// 65 characters of a note, so a longer one would reach the report and the windows cut
// mid-word. A note that fills the field up to a letter in its last place cannot be told from
// one cut there, so the examples keep theirs shorter or ending in a sign.
TEST(DatFileExamples, NotesFitTheirFieldWhole) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(NODRA_EXAMPLES_DIR))
        if (entry.path().extension() == ".DAT") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 6u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Lines 7 to 11 of the file (after the six header lines); the examples are plain ASCII.
        const std::string bytes = ReadBytes(Example(name));
        std::vector<std::string> lines;
        for (std::size_t at = 0; lines.size() < 11;) {
            const std::size_t end = bytes.find("\r\n", at);
            ASSERT_NE(end, std::string::npos);
            lines.push_back(bytes.substr(at, end - at));
            at = end + 2;
        }
        TempFolder folder;
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, CopyExample(folder, name))) << Joined(h.logs);
        for (int k = 0; k < 5; ++k) {
            const std::string& note = lines[static_cast<std::size_t>(6 + k)];
            SCOPED_TRACE(note);
            EXPECT_LE(note.size(), kMaxNoteChars);
            if (note.size() == kMaxNoteChars) {
                EXPECT_FALSE(std::isalnum(static_cast<unsigned char>(note.back()))) << "cut mid-word at the field's end";
            }
            EXPECT_EQ(P->ProjectNotes[static_cast<std::size_t>(k)], note);
        }
    }
}

TEST(DatFileRead, MissingFilesAreReportedAndReadingGoesOn) {
    const std::string wall = ReadBytes(Example("wall.DAT"));
    TempFolder folder;
    const std::string path = folder / "wall.DAT";
    std::string text = ReplaceOnce(wall, "Material file:NONE", "Material file:lost.MTL");
    text = ReplaceOnce(text, "Drawing file:NONE", "Drawing file:");
    text = ReplaceOnce(text, "Function 2 type f1 f2 t0 tp:A :1 :1 :0 :86400", "Function 2:B\r\nfile:lost.fun");
    WriteBytes(path, text);
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    ASSERT_TRUE(ReadDatFile(*P, path)) << Joined(h.logs);
    EXPECT_TRUE(Contains(h.infos, "Could not find material file lost.MTL."));
    EXPECT_TRUE(Contains(h.infos, "Could not find pre-processor QDP file WALL.QDP."));
    EXPECT_TRUE(Contains(h.infos, "Function steps file (lost.fun) not found"));
    EXPECT_TRUE(Contains(h.messages, "Loading material file:" + (folder / "lost.MTL")));
    EXPECT_EQ(P->TimeFuncs[2].stepfile, "lost.fun");

    // A file that cannot be opened leaves the problem as it was.
    auto Q = std::make_unique<Problem>();
    Q->NumMeshPointsX = 7;
    EXPECT_FALSE(ReadDatFile(*Q, folder / "none.DAT"));
    EXPECT_EQ(Q->NumMeshPointsX, 7);
    EXPECT_TRUE(Q->DatReadError);
}

// The files a data file names, there as something else than a regular file: each box says
// what the name is, and the reading goes on without waiting on a pipe.
TEST(DatFileRead, NamedFilesThatAreNoRegularFileSayWhatTheyAre) {
    const std::string wall = ReadBytes(Example("wall.DAT"));
    TempFolder folder;
    const std::string path = folder / "wall.DAT";
    std::string text = ReplaceOnce(wall, "Material file:NONE", "Material file:pipe.MTL");
    text = ReplaceOnce(text, "Drawing file:NONE", "Drawing file:");
    text = ReplaceOnce(text, "Picture file:NONE", "Picture file:pic.bmp");
    text = ReplaceOnce(text, "Function 2 type f1 f2 t0 tp:A :1 :1 :0 :86400", "Function 2:B\r\nfile:pipe.fun");
    text = ReplaceOnce(text, "Answers and output file:Y :Y :Y :N",
                       "Answers and output file:Y :Y :Y :Y\r\nOutput file:RESULT.OUT");
    WriteBytes(path, text);
    for (const char* pipe : {"pipe.MTL", "pipe.fun", "RESULT.OUT"}) ASSERT_EQ(mkfifo((folder / pipe).c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", folder / "WALL.QDP");
    fs::create_directory(folder / "pic.bmp");
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    ASSERT_TRUE(ReadDatFile(*P, path)) << Joined(h.logs);
    const auto said = [&](const std::string& text) {
        for (const std::string& info : h.infos)
            if (info.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(said("pipe.MTL is not a regular file (a named pipe).")) << Joined(h.infos);
    EXPECT_TRUE(said("WALL.QDP is not a regular file (a link to a device).")) << Joined(h.infos);
    EXPECT_TRUE(said("pic.bmp is not a regular file (a folder).")) << Joined(h.infos);
    EXPECT_TRUE(said("Function steps file (pipe.fun) could not be read: " + (folder / "pipe.fun") +
                     " is not a regular file (a named pipe).")) << Joined(h.infos);
    // The output file the data file asks for: a box, not only a line in the info log.
    EXPECT_TRUE(said("The output file RESULT.OUT was not written: " + (folder / "RESULT.OUT") +
                     " is not a regular file (a named pipe); nothing was written to it.")) << Joined(h.infos);
    EXPECT_TRUE(fs::is_fifo(folder / "RESULT.OUT"));
    EXPECT_FALSE(said("Could not find")) << Joined(h.infos);
}

TEST(DatFileRead, DoubledCarriageReturnsReadAsOneLineEnd) {
    TempFolder folder;
    ScriptedHost h;
    ScopedHost scope(h);
    const std::string wall = ReadBytes(Example("wall.DAT"));
    std::string doubled;
    for (char ch : wall) {
        if (ch == '\r') doubled += '\r';
        doubled += ch;
    }
    WriteBytes(folder / "wall.DAT", doubled);
    auto P = std::make_unique<Problem>();
    ASSERT_TRUE(ReadDatFile(*P, folder / "wall.DAT")) << Joined(h.logs);
    auto Q = std::make_unique<Problem>();
    ASSERT_TRUE(ReadDatFile(*Q, CopyExample(folder, "wall.DAT", "plain")));
    EXPECT_EQ(P->NumThermRects, 1);
    EXPECT_EQ(DatFileLines(*P, "X.DAT"), DatFileLines(*Q, "X.DAT"));
}

TEST(DatFileRead, CellsBeyondTheMaximumRepairedOnScreenRefusedInABatchJob) {
    const std::string text =
        ReplaceOnce(ReadBytes(Example("wall.DAT")), "expansion:0.2 :20 :1", "expansion:0.2 :995 :1");
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch job" : "window");
        TempFolder folder;
        WriteBytes(folder / "wall.DAT", text);
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        P->BatchMode = batch;
        const bool good = ReadDatFile(*P, folder / "wall.DAT");
        // 995 + 10 cells in x.
        const std::string said = "The number of cells in x-dir (1005) exceeds the maximum number (1000)";
        if (batch) {
            EXPECT_FALSE(good);
            EXPECT_NE(P->DatReadReason.find(said), std::string::npos) << P->DatReadReason;
        } else {
            ASSERT_TRUE(good);
            EXPECT_EQ(P->SegCellsX[1], 1);
            EXPECT_EQ(P->SegCellsX[2], 1);
            EXPECT_EQ(P->SegCellsY[1], 10);
            EXPECT_TRUE(Contains(h.messages, said + " in this compilation of NODRA. Give a new numerical mesh."))
                << Joined(h.messages);
        }
    }
}

TEST(DatFileRead, SnowAndTemperatureDependentListsComeFromTheDataFolder) {
    struct ListCase {
        const char* name;
        const char* snowFolder;  // test data holding Snow.txt ("" none)
        bool snowOn;             // after the read
        float lambda;            // SnowLambda after the read (0: as a new problem has it)
    };
    const ListCase cases[] = {
        {"good snow file", "snow/good", true, 0.12f},
        {"no snow file", "", false, 0},
        {"a depth that is a word", "snow/word", false, 0},
    };
    std::string text = ReadBytes(Example("wall.DAT"));
    text = ReplaceOnce(text, "&0 Use temperature dependency", "&1 Use temperature dependency");
    text = ReplaceOnce(text, "&0 Snow", "&1 Snow");
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteBytes(folder / "job/wall.DAT", text);
        WriteBytes(folder / "data/TDep_List.txt", ReadBytes(TestData("tdep/good/TDep_List.txt")));
        if (*c.snowFolder) WriteBytes(folder / "data/Snow.txt", ReadBytes(TestData(std::string(c.snowFolder) + "/Snow.txt")));
        auto& hooks = datFileHooks();
        const DatFileHooks saved = hooks;
        hooks.dataDir = [&] { return folder / "data"; };
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        const float newLambda = P->SnowLambda;
        const bool good = ReadDatFile(*P, folder / "job/wall.DAT");
        hooks = saved;
        ASSERT_TRUE(good) << Joined(h.logs);
        // Steel and the five materials of the list.
        EXPECT_EQ(P->NumTDepMats, 6);
        EXPECT_EQ(P->TDepMats[2].name, "TDEP_SOIL");
        EXPECT_TRUE(P->Opt.CBTempDep);
        EXPECT_EQ(P->Opt.CBSnow1, c.snowOn);
        EXPECT_FLOAT_EQ(P->SnowLambda, c.snowOn ? c.lambda : newLambda);
        if (!c.snowOn) {
            EXPECT_FALSE(h.infos.empty());
        }
    }
}

// A problem whose input tables the reader would refuse is never written: an item left
// outside the input mesh after the mesh was made smaller, or a walk found invalid. The save
// fails naming the item, and the file on disk stays as it was; the same problem put right
// again is written and reads back.
TEST(DatFileWrite, AProblemTheReaderWouldRefuseIsNotWritten) {
    struct Case {
        const char* what;
        std::function<void(Problem&)> spoil;
        std::string why;
    };
    const std::string mesh = " lies outside the input mesh of 3 x 3 segments";
    const std::vector<Case> cases = {
        // The second corner of the walk, row 2 of the boundary table, which counts from 1.
        {"fewer x segments than the walk needs", [](Problem& P) { P.NumMeshPointsX = 2; },
         "boundary corner 2 (i=3, j=0) lies outside the input mesh of 2 x 3 segments"},
        {"a rectangle beyond the mesh", [](Problem& P) { P.ThermRects[2].i2 = 4; }, "material rectangle 2" + mesh},
        {"a modification area beyond the mesh",
         [](Problem& P) {
             P.NumModAreas = 1;
             P.ModAreas[1] = ModAreaRec{};
             P.ModAreas[1].j2 = 5;
             P.ModAreas[1].modtype = 1;
         },
         "modification area 1" + mesh},
        {"a resistance line beyond the mesh",
         [](Problem& P) {
             P.NumResLines = 1;
             P.ResLines[1] = MeshRect{-1, 0, 0, 3};
         },
         "resistance line 1" + mesh},
        {"an initial-temperature area beyond the mesh",
         [](Problem& P) {
             P.NumInitAreas = 1;
             P.InitAreas[1] = MeshRect{0, 0, 3, 4};
         },
         "initial-temperature area 1" + mesh},
        // A row added in the resistance window and saved before it is filled in: the reader
        // would refuse its point.
        {"a resistance line that is a point",
         [](Problem& P) {
             P.NumResLines = 1;
             P.ResLines[1] = MeshRect{1, 1, 1, 1};
         },
         "resistance line 1 is not valid (a point: the line must be vertical or horizontal)"},
        {"a walk found invalid", [](Problem& P) { P.BoundaryError = 1; }, "the boundary walk is not valid"},
        // A type turned from a heat source into a fluid hole without opening its dialog.
        {"a modification value its dialog would not take",
         [](Problem& P) {
             P.NumModTypes = 1;
             P.ModTypes[1] = ModTypeRec{};
             P.ModTypes[1].letter = 'F';
             P.ModTypes[1].v[1] = -500;
         },
         "modification type 1 (F): Surface heat transfer of -500 (must be from 0 to 1e+20)"},
        {"a radiation hole with a negative ventilation rate",
         [](Problem& P) {
             P.NumModTypes = 1;
             P.ModTypes[1] = ModTypeRec{};
             P.ModTypes[1].letter = 'G';
             P.ModTypes[1].vrate = -2;
         },
         "modification type 1 (G): Ventilation rate of -2 (must be from 0 to 1e+20)"},
        {"a cold spell in use that ends before it starts",
         [](Problem& P) {
             P.Opt.CBUseColdSpell = true;
             P.ColdSpellStart = 30 * 86400.0;
             P.ColdSpellStop = 25 * 86400.0;
         },
         "the cold-spell period is not valid: Stop time must be greater than start time"},
        // Values a window holds while it refuses them, saved from the main window meanwhile.
        {"a period of 0 typed in the function window", [](Problem& P) { P.TimeFuncs[1].tp = 0; },
         "function 1 has a period of 0 (must be above 0 and at most 1e+10)"},
        {"0 cells typed in a segment table", [](Problem& P) { P.SegCellsX[1] = 0; },
         "segment x 1 has a number of cells of 0 (must be a whole number from 1 to 1000)"},
        {"a segment length of 0", [](Problem& P) { P.SegLenY[2] = 0; },
         "segment y 2 has a length of 0 (must be above 0 and at most 1.7e+308)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(ReadDatFile(*P, CopyExample(folder, "corner.DAT")));
        const std::string path = folder / "saved.DAT";
        WriteBytes(path, "older");
        const auto kept = std::make_unique<Problem>(*P);
        c.spoil(*P);
        std::string error;
        EXPECT_FALSE(WriteDatFile(*P, path, error));
        EXPECT_EQ(error, path + " was not written: " + c.why + ".");
        EXPECT_EQ(ReadBytes(path), "older");
        EXPECT_FALSE(WritePseFile(*P, folder / "saved.PSE", error));
        EXPECT_EQ(error, folder / "saved.PSE" + " was not written: " + c.why + ".");
        EXPECT_FALSE(fs::exists(folder / "saved.PSE"));

        ASSERT_TRUE(WriteDatFile(*kept, path, error)) << error;
        auto Q = std::make_unique<Problem>();
        EXPECT_TRUE(ReadDatFile(*Q, path)) << Q->DatReadReason;
    }
}

// The drawing line names the drawing as it is saved beside the data file, under the data
// file's name: a drawing begun before the first save (UNTITLED.QDP) and one read with another
// data file are named after the file written; a problem without a drawing names none.
TEST(DatFileWrite, TheDrawingLineNamesTheDrawingBesideTheDataFile) {
    TempFolder folder;
    const std::pair<std::string, std::string> cases[] = {
        {"UNTITLED.QDP", "Drawing file:WALL.QDP"},
        {"OTHER.QDP", "Drawing file:WALL.QDP"},
        {"NONE", "Drawing file:NONE"},
    };
    for (const auto& [held, line] : cases) {
        SCOPED_TRACE(held);
        auto P = std::make_unique<Problem>();
        P->QdpFileName = held;
        const std::vector<std::string> lines = DatFileLines(*P, folder / "wall.DAT");
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
    }
}

// The picture line names the picture the bitmap editor holds (the hook) or, without the
// editor, the one the data file named; reading it back opens that picture again. A picture
// inside the data file's folder is named relative to it, so the pair still belongs together
// in another folder; one elsewhere keeps its path. The reader looks for a relative name in
// the data file's folder first, then for its file name beside the data file, where a path of
// another computer finds its file too.
TEST(DatFileWrite, ThePictureLineNamesThePictureAndReadsBack) {
    TempFolder folder, elsewhere;
    const std::string beside = folder / "pic2.bmp", away = elsewhere / "far.bmp";
    const std::string sub = folder / "pics/sub.bmp", subPic2 = folder / "pics/pic2.bmp";
    fs::create_directories(folder / "pics");
    for (const std::string& p : {beside, away, sub, subPic2}) WriteBytes(p, "picture");
    struct Case {
        const char* what;
        std::string editorHolds;  // what the hook gives; "-" for no hook
        std::string problemNames;
        std::string line;    // the picture line written
        std::string opened;  // the picture the reader opens, "" for none
    };
    const Case cases[] = {
        {"the editor's picture beside the data file", beside, "NONE", "Picture file:pic2.bmp", beside},
        {"the editor's picture elsewhere", away, "NONE", "Picture file:" + away, away},
        {"the editor holds a picture without a file", "", "old.bmp", "Picture file:NONE", ""},
        {"no editor: the picture the data file named", "-", "pic2.bmp", "Picture file:pic2.bmp", beside},
        {"no editor and no picture", "-", "NONE", "Picture file:NONE", ""},
        {"a path of another computer", "-", "C:\\Projects\\old\\pic2.bmp", "Picture file:C:\\Projects\\old\\pic2.bmp",
         beside},
        {"the editor's picture in a folder inside the data file's", sub, "NONE", "Picture file:pics/sub.bmp", sub},
        {"no editor: a relative name found in the data file's folder", "-", "pics/pic2.bmp",
         "Picture file:pics/pic2.bmp", subPic2},
        {"no editor: a relative name found only beside the data file", "-", "gone/pic2.bmp",
         "Picture file:gone/pic2.bmp", beside},
    };
    auto& hooks = datFileHooks();
    const DatFileHooks saved = hooks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        P->PicFileName = c.problemNames;
        P->CurrentFileName = folder / "wall.DAT";  // the data file the picture was named by
        hooks = saved;
        if (c.editorHolds != "-") hooks.pictureFile = [&c](const Problem&) { return c.editorHolds; };
        const std::string dat = folder / "wall.DAT";
        std::string error;
        ASSERT_TRUE(WriteDatFile(*P, dat, error)) << error;
        const std::string text = ReadBytes(dat);
        EXPECT_NE(text.find("\r\n" + c.line + "\r\n"), std::string::npos);

        std::vector<std::string> opened;
        hooks = saved;
        hooks.openPicture = [&opened](Problem&, const std::string& p) {
            opened.push_back(p);
            return true;
        };
        auto Q = std::make_unique<Problem>();
        const bool good = ReadDatFile(*Q, dat);
        hooks = saved;
        ASSERT_TRUE(good) << Joined(h.logs);
        EXPECT_TRUE(h.infos.empty()) << Joined(h.infos);
        EXPECT_EQ(opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    }
}

// A picture that is there but that the bitmap editor cannot open (a file it may not read, no
// picture inside) is told once, by the editor, with its reason: it is no picture that could
// not be found.
TEST(DatFileRead, APictureTheEditorCannotOpenIsNotCalledMissing) {
    TempFolder folder;
    WriteBytes(folder / "pic.bmp", "no picture");
    auto P = std::make_unique<Problem>();
    P->PicFileName = "pic.bmp";
    P->CurrentFileName = folder / "wall.DAT";
    std::string error;
    ASSERT_TRUE(WriteDatFile(*P, folder / "wall.DAT", error)) << error;
    auto& hooks = datFileHooks();
    const DatFileHooks saved = hooks;
    ScriptedHost h;
    ScopedHost scope(h);
    hooks.openPicture = [](Problem& problem, const std::string& p) {
        InfoBox(problem, "Could not create bitmap! " + p + ": the editor's reason");
        return false;
    };
    auto Q = std::make_unique<Problem>();
    const bool good = ReadDatFile(*Q, folder / "wall.DAT");
    hooks = saved;
    ASSERT_TRUE(good) << Joined(h.logs);
    EXPECT_EQ(h.infos, std::vector<std::string>{"Could not create bitmap! " + (folder / "pic.bmp") + ": the editor's reason"});
}
