// The examples drawn in the pre-processor: an external wall corner (concrete insulated on the
// outside) and a timber window-frame section with a frame cavity under an insulating panel.
// Each is a drawing converted by the Update, with its boundary types set per face, written as
// a data file with its drawing. With NODRA_WRITE_EXAMPLES set the test writes them into
// examples/; otherwise it checks that the committed ones are what the model code makes, and
// solves them with the batch options "aut" and "l2d".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "core/Format.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/RunClock.h"
#include "core/TextFile.h"
#include "fixtures/TempFolder.h"
#include "input/DatFile.h"
#include "preproc/Conversion.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialFile.h"
#include "preproc/MaterialList.h"
#include "results/AutoMesh.h"
#include "results/BoundaryFlows.h"
#include "shell/CalcDriver.h"
#include "shell/BatchJob.h"
#include "shell/Folders.h"

namespace nodra {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;

const std::string kDefaultMtl = std::string(NODRA_EXAMPLES_DIR) + "/../Default.mtl";

DrawObject Rect(const char* material, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    DrawObject o;
    o.cls = DrawClass::TPipeObj;
    o.X = x1;
    o.Y = y1;
    o.X2 = x2;
    o.Y2 = y2;
    o.MyMaterial = material;
    return o;
}

// The boundary type of a face of the outline, from its middle in drawing units (y down).
using FaceType = int (*)(double x, double y, bool vertical);

struct Example {
    const char* name;
    std::vector<DrawObject> rects;
    FaceType face;
    const char* note;
};

// Types: 1 adiabatic (cut-off planes), 2 inside 20 °C with Rsi 0.13, 3 outside 0 °C with
// Rse 0.04 m²·K/W. Drawing units are millimetres.
//
// Corner: 100 mm mineral wool outside 200 mm concrete; the legs end 1.3 m from the outer
// corner (1.0 m inside), where the cut-off planes are.
const Example kCorner{
    "wallcorner",
    {Rect("Mineral wool 30 kg/m3", 0, -1300, 100, 0), Rect("Mineral wool 30 kg/m3", 100, -100, 1300, 0),
     Rect("Concrete, medium density 2000 kg/m3", 100, -1300, 300, -100),
     Rect("Concrete, medium density 2000 kg/m3", 300, -300, 1300, -100)},
    [](double x, double y, bool vertical) {
        if (vertical ? x >= 1300 : y <= -1300) return 1;
        if (vertical ? x <= 0 : y >= 0) return 3;
        return 2;
    },
    "Wall corner: 200 mm concrete inside, 100 mm mineral wool outside"};

// Frame: a 70 × 100 mm softwood section with a 30 × 20 mm cavity, a 28 mm insulating panel
// 190 mm long set into its top; outside on the left, inside on the right; adiabatic at the
// frame's foot and the panel's end.
const Example kFrame{
    "frame",
    {Rect("Timber, softwood 500 kg/m3", 0, -100, 70, 0), Rect("Frame cavity", 20, -60, 50, -40),
     Rect("Wood fibre insulation board 160 kg/m3", 21, -290, 49, -100)},
    [](double x, double y, bool vertical) {
        if (!vertical && (y >= 0 || y <= -290)) return 1;
        return x < 35 ? 3 : 2;
    },
    "Window frame section with a frame cavity and an insulating panel"};

// Converts the example's drawing and sets its boundary types; false with a reason.
bool MakeExample(const Example& e, Problem& P, DrawingState& S, std::string& why) {
    Materials M;
    InitProblemData(P);
    if (!ReadMaterialFile(P, M, kDefaultMtl, false, fs::path(kDefaultMtl).parent_path().string())) {
        why = "Default.mtl";
        return false;
    }
    P.ScaleFactor = 10;
    P.MeshCellsX = P.MeshCellsY = P.MeshCellsMax = 50;
    P.LongBoundaries = true;
    P.Opt.UseMesh = 0;
    for (const DrawObject& o : e.rects) S.drawing.layer(kLayerMaterials).Objects.push_back(o);
    bool tdep = false;
    if (SetIndex(S.drawing, M.DataList, tdep, true) != 0) {
        why = "a material is not in Default.mtl";
        return false;
    }
    DrawingConversion conv;
    if (!conv.MyValidate(P, S, M.DataList, true, false)) {
        why = "the Update failed";
        return false;
    }
    // Segment k runs from corner k − 1 to corner k; mesh point j in y is LinesY[n − 1 − j].
    const int ny = conv.NumLinesY();
    for (int k = 1; k <= P.NumBounds; ++k) {
        const int a = k - 1, b = k % P.NumBounds;
        const double x1 = conv.LinesX[P.BoundPtI[a]], x2 = conv.LinesX[P.BoundPtI[b]];
        const double y1 = conv.LinesY[ny - 1 - P.BoundPtJ[a]], y2 = conv.LinesY[ny - 1 - P.BoundPtJ[b]];
        P.bound[k].bctype = e.face((x1 + x2) / 2, (y1 + y2) / 2, x1 == x2);
    }
    P.NumBCTypes = 3;
    const struct {
        char letter;
        int kind, isflux;
        double value;
        float r;
    } types[3] = {{'A', 0, 1, 0, 0}, {'B', 1, 0, 20, 0.13f}, {'B', 1, 0, 0, 0.04f}};
    for (int t = 1; t <= 3; ++t) {
        BCTypeRec& b = P.BCTypes[t];
        b.letter = types[t - 1].letter;
        b.kind = types[t - 1].kind;
        b.isflux = static_cast<uint8_t>(types[t - 1].isflux);
        b.isconst = 1;
        b.value = types[t - 1].value;
        b.r = types[t - 1].r;
    }
    BCTypeFlags(P);
    P.Opt.CENComboBox1 = 2;  // "0.1%"
    P.Opt.CENTolerance = 0.001f;
    P.Opt.CENComboBox2 = 1;
    P.Opt.CENMeshFactor = 2.0f;
    P.ProjectNotes[0] = e.note;
    P.ProjectNotes[1] = "Drawn in the pre-processor; solve it with Automatic mesh (F7)";
    P.MtlFileName = "NONE";
    P.QdpFileName = UpperCase(std::string(e.name)) + ".QDP";
    P.PreprocUpdated = true;
    return true;
}

bool WriteExample(const Example& e, const std::string& folder, std::string& why) {
    auto P = std::make_unique<Problem>();
    DrawingState S;
    if (!MakeExample(e, *P, S, why)) return false;
    const std::string dat = folder + "/" + e.name + ".DAT";
    P->CurrentFileName = dat;
    return WriteDatFile(*P, dat, why) && SaveDrawing(*P, S, folder + "/" + e.name + ".QDP", why);
}

TEST(DrawnExamples, CommittedFilesAreWhatTheModelMakes) {
    const char* write = std::getenv("NODRA_WRITE_EXAMPLES");
    for (const Example* e : {&kCorner, &kFrame}) {
        SCOPED_TRACE(e->name);
        std::string why;
        if (write && *write) {
            ASSERT_TRUE(WriteExample(*e, NODRA_EXAMPLES_DIR, why)) << why;
        }
        TempFolder made;
        ASSERT_TRUE(WriteExample(*e, made.str(), why)) << why;
        for (const char* ext : {".DAT", ".QDP"}) {
            const std::string name = std::string(e->name) + ext;
            EXPECT_EQ(ReadBytes(made / name), ReadBytes(std::string(NODRA_EXAMPLES_DIR) + "/" + name)) << name;
        }
    }
}

double Number(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) {
        ADD_FAILURE() << "no match for " << pattern;
        return NAN;
    }
    return std::stod(m[1].str());
}

// A batch job on an example copied with the material file into a fresh folder.
// The log's host, which can also act between the passes of a run as a person at the Stop
// button does.
class JobHost : public BatchHost {
public:
    using BatchHost::BatchHost;
    std::function<void()> onPump;
    void pumpEvents() override {
        BatchHost::pumpEvents();
        if (onPump) onPump();
    }
};

struct Job {
    TempFolder folder;
    std::string log;
    int status = -1;
    std::unique_ptr<Problem> P = std::make_unique<Problem>();
    Job(const char* name, std::vector<std::string> options, std::function<void(Problem&)> onPump = {}) {
        fs::copy_file(kDefaultMtl, folder / "Default.mtl");
        for (const char* ext : {".DAT", ".QDP"})
            fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/" + name + ext, folder / (std::string(name) + ext));
        const Folders kept = TheFolders();
        TheFolders().DataDir = WithSlash(folder.str());
        datFileHooks() = DatFileHooks{};
        datFileHooks().dataDir = [] { return TheFolders().DataDir; };
        options.insert(options.begin(), folder / (std::string(name) + ".DAT"));
        BatchParseContext context;
        context.startFolder = folder.str();
        const BatchSettings s = ParseBatchArguments(options, context);
        JobHost host(s.dataFolder);
        if (onPump) host.onPump = [this, onPump] { onPump(*P); };
        ScopedHost scope(host);
        InitProblemData(*P);
        RunClock clock;
        const KeepFolder keep;
        status = RunBatchJob(*P, clock, s).status;
        log = Cp1252ToUtf8(ReadBytes(folder / "BatchLog.txt"));
        TheFolders() = kept;
        datFileHooks() = DatFileHooks{};
    }
    struct KeepFolder {
        std::string at = CurrentFolder();
        ~KeepFolder() { EnterFolder(at); }
    };
};

// U of the undisturbed wall: Rsi + 200 mm concrete (1.35) + 100 mm mineral wool (0.037) + Rse.
const double kWallU = 1 / (0.13 + 0.2 / 1.35 + 0.1 / 0.037 + 0.04);

TEST(DrawnExamples, CornerSolvesWithAutomaticMeshAndGivesItsPsi) {
    Job job("wallcorner", {"aut", "cen", "nowait"});
    ASSERT_EQ(job.status, kBatchOk) << job.log;
    EXPECT_NE(job.log.find("Max diff. between solutions"), std::string::npos) << job.log;
    EXPECT_GE(std::regex_search(job.log, std::regex("Level 3: Iteration=")), true) << job.log;
    // Two legs of 1.0 m inside and 1.3 m outside: the corner's L2D lies between the wall's U
    // times the inside and times the outside lengths.
    const double l2d = Number(job.log, R"(L\^2D=q_in/dT=[-0-9.]+/20= *([-0-9.]+))");
    EXPECT_GT(l2d, kWallU * 2.0);
    EXPECT_LT(l2d, kWallU * 2.6);
    // Insulated on the outside: psi > 0 on inside lengths, < 0 on outside lengths.
    EXPECT_GT(Number(job.log, R"(Psi\(i\)=L\^2D-U_1\*L1-U_2\*L2=[-0-9.*]+=([-0-9.eE]+))"), 0.0);
    EXPECT_LT(Number(job.log, R"(Psi\(e\)=L\^2D-U_1\*L1-U_2\*L2=[-0-9.*]+=([-0-9.eE]+))"), 0.0);
}

TEST(DrawnExamples, FrameSolvesWithL2DAndItsRowsBalance) {
    Job job("frame", {"l2d", "nowait"});
    ASSERT_EQ(job.status, kBatchOk) << job.log;
    EXPECT_NE(job.log.find("Thermal coupling matrix L2D"), std::string::npos) << job.log;
    // Row 2 of the matrix: heat entering at the inside leaves at the outside, so the row sums
    // to zero; row 3 is its negative.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(job.log, m, std::regex(R"(\n +2: +([-0-9.eE]+) +([-0-9.eE]+)\s*\r?\n +3: +([-0-9.eE]+) +([-0-9.eE]+))")))
        << job.log;
    const double a = std::stod(m[1]), b = std::stod(m[2]), c = std::stod(m[3]), d = std::stod(m[4]);
    EXPECT_GT(a, 0.0);
    EXPECT_NEAR(a + b, 0.0, 2e-3 * a);
    EXPECT_NEAR(c, -a, 1e-6);
    EXPECT_NEAR(d, -b, 1e-6);
    // Frame and panel are about 0.1 W/(m·K) per 0.07 m: far below the bare timber's 1-D value
    // over the whole 0.29 m height with both surface resistances.
    EXPECT_LT(a, 0.29 / (0.13 + 0.07 / 0.13 + 0.04));
}

// The job's log ends with the thermal-bridge block of the problem as it stands: after the L2D
// rows (each at 1 °C and 0 °C) the finest mesh is solved again at the data file's 20 °C and
// 0 °C, so the last block takes its flow over 20 K, and by superposition that flow is 20 K
// times the matrix's L2D of the 1 K row (within the corner's bounds).
TEST(DrawnExamples, CornerWithL2DEndsWithTheBridgeOfTheUsersTemperatures) {
    Job job("wallcorner", {"l2d", "cen", "nowait"});
    ASSERT_EQ(job.status, kBatchOk) << job.log;
    std::smatch matrix;
    ASSERT_TRUE(std::regex_search(job.log, matrix,
                                  std::regex(R"(Thermal coupling matrix L2D[^\n]*\n(?:[^\n]*\n){2} +2: +([-0-9.eE]+))")))
        << job.log;
    const double row = std::stod(matrix[1]);
    const std::regex line(R"(L\^2D=q_in/dT=([-0-9.]+)/([-0-9.]+)= *([-0-9.]+))");
    std::smatch last;
    for (auto it = std::sregex_iterator(job.log.begin(), job.log.end(), line); it != std::sregex_iterator(); ++it)
        last = *it;
    ASSERT_FALSE(last.empty()) << job.log;
    const double q = std::stod(last[1]), dT = std::stod(last[2]), l2d = std::stod(last[3]);
    EXPECT_NEAR(dT, 20.0, 1e-9) << last[0];
    EXPECT_NEAR(l2d, q / dT, 1e-3 * l2d) << last[0];
    EXPECT_NEAR(q, 20 * row, 2e-3 * q) << last[0];
    EXPECT_GT(l2d, kWallU * 2.0) << last[0];
    EXPECT_LT(l2d, kWallU * 2.6) << last[0];
}

// An L2D stopped in its first row leaves the field of that row's 1 °C run while the types read
// the data file's 20 °C again: the thermal-bridge block gives no figures of that field as if it
// were the problem's (its flow over 20 K), but says why; the next run gives them again.
TEST(DrawnExamples, StoppedL2DGivesNoThermalBridgeFiguresOfItsUnitRow) {
    Job job("wallcorner", {"l2d", "cen", "nowait"}, [](Problem& P) {
        if (P.Solving && P.BCTypes[2].value == 1 && P.IterCount > 50) P.StopRequested = P.RunStopFlag = true;
    });
    EXPECT_EQ(job.status, kBatchFailed) << job.log;
    Problem& P = *job.P;
    ASSERT_EQ(P.BCTypes[2].value, 20);
    BoundaryFlowText text = Myshowsets(P);
    std::string all;
    for (const std::string& line : text.lines) all += line + "\n";
    EXPECT_EQ(text.bridge.stop, BridgeStop::OtherTypes) << all;
    EXPECT_EQ(all.find("L^2D="), std::string::npos) << all;
    EXPECT_EQ(all.find("f_Rsi"), std::string::npos) << all;
    EXPECT_NE(all.find("No figures: the field was not solved with the boundary conditions in force (type 2 was "
                       "1 °C (R=0.13 m²·K/W) when the field was solved and is 20 °C (R=0.13 m²·K/W) now)."),
              std::string::npos)
        << all;
    EXPECT_EQ(all.rfind("The flows below belong to a field solved with other boundary conditions (type 2 was", 0), 0u)
        << all;

    // Solved again with the types in force, the figures are those of 20 K.
    ScriptedHost host;
    ScopedHost scope(host);
    DriverFrontEnd windows;
    RunClock clock;
    CalculationDriver driver(P, windows, clock);
    driver.Startsteadystatecalculation1Click();
    ASSERT_EQ(driver.LastRunEnd, RunEnd::Finished);
    text = Myshowsets(P);
    EXPECT_EQ(text.bridge.stop, BridgeStop::Done);
    EXPECT_DOUBLE_EQ(text.bridge.deltaT, 20.0);
    EXPECT_GT(text.bridge.L2D, kWallU * 2.0);
    EXPECT_LT(text.bridge.L2D, kWallU * 2.6);

    // Types edited after that run: no figures again until the next run.
    P.BCTypes[3].value = -10;
    text = Myshowsets(P);
    EXPECT_EQ(text.bridge.stop, BridgeStop::OtherTypes);
}

// A data file whose drawing cannot be read opens with an empty drawing, not with the last
// problem's: the loader leaves the drawing as it was, and the data file asks for a new one.
TEST(DrawnExamples, DataFileWhoseDrawingCannotBeReadOpensWithAnEmptyDrawing) {
    TempFolder folder;
    fs::copy_file(std::string(NODRA_EXAMPLES_DIR) + "/wallcorner.DAT", folder / "wallcorner.DAT");
    const std::string qdp = ReadBytes(std::string(NODRA_EXAMPLES_DIR) + "/wallcorner.QDP");
    std::ofstream(folder / "wallcorner.QDP", std::ios::binary) << qdp.substr(0, qdp.size() / 2);
    ScriptedHost host;
    ScopedHost scope(host);
    Materials M;
    datFileHooks() = DatFileHooks{};
    datFileHooks().openDrawing = [&M, &folder](Problem& problem, const std::string& path) {
        return OpenThis(problem, TheDrawing(), M, path, folder.str());
    };
    datFileHooks().newDrawing = [](Problem&) { Mynew(TheDrawing()); };
    TheDrawing().drawing.Create(kLayerMaterials, Rect("Concrete", 0, 0, 100, 100));
    auto P = std::make_unique<Problem>();
    const bool read = ReadDatFile(*P, folder / "wallcorner.DAT");
    datFileHooks() = DatFileHooks{};
    EXPECT_TRUE(read);
    EXPECT_TRUE(TheDrawing().drawing.empty());
    EXPECT_EQ(P->QdpFileName, "NONE");
    ASSERT_FALSE(host.infos.empty());
    EXPECT_EQ(host.infos[0].rfind("Error reading drawing file ", 0), 0u) << host.infos[0];
    Mynew(TheDrawing());
}

TEST(DrawnExamples, AutomaticMeshOnAFileWithoutDrawingIsRefused) {
    TempFolder folder;
    auto P = std::make_unique<Problem>();
    InitProblemData(*P);
    std::string error;
    ASSERT_TRUE(WriteDatFile(*P, folder / "plain.DAT", error)) << error;
    BatchParseContext context;
    context.startFolder = folder.str();
    const BatchSettings s = ParseBatchArguments({folder / "plain.DAT", "aut", "nowait"}, context);
    BatchHost host(s.dataFolder);
    ScopedHost scope(host);
    RunClock clock;
    const Job::KeepFolder keep;
    EXPECT_EQ(RunBatchJob(*P, clock, s).status, kBatchRefused);
    const std::string log = Cp1252ToUtf8(ReadBytes(folder / "BatchLog.txt"));
    EXPECT_NE(log.find("needs a pre-processor drawing"), std::string::npos) << log;
    EXPECT_EQ(log.find("Calculation started"), std::string::npos) << log;
}

}  // namespace
}  // namespace nodra
