/*
 * Builds and resets the program's problem. The constructor sizes the 1-based tables one past their
 * limits and names material 1 steel. It then runs SetNewProblemDefaults and InitProblemData, in
 * that order. InitProblemData restores every table and setting, calls BCTypeFlags and
 * FreeRadMatrices along the way, and keeps boundary types and the field when the current file is
 * NODRAW.DAT. SizeGrids gives the cell and face grids their dimensions separately.
 */
#include "core/Problem.h"

#include <algorithm>
#include <cctype>

#include "core/Format.h"
#include "core/Host.h"
#include "core/SolvedField.h"

namespace nodra {

namespace {

// Takes the text after the last slash or backslash, so both separators work, then applies
// UpperCase, so InitProblemData compares only the bare name.
std::string UpperBaseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return UpperCase(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Used as the fill value of CellTemp and both flow grids, on sizing and on reset.
constexpr double kTinyTemp = 1e-10;  // a temperature of 0 is never stored exactly

}  // namespace

Problem::Problem()
    : SegLenX(kMaxMeshPoints + 1), SegLenY(kMaxMeshPoints + 1),
      SegCellsX(kMaxMeshPoints + 1), SegCellsY(kMaxMeshPoints + 1),
      SegExpX(kMaxMeshPoints + 1), SegExpY(kMaxMeshPoints + 1),
      MeshCellIndexX(kMaxMeshPoints + 1), MeshCellIndexY(kMaxMeshPoints + 1),
      BoundPtI(kMaxBounds + 1), BoundPtJ(kMaxBounds + 1), bound(kMaxBounds + 1),
      BCTypes(kMaxBCTypes + 1),
      ThermRects(kMaxThermRects + 1), ThermProps(kMaxThermRects + 2), PickProps(kMaxPickProps + 1),
      InitAreas(kMaxInitAreas + 1), ResLines(kMaxResLines + 1),
      ModTypes(kMaxModTypes + 1), ModAreas(kMaxModAreas + 1), RadAreas(kMaxRadAreas + 1),
      FrameCavs(kMaxFrameCavs + 1), TDepMats(kMaxTDepMats + 1),
      TimeFuncs(kNumTimeFuncs + 1), StepTables(kNumTimeFuncs + 1),
      RecColumns(kMaxRecColumns + 1),
      CellDX(kMaxCells + 1), CellDY(kMaxCells + 1), CellXc(kMaxCells + 1), CellYc(kMaxCells + 1) {
    // Set only here: InitProblemData resets the numbers of each material but never touches name or
    // kind.
    TDepMats[1].name = "TDEP_STEEL";
    TDepMats[1].kind = -1;
    // Order matters: InitProblemData reads CurrentFileName, which has just become UNTITLED.DAT, so
    // construction never keeps a field.
    SetNewProblemDefaults(*this);
    InitProblemData(*this);
}

// A function-local static is built on the first call and shared by every later caller.
Problem& TheProblem() {
    static Problem problem;
    return problem;
}

// Touches only the file name, notes, dialog flags and isoline display values; the tables are left
// to InitProblemData.
void SetNewProblemDefaults(Problem& P) {
    P.CurrentFileName = "UNTITLED.DAT";
    for (auto& note : P.ProjectNotes) note.clear();
    P.OutFileOpen = false;
    P.FileDialogOpen = false;
    P.IsoPixStep = 5;
    P.IsoLabelEvery = 1;
    P.IsoLabelDigits = 4;
    P.IsoLabelSpacing = 100;
    P.IsoStep = 1.0;
}

// Per the header, overlapping cells keep their values. Growing a 20 × 20 grid to 30 × 20 leaves
// columns 1..20 as they were and fills 21..30 with the given value. Optional grids stay
// unallocated unless already allocated.
void SizeGrids(Problem& P, int nx, int ny) {
    P.CellCode.resize(nx, ny, 0);
    P.CellBoxNo.resize(nx, ny, 0);
    P.CellTemp.resize(nx, ny, kTinyTemp);
    P.CellLambdaX.resize(nx, ny, 0);
    P.CellLambdaY.resize(nx, ny, 0);
    P.CellInvCap.resize(nx, ny, 0);
    P.CondX.resize(nx, ny, 0);
    P.CondY.resize(nx, ny, 0);
    P.FlowX.resize(nx, ny, static_cast<float>(kTinyTemp));
    P.FlowY.resize(nx, ny, static_cast<float>(kTinyTemp));
    if (P.CellCavityNo.allocated()) P.CellCavityNo.resize(nx, ny, 0);
    if (P.CellTDepNo.allocated()) P.CellTDepNo.resize(nx, ny, 0);
    if (P.CellEnthalpy.allocated()) P.CellEnthalpy.resize(nx, ny, 0);
    if (P.SourceHeat.allocated()) P.SourceHeat.resize(nx, ny, 0);
}

void InitProblemData(Problem& P) {
    // A file named NODRAW.DAT keeps the field and the boundary types over the reset: it is
    // how a field is carried onto a model of the same mesh.
    const bool keepField = UpperBaseName(P.CurrentFileName) == "NODRAW.DAT";

    // Default mesh: one segment each way, 1 m long, split into 20 cells with expansion 1. Unused
    // segments get 1 cell.
    P.NumMeshPointsX = P.NumMeshPointsY = 1;
    std::fill(P.SegLenX.begin(), P.SegLenX.end(), 1.0);
    std::fill(P.SegLenY.begin(), P.SegLenY.end(), 1.0);
    std::fill(P.SegExpX.begin(), P.SegExpX.end(), 1.0);
    std::fill(P.SegExpY.begin(), P.SegExpY.end(), 1.0);
    std::fill(P.SegCellsX.begin(), P.SegCellsX.end(), 1);
    std::fill(P.SegCellsY.begin(), P.SegCellsY.end(), 1);
    P.SegCellsX[1] = P.SegCellsY[1] = 20;
    P.MeshCellIndexX[0] = P.MeshCellIndexY[0] = 0;

    // After the fill, point 0 is (0,0), so the four points run (0,0), (1,0), (1,1), (0,1): the
    // unit square.
    P.NumBounds = 4;
    std::fill(P.BoundPtI.begin(), P.BoundPtI.end(), 0);
    std::fill(P.BoundPtJ.begin(), P.BoundPtJ.end(), 0);
    P.BoundPtI[1] = 1; P.BoundPtJ[1] = 0;
    P.BoundPtI[2] = 1; P.BoundPtJ[2] = 1;
    P.BoundPtI[3] = 0; P.BoundPtJ[3] = 1;
    // Every record is cleared to bctype 1. With keepField each segment's old type is put back, so
    // the carried field keeps its boundaries.
    for (std::size_t k = 1; k < P.bound.size(); ++k) {
        const int32_t type = P.bound[k].bctype;
        P.bound[k] = BoundRec{};
        if (keepField) P.bound[k].bctype = type;
    }
    // Segments 2 and 3 get types 2 and 3 and the rest keep type 1, which BCTypes[1] makes
    // adiabatic. Types 2 and 3 keep the default letter B: 0.13 m²·K/W at 1 °C and 0.04 m²·K/W at 0
    // °C.
    if (!keepField) {
        P.bound[2].bctype = 2;
        P.bound[3].bctype = 3;
        P.NumBCTypes = 3;
        for (std::size_t t = 1; t < P.BCTypes.size(); ++t) P.BCTypes[t] = BCTypeRec{};
        auto& adiabatic = P.BCTypes[1];
        adiabatic.letter = 'A';
        adiabatic.kind = 0;
        adiabatic.isflux = 1;
        P.BCTypes[2].r = 0.13f;
        P.BCTypes[2].value = 1.0;
        P.BCTypes[3].r = 0.04f;
        P.BCTypes[3].value = 0.0;
        // The field is cleared only here; with keepField, temperatures and flows stay as they
        // were.
        P.CellTemp.fill(kTinyTemp);
        P.FlowX.fill(static_cast<float>(kTinyTemp));
        P.FlowY.fill(static_cast<float>(kTinyTemp));
    }

    for (auto& prop : P.ThermProps) prop = ThermPropRec{};
    for (auto& rect : P.ThermRects) rect = MeshRect{};
    for (auto& line : P.ResLines) line = MeshRect{};
    for (auto& area : P.InitAreas) area = MeshRect{};
    P.NumThermRects = P.NumInitAreas = P.NumResLines = P.NumModAreas = 0;
    P.DefaultMatLx = P.DefaultMatLy = P.DefaultMatC = 1.0f;
    P.DefaultInitTemp = 0.0f;

    // Each of the 11 slots gets letters A..K and typeindex k − 1. BCTypeFlags reaches only slot 1,
    // since NumModTypes is 1; the other slots keep the default kind 0 and isconst 1.
    P.NumModTypes = 1;
    for (int k = 1; k <= kMaxModTypes; ++k) {
        P.ModTypes[k] = ModTypeRec{};
        P.ModTypes[k].letter = static_cast<char>('A' + k - 1);
        P.ModTypes[k].typeindex = k - 1;
    }
    BCTypeFlags(P);
    for (auto& area : P.ModAreas) area = ModAreaRec{};

    // An area can hold matrices while the set-up that allocates them has not finished (it
    // pumps events between areas), so each area's own flag decides, not only the summary flag.
    const bool anyAllocated = std::any_of(P.RadAreas.begin(), P.RadAreas.end(),
                                          [](const RadAreaRec& rad) { return rad.allocated; });
    if (P.RadAreasAllocated || anyAllocated) FreeRadMatrices(P);
    // Zeroed after freeing, since FreeRadMatrices walks every slot regardless of NumRadAreas.
    P.NumRadAreas = 0;
    P.NumFrameCavs = 0;

    for (int k = 1; k <= kNumTimeFuncs; ++k) {
        P.TimeFuncs[k] = TimeFuncRec{};
        P.StepTables[k] = StepTable{};
    }
    P.RadApproxOrder = 1;
    P.ShowRadMatrices = true;

    // Only the numeric properties are reset; name, kind and the tables are left as they were.
    for (int k = 1; k <= kMaxTDepMats; ++k) {
        auto& m = P.TDepMats[k];
        m.tf = -0.001;
        m.latent = 9.32e7;
        m.lambda1 = 1.4;
        m.lambda2 = 1.05;
        m.c1 = 1.76e6;
        m.c2 = 2.34e6;
    }

    P.NumRecColumns = 1;
    P.RecChartColumn = 1;
    // Only kind and sides are reset; each column's bound and area lists and counts stay as they
    // were.
    for (auto& col : P.RecColumns) {
        col.colkind = 2;
        col.sides = {1, 1, 1, 1};
    }

    P.Omega = 1.95f;
    P.StopOnFlow = true;
    P.StopOnTemp = P.StopOnIter = false;
    P.FlowErrLimit = P.TempErrLimit = 0.0001f;
    P.MaxIter = 100000;
    P.UpdateIters = 10;
    P.UpdateCpuSecs = 3;
    P.UpdateSimTime = 3600.0;
    P.SimTime = kSecondsPerYear;
    P.CurTime = P.YearTime = 0;
    P.TMin = 0;
    P.TMax = 1;
    P.MinFRsi = 1;
    P.MeshExpX = P.MeshExpY = 1.1f;
    P.PrintPenLines = P.PrintPenArrows = 1;
    P.SlopeExcludeList.clear();
    P.LastStatusText.clear();
    P.NumActiveCells = 0;
    P.LastRunKind = 0;
    // A reset problem counts as saved: SavedRevision takes InputRevision, which is never lowered.
    P.DataSaved = true;
    P.SavedRevision = P.InputRevision;
    P.InputError = false;
    P.BoundaryError = 0;
    P.FieldValid = P.ModelPrepared = P.CondValid = P.CavityQuestionsDue = false;
    ForgetSolvedField(P);
    P.WriteOutFile = P.L2DActive = P.TScaleSet = P.QScaleSet = P.IsoRangeSet = false;
    P.SetsFormSized = P.FileDialogOpen = P.ReadingDataFile = false;
    P.RadAreasDirty = true;
    P.DatSections.fill(true);

    // The status line tells which of the two resets ran.
    host().status(keepField ? " NODRAW read." : " Status OK");
}

// Within pairs A/B, C/D, H/I and J/K the first letter sets isconst 1 and the second 0. G is
// constant unless vkind is 1. Other letters leave the record unchanged, and the loop never passes
// slot 11 however large NumModTypes is.
void BCTypeFlags(Problem& P) {
    for (int k = 1; k <= P.NumModTypes && k <= kMaxModTypes; ++k) {
        auto& t = P.ModTypes[k];
        switch (t.letter) {
        case 'A': t.kind = kModHeatSource; t.isconst = 1; break;
        case 'B': t.kind = kModHeatSource; t.isconst = 0; break;
        case 'C': t.kind = kModGivenTemp; t.isconst = 1; break;
        case 'D': t.kind = kModGivenTemp; t.isconst = 0; break;
        case 'E': t.kind = kModAirHole; t.isconst = 1; break;
        case 'F': t.kind = kModFluidHole; t.isconst = 1; break;
        case 'G': t.kind = kModRadHole; t.isconst = t.vkind == 1 ? 0 : 1; break;
        case 'H': t.kind = kModPipeSource; t.isconst = 1; break;
        case 'I': t.kind = kModPipeSource; t.isconst = 0; break;
        case 'J': t.kind = kModPipeTemp; t.isconst = 1; break;
        case 'K': t.kind = kModPipeTemp; t.isconst = 0; break;
        default: break;
        }
    }
}

// Logs once, at the first allocated area. release restores the defaults, clearing allocated, so a
// second call frees and logs nothing. The summary flag is then cleared and the areas marked dirty.
void FreeRadMatrices(Problem& P) {
    bool first = true;
    for (auto& rad : P.RadAreas) {
        if (!rad.allocated) continue;
        if (first) host().log("Disallocating memory for radiation matrices...");
        first = false;
        rad.release();
    }
    P.RadAreasAllocated = false;
    P.RadAreasDirty = true;
}

void ResetTDepOptions(Problem& P) {
    P.Opt.RecordEnabled = false;
    P.Opt.CBTempDep = false;
    P.Opt.CBSnow1 = false;
    P.Opt.CBUseColdSpell = false;
}

}  // namespace nodra
