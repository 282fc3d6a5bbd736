#pragma once
// Automatic mesh refinement and the thermal coupling matrix L2D (EN ISO 10211).
//
// A drawing of the pre-processor is converted (the Update) and solved on ever finer meshes
// until the flow of every boundary-condition type changes by less than the tolerance between
// two levels (never before level 3, always ending at 1000 cells). From the second level on,
// each type's flow is extrapolated to an infinitely fine mesh with the two last levels,
// assuming a discretisation error proportional to N^(-2/3) (N the number of inside cells).
//
// With "Calculate L2D" the refinement runs once per constant temperature type in use, with
// that type at 1 °C and the others at 0 °C; the flows of each run form one row of the matrix
// L2D [W/(m·K)], from which heat flows for any set of boundary temperatures follow by
// superposition. The finest mesh is then solved once more with the user's temperatures, so
// that the field and the flows shown afterwards belong to them.
//
// The refinement is model code: the Update and the steady run come in through hooks (the
// pre-processor window and the calculation driver in the program, the drawing conversion and
// a driver without windows in a batch job). The result lines are kept here; the window only
// shows them.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/RunLoop.h"

namespace nodra {

struct Problem;
struct ConversionSettings;

inline constexpr int kMaxL2DTypes = 20;
inline constexpr int kCENMaxCells = 1000;

// Two-level extrapolation: q(N) = q* + A·N^(-2/3) through (N1, q1) and (N2, q2). The text is
// q* formatted, " no good" when N2 does not exceed N1 in the model's sense, or "Unable to
// solve (zero cells)". q* is written only when it could be computed.
std::string guess2(int32_t N1, int32_t N2, float& qstar, double q2, double q1);

// Three-level extrapolation with a free exponent: q(N) = q* + A·N^(-x/3), x found from the
// three solutions by Brent's method in [1e-10, 100]. `qstar` gets q* when found.
std::string guess3(int mode, int32_t N1, double q3, double q2, double q1, int32_t N3, int32_t N2,
                   double* qstar = nullptr);

// Brent's root finder on [x1, x2]. status 0 found, 1 not bracketed (no iteration), 2 the
// iterations ran out. `fAtRoot` gets the residual at the root.
double FindRoot(const std::function<double(double)>& f, int maxIterations, double& fAtRoot, int& status, double tol,
                double x1, double x2);

// The cell counts along the longer side, level after level: start, then each times the
// factor (rounded half to even) until 1000.
std::vector<int32_t> MeshCellsSequence(int32_t start, float factor);

// The tolerance (fraction) and mesh factor of the two drop-down lists' items.
float CENToleranceOfItem(int item);
float CENMeshFactorOfItem(int item);

// For every type: usedconstt set when a segment uses it and it is a constant temperature.
void MarkUsedConstTypes(Problem& P);

struct CENFlowRec {
    double qprev = 1.0;  // W/m, the flow of the previous level
    double qa = 0, qb = 0;  // W/m, the two flows extrapolated together (0: not taken)
    int32_t na = 1, nb = 1;  // inside cells of those levels
};

// What one level's steady run came to.
struct LevelRun {
    RunEnd end = RunEnd::Running;  // Running: the run never started
    double cpuSeconds = 0;
    std::string reason;            // why it did not start or did not finish
};

class AutoMesh {
public:
    explicit AutoMesh(Problem& P);

    struct Hooks {
        // Whether the pre-processor's drawing is empty. Default: the program's drawing.
        std::function<bool()> drawingEmpty;
        // The Update (conversion with the refinement's cell counts). Default: the program's
        // drawing converted with the program's material list. True when it succeeded.
        std::function<bool()> update;
        // The pre-processor's validation without export (for "Reset").
        std::function<bool()> validate;
        // One steady-state run through the calculation driver.
        std::function<LevelRun()> solve;
        // The driver and the conversion follow CENActive.
        std::function<void(bool)> activeChanged;
        // The numerical-mesh window shown (true) or hidden while its choice is asked about.
        std::function<void(bool)> showMeshWindow;
        // The boundary-condition window shows the types' values again.
        std::function<void()> bcValuesChanged;
        // A line was added or the lines were cleared.
        std::function<void()> linesChanged;
        // The "Start calc" button enabled or not.
        std::function<void(bool)> startEnabled;
        // A batch job shows the window before it presses "Start calc".
        std::function<void()> showWindow;
        // In batch mode at the end of a refinement: the boundary-flow lines for the log.
        std::function<std::vector<std::string>()> batchFlowLines;
    };
    Hooks hooks;

    // The settings the conversion reads while the refinement runs. Default: the program's.
    ConversionSettings* conversion = nullptr;

    // ---- Commands ----
    // "Start calc": a refinement, or the L2D procedure with CalculateL2D. True when it ran to
    // its end; false when refused, stopped or failed (the lines say why).
    bool AnalyzeBtnClick();
    // The refinement loop. True when it finished.
    bool StartCEN();
    // Back to the start mesh.
    bool InitCen();
    // "Reset".
    void ResetBtnClick();
    // The L2D matrices and the example flows for the temperatures of the types.
    void DoExample();
    // Stops between levels (a running level is stopped by the solve window).
    void requestStop();

    // The drop-down lists (item indices) set the tolerance and the factor.
    void ComboBox1Change(int item);
    void ComboBox2Change(int item);

    // ---- State ----
    bool CalculateL2D = false;  // "Calculate L2D"
    bool CENActive = false, CENRefining = false;
    int32_t CENStartCells = 0;
    int32_t CENLevel = 0;
    bool CENSkipUpdate = false;
    double CENCpuTotal = 0;  // s
    std::array<CENFlowRec, kMaxL2DTypes + 1> CENFlowRecs{};  // [1 .. 20]
    // The most temperature types the matrix takes (the type table's capacity).
    int32_t MaxL2DTypes = kMaxL2DTypes;
    int32_t L2DCount = 0;
    std::array<int32_t, kMaxL2DTypes + 1> L2DTypes{};  // [1 .. 20]
    std::array<double, kMaxL2DTypes + 1> L2DTemps{};   // per type number, °C
    std::array<std::array<float, kMaxL2DTypes + 1>, kMaxL2DTypes + 1> L2DMatrix{}, L2DStarMatrix{};

    // Batch jobs: "aut"/"l2d" ran this refinement; its lines go to the batch log at the end.
    bool BatchAutoMesh = false;

    // The window's lines (Memo1).
    std::vector<std::string> lines;
    void addLine(const std::string& line);
    void clearLines();

    Problem& problem() { return *P_; }
    // The problem refined (the program's, or that of a batch job or a main window).
    void setProblem(Problem& P) { P_ = &P; }

private:
    ConversionSettings& conv();
    void setActive(bool on);
    bool runUpdate();
    // The end of a batch job that ran here: the lines not yet logged, then the boundary flows
    // of the last run.
    void CENBatchEnd();
    void enableStart(bool on) {
        if (hooks.startEnabled) hooks.startEnabled(on);
    }
    bool l2dProcedure(int32_t rememberedCells);
    // The types' temperatures back from L2DTemps; a change marks the problem changed.
    void restoreTypeTemps();

    Problem* P_;
    std::size_t flushed_ = 0;  // lines already in the batch log
};

// The program's refinement (on TheProblem()).
AutoMesh& TheAutoMesh();

}  // namespace nodra
