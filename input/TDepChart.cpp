/*
 * Samples a temperature-dependent material into chart data: heat capacity and enthalpy against
 * temperature, temperature against enthalpy, or conductivity against temperature. RangeOf picks
 * the span and step count from the material kind. Every curve takes steps + 1 evenly spaced
 * points, and energies are divided by kMega to show in MJ.
 */
#include "input/TDepChart.h"

#include "core/Problem.h"
#include "core/TDep.h"

namespace nodra {

namespace {

constexpr double kMega = 1e6;

struct Range {
    double lo, hi;
    int steps;
};

// Steel from −100 to 1000 °C by 1 K; a freezing material over its graph range in 400 steps;
// a tabulated one in 1000 steps, its conductivity over the range of its conductivity table.
Range RangeOf(const TDepMatRec& m, bool lambdaCurve) {
    // Steel takes 1100 steps over 1100 K, one point per kelvin.
    if (m.kind == kTDepSteel) return {-100, 1000, 1100};
    if (m.kind == kTDepFreezing) return {m.tgmin, m.tgmax, 400};
    if (lambdaCurve) return {m.lgmin, m.lgmax, 1000};
    return {m.tgmin, m.tgmax, 1000};
}

double TempFromEnthalpyOf(const TDepMatRec& m, double H) {
    if (m.kind == kTDepSteel) return SteelTempFromEnthalpy(H);
    if (m.kind == kTDepFreezing) return FreezeTempFromEnthalpy(m, H);
    return TableTempFromEnthalpy(m, H);
}

}  // namespace

TDepChart TDepChartOf(const TDepMatRec& m, TDepCurve curve) {
    TDepChart c;
    c.title = m.name + (m.kind == kTDepSteel ? "   Type: Steel" : "   Type:" + std::to_string(m.kind));
    const Range r = RangeOf(m, curve == TDepCurve::Lambda);
    const int n = r.steps;
    // Point i of n lies i/n of the way from lo to hi, and i runs 0 .. n inclusive.
    auto temp = [&](int i) { return r.lo + (r.hi - r.lo) * i / n; };
    switch (curve) {
    case TDepCurve::CE:
        c.series1Name = "C(T)";
        c.series2Name = "E(T)";
        c.xTitle = "Temperature   [°C]";
        c.yTitle = "C(T)   [MJ/(m³·K)]";
        c.y2Title = "E(T)   [MJ/m³]";
        c.legend = true;
        for (int i = 0; i <= n; ++i) {
            const double T = temp(i);
            float lambda = 0, cap = 0;
            // Only the capacity is used here; the conductivity is computed and dropped.
            MaterialProperties(m, T, lambda, cap);
            c.series1.push_back({T, cap / kMega});
            c.series2.push_back({T, MaterialEnthalpy(m, T) / kMega});
        }
        break;
    case TDepCurve::TE: {
        c.series1Name = "T(E)";
        c.xTitle = "Enthalpy   [MJ/m³]";
        c.yTitle = "T(E)  [°C]";
        // The enthalpy axis is spaced evenly between the enthalpies at the ends of the temperature
        // range. Each point is turned back into a temperature by the inverse that matches the
        // material kind.
        const double e0 = MaterialEnthalpy(m, r.lo), e1 = MaterialEnthalpy(m, r.hi);
        for (int i = 0; i <= n; ++i) {
            const double E = e0 + (e1 - e0) * i / n;
            c.series1.push_back({E / kMega, TempFromEnthalpyOf(m, E)});
        }
        break;
    }
    case TDepCurve::Lambda:
        c.series1Name = "Lambda(T)";
        c.xTitle = "Temperature   [°C]";
        c.yTitle = "Lambda(T)  [W/(m·K)]";
        for (int i = 0; i <= n; ++i) {
            const double T = temp(i);
            float lambda = 0, cap = 0;
            MaterialProperties(m, T, lambda, cap);
            c.series1.push_back({T, lambda});
        }
        break;
    }
    return c;
}

}  // namespace nodra
