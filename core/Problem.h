#pragma once
// The problem state: the input tables, the numerical cell model, the run settings, the run
// state and the file state of the one problem the program holds. Tables keep their names and
// their 1-based indices; capacities are the limits below, and every reader, dialog and
// conversion refuses more before it writes here.
//
// Element types follow the stored layouts: `float` where the model keeps single precision
// (conductances, flows, conductivities, inverse capacities), `double` for temperatures,
// coordinates and accumulated quantities.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "core/Options.h"
#include "core/StepPlan.h"
#include "core/StepTable.h"
#include "core/SweepCache.h"

namespace nodra {

// Limits (fixed capacities).
inline constexpr int kMaxCells = 1000;         // per direction
inline constexpr int kMaxMeshPoints = 1000;    // segments of the input mesh per direction
inline constexpr int kMinBounds = 4;
inline constexpr int kMaxBounds = 10000;
inline constexpr int kMaxThermRects = 20000;
inline constexpr int kMaxBCTypes = 20;
inline constexpr int kMaxModTypes = 11;
inline constexpr int kMaxModAreas = 100;
inline constexpr int kMaxRadAreas = 50;
inline constexpr int kMaxResLines = 100;
inline constexpr int kMaxInitAreas = 10;
inline constexpr int kNumTimeFuncs = 3;
inline constexpr int kMaxFrameCavs = 1000;
inline constexpr int kMaxTDepMats = 20;
inline constexpr int kMaxTDepRows = 100;
inline constexpr int kMaxRecColumns = 25;
inline constexpr int kMaxIndexListValue = 10000;
inline constexpr int kMaxPickProps = 1000;

inline constexpr double kSecondsPerYear = 3.1536e7;  // 365 days
inline constexpr double kSecondsPerQuarter = 2.628e6;  // the "q" unit of time texts

// A rectangle in mesh-point indices: it covers the cells of segments i1+1 .. i2 in x and
// j1+1 .. j2 in y. The payload depends on the table (propno, t or r).
struct MeshRect {
    int32_t i1 = 0, j1 = 0, i2 = 0, j2 = 0;
    int32_t propno = 1;  // ThermRects: index into ThermProps
    float t = 0;         // InitAreas: temperature, °C
    float r = 0;         // ResLines: resistance, m²·K/W
};

struct BoundRec {
    int32_t firsticell = 0, firstjcell = 0;
    int32_t ncells = 0;
    int32_t bctype = 1;
    uint8_t dir = 0;  // 0 +x, 1 −x, 2 −y, 3 +y
    double q = 0;     // W/m into the model
    double heat = 0;  // J/m accumulated
    double len = 0;   // m
    double tb = 0;    // °C
    float slope = 1;
    float stepratio = -1;
};

struct BCTypeRec {
    char letter = 'B';  // A flux, B temperature, C flux by function, D temperature by function
    int32_t kind = 1;   // 0..3 for A..D
    std::string bounds;
    uint8_t isconst = 1;
    uint8_t isflux = 0;
    float r = 0;        // m²·K/W
    double value = 0;   // W/m² or °C
    int32_t funcno = 1;
    int32_t funcindex = 0;
    float sumq = 0;
    float qstar = 0;
    float sumheat = 0;
    uint8_t usedconstt = 0;
};

struct ThermPropRec {
    float lx = 1, ly = 1;  // W/(m·K)
    float c = 1;           // MJ/(m³·K)
    int32_t pickindex = 0;
    std::string name = "none";
};

struct PickPropRec {
    float lx = 0, ly = 0, c = 0;
};

struct ModTypeRec {
    char letter = 'A';
    uint8_t isconst = 1;
    int32_t funcno = 1;
    int32_t funcindex = 0;
    float rs = 0;
    int32_t typeindex = 0;
    uint8_t kind = 0;
    std::array<float, 5> v{0, 1, 1, 1, 1};     // [1..4]
    std::array<float, 5> eps{0, 0.9f, 0.9f, 0.9f, 0.9f};  // [1..4]
    float cgas = 1.239f;  // kJ/(m³·K)
    float vrate = 0;      // 1/h
    float vtemp = 20;     // °C
    int32_t vkind = 0;
    float vx = 0, vy = 0;
    double tref = 10.0;   // °C
};

// Kinds of modification types.
enum ModKind : uint8_t {
    kModHeatSource = 0,
    kModGivenTemp = 1,
    kModAirHole = 2,
    kModFluidHole = 3,
    kModRadHole = 4,
    kModPipeSource = 5,
    kModPipeTemp = 6,
};

struct ModAreaRec {
    int32_t i1 = 0, j1 = 0, i2 = 0, j2 = 0;
    float area = 0;
    int32_t modtype = 0;
    int32_t typeindex = 0;
    uint8_t radno = 0;
    double kfluid = 0;
    double tfluid = 0;
    double invcap = 0;
    float ax = 0, ay = 0, cx = 0, cy = 0;
};

// One surface node of a radiation area: the face between a cell of the hole and the cell
// outside it. Coordinates are relative to the lower-left corner of the hole.
struct RadNodeRec {
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;  // end points of the segment, m
    double len = 0;  // m
    double eps = 0;  // emissivity
    double h = 0;    // convective coefficient, W/(m²·K)
    double K = 0;    // conductance of the face before it was cut, W/(m·K)
    double Ts = 0;   // surface temperature, °C
    double Tc = 0;   // outside cell at the start of the step, °C
    int32_t io = 0, ih = 0, jo = 0, jh = 0;  // outside cell i, hole cell i, outside cell j, hole cell j
};

// One radiation area (a type-G hole): its surface nodes and the matrices that give the
// surface temperatures from the outside cells and the ventilation temperature. Matrices are
// n × n, row-major, 0-based (node k of the numbering is index k − 1).
struct RadAreaRec {
    int32_t nsurf = 0;  // n
    bool allocated = false;
    double tair = 0;    // air of the hole, °C
    int32_t ia = 1, ib = 0, ja = 1, jb = 0;  // cells of the hole
    double height = 0, width = 0, area = 0;  // m, m, m²
    double kv = 0;    // ventilation conductance, W/(m·K)
    double ssum = 0;  // S = Σc + Kv, W/(m·K)
    double tvent = 0; // ventilation temperature of the last pass, °C
    std::vector<RadNodeRec> nodes;
    std::vector<double> msb;     // surface temperatures from the outside cells
    std::vector<double> mtheta;  // surface temperatures from the fourth-power remainders (order > 1)
    std::vector<double> c;       // convective conductances h·L, W/(m·K)
    std::vector<double> k;       // conductances of the cut faces, W/(m·K)
    std::vector<double> v;       // surface temperatures from the ventilation temperature
    std::vector<double> work;    // scratch of the per-pass solution (3n)

    // Releases the nodes and matrices.
    void release() { *this = RadAreaRec{}; }
};

// A frame cavity: a connected region of cells of a frame-cavity material, treated as a solid
// of an equivalent conductivity (EN ISO 10077-2).
struct FrameCavRec {
    double area = 0;         // m², the sum of the cell areas
    double b = 0, d = 0;     // m, x and y extent of the bounding box, then of the equivalent rectangle
    float tmax = 0, tmin = 0;  // °C, highest and lowest cell temperature at the last update
    float lambda = 0;        // W/(m·K), the equivalent conductivity
    int32_t imax = 0, jmax = 0, imin = 0, jmin = 0;  // cell index range
    uint8_t atbound = 0;     // touches a boundary segment that is not adiabatic
    uint8_t twice = 0;       // the user chose twice the equivalent conductivity
    int32_t mi1 = 0, mj1 = 0, mi2 = 0, mj2 = 0;  // range in input-mesh points
    // Kept for display and logging only.
    int32_t ncells = 0;
    float ha = 0, hr = 0;      // W/(m²·K), convective and radiative coefficients of the last update
    uint8_t raisedlogged = 0;  // the raise to the lowest conductivity was logged in this run
};

struct TDepMatRec {
    std::string name;
    int32_t kind = 1;  // −1 steel, 1 freezing, 2 table
    double tf = -0.001;
    double latent = 9.32e7;
    double lambda1 = 1.4, lambda2 = 1.05;
    double c1 = 1.76e6, c2 = 2.34e6;
    float tgmin = -10, tgmax = 10, lgmin = -10, lgmax = 10;
    int32_t ncp = 0;
    std::array<std::array<double, 4>, kMaxTDepRows + 1> cptable{};
    int32_t nlam = 0;
    std::array<std::array<double, 2>, kMaxTDepRows + 1> lamtable{};
    std::array<float, 3> runmax{-1e9f, -1e9f, -1e9f};
    std::array<float, 3> runmin{1e9f, 1e9f, 1e9f};
};

struct TimeFuncRec {
    double value = 0;
    uint8_t used = 0;
    char letter = 'A';  // A sinusoidal, B step-wise constant, C step-wise linear
    uint8_t kind = 1;
    double f1 = 1.0, f2 = 1.0, t0 = 0, tp = 86400;
    std::string stepfile;
    int32_t nsteps = 1;
    // Cursor of the step-table walk during a run.
    int32_t stepindex = 1;
    // Step times are doubles: a single resolves only 2 s at half a year and worse beyond, so
    // hourly steps late in a year would merge.
    double firsttime = 0;
    float spare = 0;
    float suminterval = 0;
    float sumintegral = 0;
    float stepintegral = 0;  // value integrated over the current time step, value·s
    double timenow = 0;  // step in force
    float valuenow = 0;
    double timenext = 0;  // next step
    float valuenext = 0;
    uint8_t firstmarked = 0, lastmarked = 0;
};

struct RecColumnRec {
    std::vector<int32_t> bounds = std::vector<int32_t>(kMaxIndexListValue + 1, 0);
    std::string boundlist;
    int32_t nbounds = 0;
    std::array<int32_t, kMaxModAreas + 1> areas{};
    std::string arealist;
    int32_t nareas = 0;
    int32_t colkind = 2;
    float px = 0, py = 0;
    int32_t li1 = 0, li2 = 0, lj1 = 0, lj2 = 0;
    std::array<uint8_t, 4> sides{1, 1, 1, 1};  // upper, lower, left, right
};

// How the last run that iterated the field ended.
enum class FieldEnd : uint8_t { Finished, Stopped, Diverged, NotConverged };

struct Problem {
    Problem();

    // Input mesh.
    int32_t NumMeshPointsX = 1, NumMeshPointsY = 1;
    std::vector<double> SegLenX, SegLenY;        // [1..1000]
    std::vector<int32_t> SegCellsX, SegCellsY;   // [1..1000]
    std::vector<double> SegExpX, SegExpY;        // [1..1000]
    std::vector<int32_t> MeshCellIndexX, MeshCellIndexY;  // [0..1000]

    // Boundary walk.
    int32_t NumBounds = 4;
    std::vector<int32_t> BoundPtI, BoundPtJ;  // [0..10000]
    std::vector<BoundRec> bound;              // [1..10000]

    // Boundary-condition types.
    int32_t NumBCTypes = 3;
    std::vector<BCTypeRec> BCTypes;  // [1..20]

    // Materials.
    int32_t NumThermRects = 0;
    std::vector<MeshRect> ThermRects;       // [1..20000]
    std::vector<ThermPropRec> ThermProps;   // [1..20001]
    float DefaultMatLx = 1, DefaultMatLy = 1, DefaultMatC = 1;
    std::vector<PickPropRec> PickProps;     // [0..1000]

    // Initial temperatures and resistances.
    float DefaultInitTemp = 0;
    int32_t NumInitAreas = 0;
    std::vector<MeshRect> InitAreas;  // [1..10]
    int32_t NumResLines = 0;
    std::vector<MeshRect> ResLines;   // [1..100]

    // Internal modifications.
    int32_t NumModTypes = 1;
    std::vector<ModTypeRec> ModTypes;  // [1..11]
    int32_t NumModAreas = 0;
    std::vector<ModAreaRec> ModAreas;  // [1..100]
    int32_t NumRadAreas = 0;
    std::vector<RadAreaRec> RadAreas;  // [1..50]
    int32_t NumFrameCavs = 0;
    std::vector<FrameCavRec> FrameCavs;  // [1..1000]
    int32_t NumTDepMats = 1;
    std::vector<TDepMatRec> TDepMats;  // [1..20]

    // Time functions.
    std::vector<TimeFuncRec> TimeFuncs;  // [1..3]
    std::vector<StepTable> StepTables;   // [1..3], the tables of the step windows

    // Recorder columns.
    int32_t NumRecColumns = 1, RecChartColumn = 1;
    std::vector<RecColumnRec> RecColumns;  // [1..25]

    // Cell model.
    int32_t NumCellsX = 0, NumCellsY = 0;
    std::vector<double> CellDX, CellDY, CellXc, CellYc;  // [0..1000]
    double ModelWidth = 0, ModelHeight = 0;
    Grid<uint8_t> CellCode;
    Grid<uint16_t> CellBoxNo;
    Grid<double> CellTemp;
    Grid<float> CellLambdaX, CellLambdaY;
    Grid<float> CellInvCap;
    Grid<float> CondX, CondY;
    Grid<float> FlowX, FlowY;
    // Grids of optional features: unallocated (allocated() false) while the model has no use
    // for them, else of the size of the others. Readers look at them only where the feature
    // is present, or check allocated().
    Grid<uint16_t> CellCavityNo;  // sized while frame cavities are looked for and found
    Grid<int32_t> CellTDepNo;     // sized while cells of a temperature-dependent material
    Grid<double> CellEnthalpy;    //   (code 21) exist, both together
    Grid<float> SourceHeat;       // sized by FillSourceHeat
    int32_t NumActiveCells = 0;

    // Run settings.
    float Omega = 1.95f;
    bool StopOnFlow = true, StopOnTemp = false, StopOnIter = false;
    float FlowErrLimit = 0.0001f, TempErrLimit = 0.0001f;
    int32_t MaxIter = 100000;
    int32_t UpdateIters = 10, UpdateCpuSecs = 3;
    double UpdateSimTime = 3600.0;
    double SimTime = kSecondsPerYear;
    double CurTime = 0, YearTime = 0;
    float TimeStep = 0;
    float StableTimeStep = 0;
    int16_t CritCellI = 0, CritCellJ = 0;
    uint16_t RadApproxOrder = 1;
    bool ShowRadMatrices = true;
    std::string SlopeExcludeList;
    double ColdSpellStart = 25 * 86400.0, ColdSpellStop = 30 * 86400.0;
    float SnowLambda = 0;
    std::array<float, 25> SnowDepths{};
    // The snow layer of the last conductance update (cm and m²·K/W), shown by the
    // temperature-dependency window.
    float SnowDepthNow = 0, SnowResistanceNow = 0;
    int32_t MeshCellsX = 0, MeshCellsY = 0, MeshCellsMax = 0;
    float MeshExpX = 1.1f, MeshExpY = 1.1f;
    double ScaleFactor = 1;
    bool LongBoundaries = false;
    int32_t TempLineNo = 0;

    // Run state.
    int32_t IterCount = 0;
    float TMin = 0, TMax = 1;
    double QSumBounds = 0, QSumTotal = 0, QSumAbs = 0, QError = 0;
    double SumQ = 0, SumPosQ = 0;
    double NextUpdateTime = 0;
    int32_t CavityIterations = 0;
    // Frame cavities: main heat-flow direction, the range of the boundary temperatures in use
    // (°C) and the intersurface emittance of the cavity surfaces.
    bool CavityFlowInX = true;
    float CavityBoundTMin = 0, CavityBoundTMax = 0;
    float CavityEmittance = 0.82f;
    // The warning label of the temperature-dependency window, set by the run check.
    std::string TDepWarning;
    float MaxTempChange = 0;
    float TempRange = 1;
    bool TempChangeRequest = false;
    bool TrackTemps = false;
    bool SkipIteration = false;
    bool ForceScreenUpdate = false;
    bool SchemeChoiceOn = false;
    int32_t SweepSchemeNo = 0;
    float MinFRsi = 1;
    // Relaxation optimiser state (the previous flow error is kept by the flow balance).
    float PrevErr = 0, Ratio = 1, PrevRatio = 1;
    bool Down = false;

    // Run flags.
    bool Solving = false;
    bool RunStopFlag = false;
    bool StopRequested = false;
    bool BatchMode = false;
    bool DataSaved = true;
    bool InputError = false;
    uint8_t BoundaryError = 0;
    bool DatReadError = false;
    // Why the last data or pause file was refused: "Reading NAME stopped at line N: reason.".
    std::string DatReadReason;
    // Why the snow the last data file asks for was not loaded ("" when it was, or none was
    // asked for): a job without anyone to see the box must not run without it.
    std::string DatSnowFault;
    // Why the output file (*.OUT) the last data file asks for was not written ("" when it was,
    // or none was asked for).
    std::string DatOutFault;
    bool FieldValid = false;
    // What made the field held. FieldIsResult: a run iterated it, or a field or pause file
    // brought it; not so for the initial field of the input or after a run that diverged, so
    // no such field is offered for saving over a file. FieldEnd: how the last run that
    // iterated it ended. FieldBCTypes and FieldBoundTypes: the boundary-condition types
    // (1 .. NumBCTypes) and the segments' types (1 .. NumBounds) it was solved with, while
    // FieldTypesKnown; they name a changed type when the field is no longer the problem's.
    bool FieldIsResult = false;
    FieldEnd FieldRunEnd = FieldEnd::Finished;
    bool FieldTypesKnown = false;
    // The revision of the input: every change of the problem raises it (MarkProblemChanged),
    // nothing lowers it, not even a new problem. FieldRevision: the revision the field held
    // was solved from, while FieldTypesKnown; every figure of the field compares the two.
    // SavedRevision: the revision the data file on disk holds (as last read or saved).
    uint64_t InputRevision = 0;
    uint64_t FieldRevision = 0;
    uint64_t SavedRevision = 0;
    std::vector<BCTypeRec> FieldBCTypes;
    std::vector<int32_t> FieldBoundTypes;
    uint8_t LastRunKind = 0;  // 0 none, 1 steady, 2 transient
    bool TransientRun = false;
    bool ModelPrepared = false;
    bool CondValid = false;
    bool ModelBuilt = false;
    bool CavityQuestionsDue = false;
    bool RadAreasDirty = true;
    bool RadAreasAllocated = false;
    bool RadInitFailed = false;  // the last building of the radiation matrices failed
    bool HasTDepMaterial = false;
    bool TDepActive = false;
    bool TDepLambdaActive = false;
    bool TDepCellsPresent = false;
    bool TimeDepBC = false;
    bool PreprocUpdated = false;
    bool FileDialogOpen = false;
    bool ErrorReported = false;
    bool Preparing = false;
    bool ReadingDataFile = false;
    bool L2DActive = false;
    bool TScaleSet = false, QScaleSet = false, IsoRangeSet = false, SetsFormSized = false;

    // File state.
    std::string CurrentFileName = "UNTITLED.DAT";
    std::string QdpFileName = "NONE", MtlFileName = "NONE";
    std::string PicFileName = "NONE";  // the bitmap editor's picture named by the data file
    std::string OutFileName;
    bool WriteOutFile = false, OutFileOpen = false;
    float DatVersion = 0;
    std::array<bool, 8> DatSections{true, true, true, true, true, true, true, true};
    std::array<std::string, 5> ProjectNotes;
    // Values of the data file's Simulation and Printing section that drive nothing but are
    // written back as they were read: three numbers and three Y/N answers.
    std::array<double, 3> DatCarriedValues{0, kSecondsPerYear, kSecondsPerYear};
    std::array<char, 3> DatCarriedAnswers{'Y', 'Y', 'Y'};
    std::string LastStatusText;

    // Display settings the data carries or the post-processor owns (kept with the problem so a
    // reset restores them).
    int32_t IsoPixStep = 5, IsoLabelEvery = 1, IsoLabelDigits = 4, IsoLabelSpacing = 100;
    double IsoStep = 1.0;
    int32_t PrintPenLines = 1, PrintPenArrows = 1;

    // Options that live in the controls of option windows.
    Options Opt;

    // Derived per run for the sweeps and steps; cleared whenever cell codes or areas change.
    SweepCache Sweep;
    // Derived from Sweep for the transient step, with its second temperature buffer.
    StepPlan Step;
};

// The one problem of the program.
Problem& TheProblem();

// File name, display and bookkeeping defaults of a new problem.
void SetNewProblemDefaults(Problem& P);
// Resets every input table, run setting and run flag to the new-problem values.
void InitProblemData(Problem& P);
// Sets `kind` and `isconst` of ModTypes[1..NumModTypes] from their letters.
void BCTypeFlags(Problem& P);
// Releases the radiation matrices of every type-G area.
void FreeRadMatrices(Problem& P);
// Unchecks the recorder and the temperature-dependency, snow and cold-spell options.
void ResetTDepOptions(Problem& P);

// Sizes every cell and face grid for NumCellsX × NumCellsY cells, keeping what overlaps. The
// grids of optional features are resized only when they are allocated.
void SizeGrids(Problem& P, int nx, int ny);

}  // namespace nodra
