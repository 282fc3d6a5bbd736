/*
 * Drives automatic mesh refinement and the L2D coupling-coefficient procedure, writing every
 * result into the lines log. StartCEN repeats Update and solve, multiplying MeshCellsMax by the
 * mesh factor at each level. For each boundary type it logs the flow, its change d from the last
 * level and a limit q* that guess2 extrapolates from the last two levels. It stops once the
 * largest d is below the tolerance after level 3, or at kCENMaxCells. l2dProcedure gives each used
 * constant-temperature type 1 °C and the others 0 °C in turn, and runs StartCEN to fill one matrix
 * row per type. Scoped guard structs reset the flags and temperatures on every exit path.
 */
#include "results/AutoMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/ProblemEdits.h"
#include "core/Report.h"
#include "preproc/Conversion.h"
#include "preproc/DrawingFile.h"
#include "preproc/MaterialList.h"

namespace nodra {

namespace {

// Menu text of the given index, as LangMenuText returns it.
const std::string& T(int index) { return LangMenuText(index); }
std::string I(long long v) { return std::to_string(v); }

// N^p as the program forms it, through the logarithm.
double PowOf(double n, double p) { return std::exp(p * std::log(n)); }

// A flux type with a constant value within 1e-4 of zero. AnalyzeBtnClick requires boundary type 1
// to be one before it runs L2D.
bool IsAdiabatic(const BCTypeRec& t) { return t.isflux == 1 && t.isconst == 1 && std::fabs(t.value) <= 1e-4; }

}  // namespace

// ---- Extrapolation -------------------------------------------------------------------------

std::string guess2(int32_t N1, int32_t N2, float& qstar, double q2, double q1) {
    // PowOf takes the logarithm, so both counts must be positive.
    if (N1 < 1 || N2 < 1) return "Unable to solve (zero cells)";
    // The flow is taken to approach its limit as q(N) = q* + A·N^(-2/3), N the number of
    // inside cells; two levels fix q* and A: with a = N1^(2/3), b = N2^(2/3)
    // q* = (b·q2 − a·q1)/(b − a).
    const double a = PowOf(N1, 2.0 / 3.0), b = PowOf(N2, 2.0 / 3.0);
    // Needs N2 > N1; the negated test also refuses a NaN difference. Example: N1=1000, N2=8000
    // give a=100, b=400; with q1=10 and q2=10.3, q* = (4120 − 1000)/300 = 10.4.
    if (!(b - a > 0)) return " no good";
    // qstar is written only here, so a failed case leaves the previous estimate in place.
    qstar = static_cast<float>((b * q2 - a * q1) / (b - a));
    return FormatReal(5, false, qstar);
}

// A bracketing root finder that mixes bisection with secant and inverse quadratic steps. status is
// 0 when converged, 1 when f(x1) and f(x2) have the same sign, and 2 when maxIterations ran out.
// The return value is the best abscissa b, and fAtRoot is f(b).
double FindRoot(const std::function<double(double)>& f, int maxIterations, double& fAtRoot, int& status, double tol,
                double x1, double x2) {
    constexpr double kEps = 1e-15, kTiny = 1e-30;
    double a = x1, b = x2, c = x2, d = 0, e = 0;
    double fa = f(a), fb = f(b);
    fAtRoot = fb;
    // A zero at either end counts as bracketed.
    const auto bracketed = [](double u, double v) { return !((u > 0 && v > 0) || (u < 0 && v < 0)); };
    if (!bracketed(fa, fb)) {
        status = 1;
        return b;
    }
    double fc = fb;
    for (int iter = 1; iter <= maxIterations; ++iter) {
        // Keeps c on the other side of the root from b, so that [b, c] always brackets it.
        if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) {
            c = a;
            fc = fa;
            e = d = b - a;
        }
        // Swaps so that b is the point with the smallest |f|, the current best estimate.
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        // The convergence tolerance, relative to |b| plus half the absolute tol.
        const double tol1 = 2 * kEps * std::fabs(b) + 0.5 * tol;
        const double xm = 0.5 * (c - b);
        if (std::fabs(xm) <= tol1 || std::fabs(fb) < kTiny) {
            fAtRoot = fb;
            status = 0;
            return b;
        }
        // Interpolation is tried only when the step before last was not tiny and |f| fell at the
        // last step; otherwise it bisects.
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            double p, q;
            const double s = fb / fa;
            // With a equal to c only two distinct points exist, so a secant step is taken.
            if (std::fabs(a - c) < kTiny) {
                p = 2 * xm * s;
                q = 1 - s;
            } else {
                // Inverse quadratic interpolation through a, b and c.
                const double qq = fa / fc, r = fb / fc;
                p = s * (2 * xm * qq * (qq - r) - (b - a) * (r - 1));
                q = (qq - 1) * (r - 1) * (s - 1);
            }
            if (p > kTiny) q = -q;
            p = std::fabs(p);
            // The interpolated step is kept only if it stays inside the bracket and is less than
            // half the step before last; otherwise it falls back to bisection.
            if (2 * p < std::min(3 * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        // Steps at least tol1 toward c, so b moves even when d is tiny.
        b += std::fabs(d) > tol1 ? d : (xm >= 0 ? tol1 : -tol1);
        fb = f(b);
    }
    fAtRoot = fb;
    status = 2;
    return b;
}

// mode is ignored. The exponent is sought in [1e-10, 100]; after it, A comes from q1 − q3 = A(1/P1
// − 1/P3) and q* = q1 − A/P1. Example: x = 2 and N1 = 1000 give P1 = 100.
std::string guess3(int /*mode*/, int32_t N1, double q3, double q2, double q1, int32_t N3, int32_t N2, double* qstar) {
    if (N1 < 1 || N2 < 1 || N3 < 1) return "Unable to solve (zero cells)";
    // The exponent x of q(N) = q* + A·N^(-x/3) makes the ratio of the flow differences that of
    // the mesh terms: (q1 − q2)/(q1 − q3) = (1 − (N1/N2)^(x/3))/(1 − (N1/N3)^(x/3)).
    const double GuessN1 = N1, GuessN2 = N2, GuessN3 = N3;
    const auto ExtrapResidual = [&](double x) {
        return (q1 - q2) / (q1 - q3) - (1 - PowOf(GuessN1 / GuessN2, x / 3)) / (1 - PowOf(GuessN1 / GuessN3, x / 3));
    };
    double fr = 0;
    int status = 0;
    const double x = FindRoot(ExtrapResidual, 10000, fr, status, 1e-12, 1e-10, 100);
    if (status != 0 || !std::isfinite(x)) return "Unable to solve";
    const double P1 = PowOf(GuessN1, x / 3), P3 = PowOf(GuessN3, x / 3);
    const double A = (q1 - q3) / (1 / P1 - 1 / P3);
    const double q = q1 - A / P1;
    if (!std::isfinite(q)) return "Unable to solve";
    // Written only when the caller passes a pointer and the result is finite.
    if (qstar) *qstar = q;
    return FormatReal(5, false, q);
}

// Cell counts from start, each the last multiplied by factor and rounded by RoundEven, capped at
// kCENMaxCells. A factor ≤ 1, or a start already at the cap, yields {start} alone.
std::vector<int32_t> MeshCellsSequence(int32_t start, float factor) {
    std::vector<int32_t> out{start};
    int32_t n = start;
    while (n < kCENMaxCells && factor > 1) {
        n = static_cast<int32_t>(std::min<long long>(kCENMaxCells, RoundEven(n * static_cast<double>(factor))));
        out.push_back(n);
    }
    return out;
}

// The item is clamped to 0 … 4. Item 4's zero tolerance can never exceed dmax, so the refinement
// then runs until kCENMaxCells.
float CENToleranceOfItem(int item) {
    static constexpr float kTol[5] = {0.02f, 0.01f, 0.001f, 0.0001f, 0.0f};
    return kTol[std::clamp(item, 0, 4)];
}

float CENMeshFactorOfItem(int item) {
    static constexpr float kFactor[3] = {1.5f, 2.0f, 2.5f};
    return kFactor[std::clamp(item, 0, 2)];
}

// Flags the constant-temperature, non-flux types that at least one boundary uses; l2dProcedure
// counts and lists only these. Boundaries with an out-of-range type are skipped.
void MarkUsedConstTypes(Problem& P) {
    for (int k = 1; k <= kMaxBCTypes; ++k) P.BCTypes[static_cast<std::size_t>(k)].usedconstt = 0;
    for (int s = 1; s <= P.NumBounds; ++s) {
        const int t = P.bound[static_cast<std::size_t>(s)].bctype;
        if (t < 1 || t > kMaxBCTypes) continue;
        BCTypeRec& type = P.BCTypes[static_cast<std::size_t>(t)];
        if (type.isconst == 1 && type.isflux == 0) type.usedconstt = 1;
    }
}

// ---- The refinement ------------------------------------------------------------------------

AutoMesh::AutoMesh(Problem& P) : P_(&P) {}

// This object's own conversion settings when one is set, else those of the shared conversion.
ConversionSettings& AutoMesh::conv() { return conversion ? *conversion : TheConversion().settings; }

// Copies the flag into the conversion settings so the next Update sees it.
void AutoMesh::setActive(bool on) {
    CENActive = on;
    conv().CENActive = on;
    if (hooks.activeChanged) hooks.activeChanged(on);
}

void AutoMesh::addLine(const std::string& line) {
    lines.push_back(line);
    if (hooks.linesChanged) hooks.linesChanged();
}

void AutoMesh::clearLines() {
    lines.clear();
    // Resets the batch cursor so CENBatchEnd writes from the first line again.
    flushed_ = 0;
    if (hooks.linesChanged) hooks.linesChanged();
}

// StartCEN checks this flag at the top of each level and after each solve.
void AutoMesh::requestStop() { P_->StopRequested = true; }

void AutoMesh::ComboBox1Change(int item) {
    P_->Opt.CENComboBox1 = std::clamp(item, 0, 4);
    P_->Opt.CENTolerance = CENToleranceOfItem(item);
    // Marks the problem's options as unsaved.
    P_->DataSaved = false;
}

void AutoMesh::ComboBox2Change(int item) {
    P_->Opt.CENComboBox2 = std::clamp(item, 0, 2);
    P_->Opt.CENMeshFactor = CENMeshFactorOfItem(item);
    P_->DataSaved = false;
}

bool AutoMesh::runUpdate() {
    conv().CENActive = CENActive;
    // A set update hook replaces the built-in Update entirely; without it, an empty drawing fails.
    if (hooks.update) return hooks.update();
    DrawingState& S = TheDrawing();
    if (S.drawing.empty()) return false;
    return TheConversion().MyValidate(*P_, S, TheMaterials().DataList, true, false);
}

bool AutoMesh::InitCen() {
    CENLevel = 0;
    CENSkipUpdate = false;
    // At least 4 cells; e.g. mesh points 20 × 30 start the refinement at 30.
    CENStartCells = std::max({P_->NumMeshPointsX, P_->NumMeshPointsY, 4});
    P_->MeshCellsMax = CENStartCells;
    CENRefining = false;
    conv().CENRefining = false;
    conv().CENCellsX = conv().CENCellsY = 0;
    // Runs the Update with the CEN cell counts zeroed both before and after.
    runUpdate();
    conv().CENCellsX = conv().CENCellsY = 0;
    // Logs the start count only while the log is empty or longer than three lines.
    if (lines.empty() || lines.size() > 3) addLine(T(251) + ": [" + I(P_->MeshCellsMax) + "]");
    return true;
}

bool AutoMesh::StartCEN() {
    Problem& P = *P_;
    if (P.Solving) return false;
    setActive(true);
    CENRefining = conv().CENRefining = true;
    // Whatever ends the refinement, the Update and the driver are themselves again after it.
    struct Off {
        // Clears refining and active on every return from StartCEN, including early ones.
        AutoMesh& a;
        ~Off() {
            a.CENRefining = a.conv().CENRefining = false;
            a.setActive(false);
        }
    } off{*this};

    // Refinement needs the max-N option (UseMesh 0); the user may switch to it or cancel.
    if (P.Opt.UseMesh != 0) {
        if (hooks.showMeshWindow) hooks.showMeshWindow(true);
        const Answer answer =
            Ask(P,
                "The option \"Use (max N) cells for max (Lx, Ly, Lz) and apply density in all directions\" should be "
                "used in the mesh dialogue. Do you want to change to this option and continue?",
                Buttons::YesCancel, Answer::Yes);
        if (answer != Answer::Yes) {
            if (hooks.showMeshWindow) hooks.showMeshWindow(false);
            return false;
        }
        P.Opt.UseMesh = 0;
        if (hooks.showMeshWindow) hooks.showMeshWindow(false);
    }
    P.StopRequested = false;
    // A non-positive start count means InitCen has not yet set the refinement up.
    if (CENStartCells <= 0) InitCen();
    // At level 0 the flow records are cleared, so old levels' flows do not enter the new
    // extrapolation.
    if (CENLevel == 0)
        for (int k = 1; k <= std::min(P.NumBCTypes, kMaxL2DTypes); ++k) CENFlowRecs[static_cast<std::size_t>(k)] = {};

    bool last = false;
    CENCpuTotal = 0;
    // Under L2D, l2dProcedure has already disabled Start itself.
    if (!CalculateL2D) enableStart(false);
    const float tol = P.Opt.CENTolerance, factor = P.Opt.CENMeshFactor;
    for (;;) {
        if (P.StopRequested) {
            enableStart(true);
            return false;
        }
        // At the cell cap this level is the last one, and CENLevel is not increased for it.
        if (P.MeshCellsMax >= kCENMaxCells) last = true;
        // After a failed solve, the next start solves the same model again without an Update or a
        // new level.
        if (CENSkipUpdate) {
            CENSkipUpdate = false;
        } else {
            if (!runUpdate()) {
                // Solving the previous level's model again would pass for this level.
                addLine(T(262) + ".");
                CENSkipUpdate = false;
                enableStart(true);
                return false;
            }
            if (!last) ++CENLevel;
        }
        P.IterCount = 0;
        P.ErrorReported = false;
        const LevelRun run = hooks.solve ? hooks.solve() : LevelRun{};
        // A stop, an input or reported error, or an unfinished run ends the refinement; only an
        // unfinished run that was not stopped is logged.
        if (P.StopRequested || P.InputError || P.ErrorReported || run.end != RunEnd::Finished) {
            CENSkipUpdate = true;
            if (run.end != RunEnd::Finished && !P.StopRequested) {
                addLine("");
                addLine(T(252) + " " + I(CENLevel) + ": " +
                        (run.reason.empty() ? std::string("the calculation did not finish.") : run.reason));
            }
            enableStart(true);
            return false;
        }
        // At least 4 active cells, so guess2 never sees a zero count.
        if (P.NumActiveCells < 1) P.NumActiveCells = 4;
        CENCpuTotal += run.cpuSeconds;

        addLine("");
        addLine(T(252) + " " + I(CENLevel) + ": " + T(253) + "=" + I(P.IterCount) + ", N=" + I(P.NumActiveCells) +
                " (" + I(P.NumCellsX) + "," + I(P.NumCellsY) + ")" + " [" + I(P.MeshCellsMax) + "]");
        addLine("  BC   q [W/m]      d [%]  " + T(254) + " q* [W/m]");
        float dmax = 0;
        for (int k = 1; k <= std::min(P.NumBCTypes, kMaxL2DTypes); ++k) {
            BCTypeRec& type = P.BCTypes[static_cast<std::size_t>(k)];
            if (type.sumq == 0) continue;
            CENFlowRec& R = CENFlowRecs[static_cast<std::size_t>(k)];
            const double q = type.sumq;
            // The first two levels fill qa and qb. From then on, guess2 works from the previous
            // and the current level, and the current one shifts into qa. Example: level 1 with
            // q=10 sets qa; level 2 with q=10.3 sets qb, gives q*, then qa becomes 10.3.
            if (R.qa == 0) {
                R.qa = q;
                R.na = P.NumActiveCells;
            } else if (R.qb == 0) {
                R.qb = q;
                R.nb = P.NumActiveCells;
            }
            std::string g;
            if (R.qb != 0) {
                g = guess2(R.na, R.nb, type.qstar, R.qb, R.qa);
                R.qa = R.qb;
                R.na = R.nb;
                R.qb = 0;
            }
            // The relative change from the previous level. On level 1, qprev is 0, so d = 1 (100
            // %) and the loop always continues.
            const float d = static_cast<float>(std::fabs(1 - R.qprev / q));
            dmax = std::max(dmax, d);
            addLine("   " + I(k) + " " + FormatReal(6, false, q) + "    " +
                    FormatReal(2, false, 100 * std::fabs(1 - R.qprev / q)) + "         " + g);
            R.qprev = q;
        }
        // The next level's count is set before the stop test, so after the last level MeshCellsMax
        // holds one factor step more.
        P.MeshCellsMax = static_cast<int32_t>(
            std::min<long long>(kCENMaxCells, RoundEven(P.MeshCellsMax * static_cast<double>(factor))));
        addLine("   \u2211" + FormatReal(7, false, P.QSumTotal) + " " + T(256) + ":" + FormatReal(1, true, 100.0 * dmax) +
                "  CPU:" + SecToTimeStr(run.cpuSeconds) + " (" + T(257) + ":" + SecToTimeStr(CENCpuTotal) + ")");
        // Example with tol 0.01: a level-2 dmax of 0.005 logs this note and continues; a level-3
        // dmax of 0.004 then stops.
        if (!last && dmax < tol && CENLevel < 3) addLine("(" + T(258) + ".)");
        if (!last && (dmax >= tol || CENLevel < 3)) continue;

        addLine("");
        if (last) addLine(T(259));
        addLine(T(260) + " d=" + FormatReal(3, true, 100.0 * dmax) + "%.");
        // The factor is suggested only when the stop came at the cell cap with d still above the
        // tolerance.
        if (dmax > tol) addLine(T(249) + ": " + FormatReal(3, true, factor));
        CENRefining = conv().CENRefining = false;
        setActive(false);
        CENBatchEnd();
        return true;
    }
}

bool AutoMesh::AnalyzeBtnClick() {
    Problem& P = *P_;
    const bool empty = hooks.drawingEmpty ? hooks.drawingEmpty() : TheDrawing().drawing.empty();
    if (empty || P.Solving) {
        if (empty) addLine(T(262));
        if (P.Solving) addLine("**********");
        return false;
    }
    // L2D needs boundary type 1 to be adiabatic.
    if (CalculateL2D && !IsAdiabatic(P.BCTypes[1])) {
        InfoBox(P, T(273));
        return false;
    }
    P.StopRequested = false;
    // The user's max cells; l2dProcedure puts it back after its final solve.
    const int32_t remembered = P.MeshCellsMax;
    MarkUsedConstTypes(P);
    setActive(true);
    P.ErrorReported = false;
    if (!CalculateL2D) {
        const bool done = StartCEN();
        enableStart(true);
        return done;
    }
    const bool done = l2dProcedure(remembered);
    enableStart(true);
    return done;
}

bool AutoMesh::l2dProcedure(int32_t remembered) {
    Problem& P = *P_;
    enableStart(false);
    // CENActive is cleared and the user's temperatures come back however the procedure ends.
    bool restore = false;
    // Puts the user's temperatures back if they were replaced, and clears CENActive, on every
    // exit.
    struct Guard {
        AutoMesh& a;
        bool& restore;
        ~Guard() {
            if (restore) {
                a.restoreTypeTemps();
                if (a.hooks.bcValuesChanged) a.hooks.bcValuesChanged();
            }
            if (a.CENActive) a.setActive(false);
        }
    } guard{*this, restore};

    // Update first, so the saved temperatures are those of the current model.
    runUpdate();
    for (int k = 1; k <= std::min(P.NumBCTypes, kMaxL2DTypes); ++k)
        L2DTemps[static_cast<std::size_t>(k)] = P.BCTypes[static_cast<std::size_t>(k)].value;
    restore = true;

    int count = 0;
    for (int k = 1; k <= std::min(P.NumBCTypes, kMaxBCTypes); ++k) {
        const BCTypeRec& t = P.BCTypes[static_cast<std::size_t>(k)];
        if (t.isflux == 0 && t.usedconstt) ++count;
    }
    if (count > MaxL2DTypes) {
        InfoBox(P, T(275) + " " + I(MaxL2DTypes));
        return false;
    }
    L2DCount = 0;
    // L2DTypes lists, from index 1, the type numbers that form the matrix rows and columns.
    for (int k = 1; k <= std::min(P.NumBCTypes, kMaxBCTypes); ++k) {
        const BCTypeRec& t = P.BCTypes[static_cast<std::size_t>(k)];
        if (t.isflux == 0 && t.usedconstt) L2DTypes[static_cast<std::size_t>(++L2DCount)] = k;
    }

    // Row j's lines show the matrix row itself, so that the lines and the matrix below them
    // give one figure for each coupling coefficient.
    const auto rowLines = [&](int j, int t) {
        for (int m = 1; m <= L2DCount; ++m) {
            const int u = L2DTypes[static_cast<std::size_t>(m)];
            if (P.BCTypes[static_cast<std::size_t>(u)].sumq == 0) continue;
            addLine("   " + I(t) + ":" + I(u) + " " +
                    FormatReal(6, false, L2DMatrix[static_cast<std::size_t>(j)][static_cast<std::size_t>(m)]) + "  " +
                    FormatReal(6, false, L2DStarMatrix[static_cast<std::size_t>(j)][static_cast<std::size_t>(m)]) +
                    "(*)");
        }
    };
    for (int j = 1; j <= L2DCount; ++j) {
        const int t = L2DTypes[static_cast<std::size_t>(j)];
        addLine("");
        addLine(T(269) + " " + I(t));
        // With two types, the second row is derived from the first, and no second refinement is
        // run.
        if (L2DCount == 2 && j == 2) {
            // Two temperatures only: heat entering at one boundary leaves at the other, so
            // the second row is the first with its signs turned.
            addLine("");
            addLine(T(270) + " (" + T(272) + ")");
            addLine(T(271) + " " + I(t) + ":");
            for (int m = 1; m <= L2DCount; ++m) {
                const BCTypeRec& tu = P.BCTypes[static_cast<std::size_t>(L2DTypes[static_cast<std::size_t>(m)])];
                L2DMatrix[2][static_cast<std::size_t>(m)] = -tu.sumq;
                L2DStarMatrix[2][static_cast<std::size_t>(m)] = -tu.qstar;
            }
            rowLines(2, t);
            addLine("(*) " + T(264));
        } else {
            // Unit temperature on type t and zero on the other listed types.
            for (int m = 1; m <= L2DCount; ++m)
                P.BCTypes[static_cast<std::size_t>(L2DTypes[static_cast<std::size_t>(m)])].value = 0;
            P.BCTypes[static_cast<std::size_t>(t)].value = 1;
            // The field held is no longer one of the problem's types, whatever the Update does.
            MarkProblemChanged(P);
            setActive(true);
            if (hooks.bcValuesChanged) hooks.bcValuesChanged();
            // InitCen resets the level, so each row refines from the start count again.
            InitCen();
            setActive(false);
            if (P.StopRequested) return false;
            if (!StartCEN()) return false;
            addLine("");
            addLine(T(270));
            addLine(T(271) + " " + I(t) + ":");
            for (int m = 1; m <= L2DCount; ++m) {
                const BCTypeRec& tu = P.BCTypes[static_cast<std::size_t>(L2DTypes[static_cast<std::size_t>(m)])];
                L2DMatrix[static_cast<std::size_t>(j)][static_cast<std::size_t>(m)] = tu.sumq;
                L2DStarMatrix[static_cast<std::size_t>(j)][static_cast<std::size_t>(m)] = tu.qstar;
            }
            rowLines(j, t);
            addLine("(*) " + T(264));
        }
        addLine("");
        addLine(std::string(44, '_'));
    }

    // Restored here directly, so the guard does not restore again.
    restore = false;
    restoreTypeTemps();
    setActive(true);
    P.L2DActive = true;
    if (hooks.bcValuesChanged) hooks.bcValuesChanged();
    // The field and the flows are still those of the last row's run, with its 1 °C and 0 °C:
    // shown under the user's temperatures they would be no result (a flow of 1 K read as one
    // of 20 K). Solved once more on the finest mesh with the temperatures in force, the flows,
    // the thermal-bridge figures and the post-processor belong to the problem as it stands.
    P.IterCount = 0;
    P.ErrorReported = false;
    // A final solve on the mesh reached by the last row, under the user's temperatures.
    const LevelRun last = hooks.solve ? hooks.solve() : LevelRun{};
    // The user's max cells returns after the final solve has used the refined count.
    P.MeshCellsMax = remembered;
    setActive(false);
    // The matrices are printed even when the final solve fails.
    DoExample();
    if (last.end != RunEnd::Finished) {
        if (!P.StopRequested) {
            addLine("");
            // Said as a level's failure is: the run is on the last level's mesh.
            addLine(T(252) + " " + I(CENLevel) + ": " +
                    (last.reason.empty() ? std::string("the calculation did not finish.") : last.reason));
        }
        return false;
    }
    CENBatchEnd();
    return true;
}

// Only non-flux types whose value differs from the saved one are written back.
void AutoMesh::restoreTypeTemps() {
    Problem& P = *P_;
    bool changed = false;
    for (int k = 1; k <= std::min(P.NumBCTypes, kMaxL2DTypes); ++k) {
        BCTypeRec& t = P.BCTypes[static_cast<std::size_t>(k)];
        if (t.isflux != 0 || t.value == L2DTemps[static_cast<std::size_t>(k)]) continue;
        t.value = L2DTemps[static_cast<std::size_t>(k)];
        changed = true;
    }
    // The field of a row's run is no result of the person's temperatures.
    if (changed) MarkProblemChanged(P);
}

void AutoMesh::DoExample() {
    Problem& P = *P_;
    const auto at = [](auto& a, int k) -> auto& { return a[static_cast<std::size_t>(k)]; };
    // Overwrites the saved temperatures with the values now in force, for the example below.
    for (int k = 1; k <= std::min(P.NumBCTypes, kMaxL2DTypes); ++k) at(L2DTemps, k) = at(P.BCTypes, k).value;
    const auto t = [&](int n) { return at(L2DTypes, n); };

    addLine("");
    addLine(T(263) + " [W/(m\u00B7K)]:");
    addLine("");
    std::string heading = "  BC       ";
    for (int m = 1; m <= L2DCount; ++m) heading += I(t(m)) + "        ";
    const auto matrix = [&](const auto& M) {
        addLine(heading);
        for (int n = 1; n <= L2DCount; ++n) {
            std::string line = "   " + I(t(n)) + ":";
            for (int m = 1; m <= L2DCount; ++m) line += "  " + FormatReal(6, false, at(at(M, n), m));
            addLine(line);
        }
    };
    matrix(L2DMatrix);
    addLine("");
    addLine("  L2D* [W/(m\u00B7K)] (" + T(263) + "):");
    addLine("");
    matrix(L2DStarMatrix);
    addLine("");
    addLine(T(265) + ":");

    // A matrix computed with the unit temperatures in place gives an example at 20 °C.
    bool unit = true;
    for (int k = 1; k <= std::min(P.NumBCTypes, kMaxL2DTypes); ++k) {
        const BCTypeRec& b = at(P.BCTypes, k);
        if (b.isflux == 0 && b.usedconstt && !(b.value == 0 || b.value == 1)) unit = false;
    }
    if (unit)
        for (int k = 1; k <= kMaxL2DTypes; ++k) at(L2DTemps, k) *= 20;

    for (int n = 1; n <= L2DCount; ++n) {
        std::string line = "  q[" + I(t(n)) + "]=";
        for (int m = 1; m <= L2DCount; ++m) {
            if (m > 1) line += '+';
            line += "T[";
            line += I(t(m));
            line += "]*L2D[";
            line += I(t(n));
            line += ',';
            line += I(t(m));
            line += ']';
        }
        addLine(line);
    }
    addLine("");
    addLine(T(266));
    addLine("   BC      T");
    for (int n = 1; n <= L2DCount; ++n)
        addLine("   " + I(t(n)) + ":" + FormatReal(6, false, at(L2DTemps, t(n))) + " " + "\u00B0C");
    addLine("");
    addLine(T(267));
    // Each flow is the sum over m of T[m]·L2D*[n,m], shown term by term with its total.
    for (int n = 1; n <= L2DCount; ++n) {
        std::string line = "  q[" + I(t(n)) + "]=";
        float s = 0;
        for (int m = 1; m <= L2DCount; ++m) {
            const double T_m = at(L2DTemps, t(m));
            const float L = at(at(L2DStarMatrix, n), m);
            if (m > 1) line += '+';
            line += FormatReal(6, true, T_m);
            line += '*';
            line += FormatReal(6, true, L);
            s += static_cast<float>(L * T_m);
        }
        addLine(line + "=" + FormatReal(6, true, s) + " W/m");
    }
    addLine("");
    addLine(T(268));
    // The same sums from both matrices side by side, extrapolated and last computed.
    for (int n = 1; n <= L2DCount; ++n) {
        float s = 0, sStar = 0;
        for (int m = 1; m <= L2DCount; ++m) {
            const double T_m = at(L2DTemps, t(m));
            s += static_cast<float>(at(at(L2DMatrix, n), m) * T_m);
            sStar += static_cast<float>(at(at(L2DStarMatrix, n), m) * T_m);
        }
        addLine("  q[" + I(t(n)) + "]=            " + FormatReal(6, false, s) + "  " + FormatReal(6, false, sStar));
    }
    addLine("");
}

void AutoMesh::ResetBtnClick() {
    Problem& P = *P_;
    if (P.Solving) {
        addLine(T(261));
        return;
    }
    const bool empty = hooks.drawingEmpty ? hooks.drawingEmpty() : TheDrawing().drawing.empty();
    // A validate hook replaces the conversion's own check when set.
    const bool valid = !empty && (hooks.validate ? hooks.validate()
                                                  : TheConversion().MyValidate(P, TheDrawing(), TheMaterials().DataList,
                                                                               false, false));
    if (!valid) {
        addLine(T(262));
        return;
    }
    conv().CENCellsX = conv().CENCellsY = 0;
    CENRefining = conv().CENRefining = false;
    enableStart(true);
    // The question is asked only when the log holds more than one line: Yes clears it, No keeps
    // it, Cancel leaves the reset undone.
    if (lines.size() > 1) {
        const Answer a = Ask(P, T(274), Buttons::YesNoCancel, Answer::No);
        if (a == Answer::Cancel) return;
        if (a == Answer::Yes) clearLines();
    }
    setActive(true);
    InitCen();
    runUpdate();
    setActive(false);
    CENSkipUpdate = false;
}

void AutoMesh::CENBatchEnd() {
    // Writes only in batch mode with BatchAutoMesh on. flushed_ makes each log line go out once;
    // the flow lines from the hook follow each time.
    if (!P_->BatchMode || !BatchAutoMesh) return;
    for (; flushed_ < lines.size(); ++flushed_) host().batchLog("     " + lines[flushed_]);
    if (!hooks.batchFlowLines) return;
    for (const std::string& line : hooks.batchFlowLines()) host().batchLog("     " + line);
}

AutoMesh& TheAutoMesh() {
    // Created on first call and never deleted, bound to the shared problem.
    static AutoMesh* automesh = new AutoMesh(TheProblem());
    return *automesh;
}

}  // namespace nodra
