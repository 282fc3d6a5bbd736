/*
 * Builds the text of the boundary heat-flow window from the solved problem. It writes a header
 * with the sum of the incoming segment flows, then a row for each boundary-condition type whose
 * flow sum is non-zero, then a row for each segment whose flow is non-zero. It ends by passing the
 * lines to Getpsi for the thermal-bridge part. A diverged field gives only a notice, and a field
 * without any non-zero segment flow gives no lines. Transient runs add a heat column in kWh/m to
 * each table.
 */
#include "results/BoundaryFlows.h"

#include <algorithm>

#include "core/Format.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/SolvedField.h"
#include "results/BCTypeStr.h"

namespace nodra {

namespace {

// Stored heat is in J/m: 7.2e6 J/m shows as 2 kWh/m.
constexpr double kJoulesPerKWh = 3.6e6;

std::string Fw(double x) { return FormatReal(7, false, x); }  // fixed width
const std::string& Msg(int n) { return LangMenuText(n); }

}  // namespace

BoundaryFlowText Myshowsets(Problem& P) {
    BoundaryFlowText out;
    std::vector<std::string>& lines = out.lines;
    // The counts are clamped so they cannot index past the bound and type arrays; a negative count
    // gives no rows.
    const int nb = std::clamp(P.NumBounds, 0, kMaxBounds);
    const int ntypes = std::clamp(P.NumBCTypes, 0, kMaxBCTypes);
    const bool transient = P.TransientRun;

    // A diverged run's flows are infinities, NaN or numbers of no meaning: none is shown.
    if (FieldDiverged(P)) {
        lines.push_back(kDivergedFieldLine);
        lines.push_back("Solve again to get the boundary heat flows.");
        // The bridge is marked diverged only when the evaluation is asked for and boundaries
        // exist; otherwise it keeps stop == Off.
        if (P.Opt.CalculatethermalbridgesISO1021111 && P.NumBounds > 0) out.bridge.stop = BridgeStop::Diverged;
        return out;
    }
    // Only incoming flows count: segments of +12, −5 and +3 W/m give QInSum 15.
    for (int k = 1; k <= nb; ++k) {
        const double q = P.bound[static_cast<size_t>(k)].q;
        if (q > 0) out.QInSum += q;
    }

    // The flows are those of the field held, whatever the input says now.
    if (std::string stale = StaleFieldLine(P, "flows"); !stale.empty()) lines.push_back(std::move(stale));
    if (transient) lines.push_back(Msg(322) + ": " + SecToTimeStr(P.CurTime));
    lines.push_back("∑ " + Msg(286) + ":" + Fw(out.QInSum) + " W/m");
    lines.emplace_back();
    lines.push_back(Msg(321));
    if (transient)
        lines.push_back("  " + Msg(323) + "           q [W/m]  " + Msg(324) + " " + "[kWh/m]");
    else
        lines.push_back("  " + Msg(323) + "           q [W/m]");

    double S = 0, H = 0;
    for (int k = 1; k <= ntypes; ++k) {
        const BCTypeRec& t = P.BCTypes[static_cast<size_t>(k)];
        // A type whose flows sum to exactly 0 gets no row and adds nothing to S or H.
        if (t.sumq == 0) continue;
        S += t.sumq;
        std::string line = "  [" + std::to_string(k) + "]         " + Fw(t.sumq);
        if (transient) {
            H += t.sumheat;
            line += "   " + Fw(t.sumheat / kJoulesPerKWh);
        }
        lines.push_back(line + "  (" + GetBCTypeStr(P, k) + ")");
    }
    std::string total = "   ∑:         " + Fw(S);
    if (transient) total += "    " + Fw(H / kJoulesPerKWh);
    lines.push_back(total);
    lines.emplace_back();

    if (transient) {
        lines.push_back(Msg(153) + "    q        q   " + Msg(324) + " " + Msg(158) + "  " + Msg(323));
        lines.push_back("      [W/m²]    [W/m]  [kWh/m]     [m]");
    } else {
        lines.push_back(Msg(153) + "    q         q     " + Msg(158) + "  " + Msg(323));
        lines.push_back("      [W/m²]    [W/m]     [m]");
    }
    // Counts the rows shown; with none, every line is dropped below.
    int segmentLines = 0;
    for (int i = 1; i <= nb; ++i) {
        const BoundRec& b = P.bound[static_cast<size_t>(i)];
        if (b.q == 0) continue;
        ++segmentLines;
        // The flux is shown as the single it was kept in.
        const float flux = static_cast<float>(b.q / b.len);
        // A leading space for one-digit numbers lines up segment numbers 1 to 99.
        std::string line(i < 10 ? " " : "");
        line.append(std::to_string(i)).append("   ").append(Fw(flux)).append("  ").append(Fw(b.q));
        if (transient) line.append("  ").append(Fw(b.heat / kJoulesPerKWh));
        line.append(" ").append(Fw(b.len)).append("  [").append(std::to_string(b.bctype)).append("] ");
        line.append(GetBCTypeStr(P, b.bctype));
        lines.push_back(line);
    }
    // The segment table's total repeats the type sum S; it does not add up the segment rows.
    lines.push_back(" ∑:           " + Fw(S));

    if (segmentLines == 0) {
        // A field without any boundary flow has nothing to show.
        lines.clear();
        return out;
    }
    // Getpsi appends the bridge evaluation to these lines, using the incoming sum.
    out.bridge = Getpsi(P, out.QInSum, lines);
    return out;
}

// The bridge result is dropped, but Myshowsets still changes the problem through the evaluation.
std::vector<std::string> BatchFlowLines(Problem& P) { return Myshowsets(P).lines; }

}  // namespace nodra
