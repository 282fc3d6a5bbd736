#include "core/TDep.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "core/Format.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/RunCheckWindows.h"
#include "core/RunPreparation.h"
#include "core/TextFile.h"

namespace nodra {

namespace {

constexpr const char* kTDepListFile = "TDep_List.txt";
constexpr const char* kSnowFile = "Snow.txt";
constexpr int kSnowValues = 24;  // half-months of the year

// Floors of the cell properties a property update writes: a conductivity of zero would cut
// the cell off, an inverse capacity of zero would freeze its temperature.
constexpr float kMinTDepLambda = 0.001f;  // W/(m·K)
constexpr float kMinTDepInvCap = 1e-8f;   // m·K/J


bool IsTDepName(const std::string& name) { return UpperCase(name).find("TDEP_") != std::string::npos; }

// The first row from 2 on whose value in `column` is at least x, or n when none is: rows
// are ascending in that column (checked when a record is accepted), so a binary search.
template <std::size_t W>
int FirstRowAtLeast(const std::array<std::array<double, W>, kMaxTDepRows + 1>& rows, int n, std::size_t column,
                    double x) {
    int lo = 2, hi = n;
    if (hi < lo || rows[static_cast<std::size_t>(n)][column] < x) return n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (rows[static_cast<std::size_t>(mid)][column] >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// A table value at T: the first value at or below the first temperature, the last at or
// above the last, linear in between.
template <std::size_t W>
double Interpolate(const std::array<std::array<double, W>, kMaxTDepRows + 1>& rows, int n, double T) {
    if (n < 1) return 0;
    const auto& first = rows[1];
    const auto& last = rows[static_cast<std::size_t>(n)];
    if (T <= first[0]) return first[1];
    if (T >= last[0]) return last[1];
    const int i = FirstRowAtLeast(rows, n, 0, T);
    const auto& a = rows[static_cast<std::size_t>(i - 1)];
    const auto& b = rows[static_cast<std::size_t>(i)];
    const double span = b[0] - a[0];
    if (!(span > 0)) return b[1];
    return a[1] + (b[1] - a[1]) * (T - a[0]) / span;
}

// The range of a graph over a table's temperatures, with a tenth of the span on each side.
void GraphRange(double first, double last, float& lo, float& hi) {
    const double span = last - first;
    lo = static_cast<float>(first - 0.1 * span);
    hi = static_cast<float>(last + 0.1 * span);
    if (!(hi > lo)) hi = lo + 1;
}

}  // namespace

// ---- Steel ----------------------------------------------------------------------------

float SteelHeatCapacity(double T) {
    // EN 1993-1-2 specific heat (J/(kg·K)) times the density 7850 kg/m³.
    constexpr double kDensity = 7850;
    double c = 0;
    if (T < 20)
        c = 3336250;
    else if (T < 600)
        c = (425 + 0.773 * T - 0.00169 * T * T + 2.22e-6 * T * T * T) * kDensity;
    else if (T < 735)
        c = (666 + 13002 / (738 - T)) * kDensity;
    else if (T < 900)
        c = (545 + 17820 / (T - 731)) * kDensity;
    else
        c = 5.1025e6;
    return static_cast<float>(c);
}

float SteelConductivity(double T) {
    if (T < 20) return 53.334f;
    if (T < 800) return static_cast<float>(54 - 0.0333 * T);
    return 27.3f;
}

double SteelEnthalpy(double T) {
    // The integral of SteelHeatCapacity from 20 °C, in MJ/m³; each piece carries the value at
    // its lower end (2635.54187 at 600 °C, 3732.10833 at 735 °C, 4961.70117 at 900 °C).
    double h = 0;
    if (T < 20)
        h = 3.33625 * T - 66.725;
    else if (T < 600)
        h = 3.33625 * T + 0.003034025 * T * T - 4.422166666666666e-6 * T * T * T + 4.35675e-9 * T * T * T * T -
            67.90392974666666;
    else if (T < 735)
        h = 102.0657 * std::log(138 / (738 - T)) + 5.2281 * T + 2635.54187 - 3136.86;
    else if (T < 900)
        h = 139.887 * std::log(T / 4 - 182.75) + 4.27825 * T + 3732.10833 - 3144.51375;
    else
        h = 5.1025 * T + 4961.70117 - 4592.25;
    return h * 1e6;
}

double SteelTempFromEnthalpy(double H) {
    // Polynomial fits of the inverse of SteelEnthalpy per piece (h in MJ/m³); within 0.25 K
    // of the exact inverse. The thresholds are the fits' own, not exactly the enthalpies of
    // the piece ends.
    const double h = H / 1e6;
    if (h < 1.73) return 0.2997377 * h + 20;
    if (h < 2635.54) {
        const double h2 = h * h, h3 = h2 * h, h4 = h3 * h, h5 = h4 * h, h6 = h5 * h, h7 = h6 * h;
        return 0.289067897 * h + 20.0177374 - 6.27873491e-5 * h2 + 4.26837929e-8 * h3 - 2.28022945e-11 * h4 +
               7.35353502e-15 * h5 - 1.3973707e-18 * h6 + 1.20315217e-22 * h7;
    }
    if (h < 3726) {
        const double h2 = h * h, h3 = h2 * h, h4 = h3 * h;
        return 2.62598503 * h - 1569.93255 - 0.00132302278 * h2 + 3.19799175e-7 * h3 - 2.93399219e-11 * h4;
    }
    if (h < 4961.7) {
        const double h2 = h * h, h3 = h2 * h, h4 = h3 * h, h5 = h4 * h;
        return 47.1234963 * h - 37859.9969 - 0.0226642388 * h2 + 5.36827308e-6 * h3 - 6.27032875e-10 * h4 +
               2.89976606e-14 * h5;
    }
    return 0.19598236 * h - 72.405912;
}

// ---- Freezing -------------------------------------------------------------------------

double FreezeEnthalpy(const TDepMatRec& m, double T) {
    if (T >= 0) return T * m.c2;
    if (T >= m.tf) return T * m.latent / (-m.tf);
    return (T - m.tf) * m.c1 - m.latent;
}

double FreezeTempFromEnthalpy(const TDepMatRec& m, double H) {
    if (H >= 0) return H / m.c2;
    if (H >= -m.latent) return m.tf * (-H / m.latent);
    return m.tf + (H + m.latent) / m.c1;
}

void FreezeProperties(const TDepMatRec& m, double T, float& lambda, float& c) {
    if (T > 0) {
        lambda = static_cast<float>(m.lambda2);
        c = static_cast<float>(m.c2);
    } else if (T > m.tf) {
        // Linear between frozen and unfrozen; the latent heat is in the enthalpy, not in C.
        const double f = (T - m.tf) / (-m.tf);
        lambda = static_cast<float>(m.lambda1 - (m.lambda1 - m.lambda2) * f);
        c = static_cast<float>(m.c1 - (m.c1 - m.c2) * f);
    } else {
        lambda = static_cast<float>(m.lambda1);
        c = static_cast<float>(m.c1);
    }
}

// ---- Tables ---------------------------------------------------------------------------
// Capacity rows: [0] temperature, [1] capacity, [2] enthalpy from the first row, [3] slope
// of the capacity to the next row.

double TableEnthalpy(const TDepMatRec& m, double T) {
    const int n = m.ncp;
    if (n < 1) return 0;
    const auto& rows = m.cptable;
    if (T <= rows[1][0]) return (T - rows[1][0]) * rows[1][1];
    const int i = FirstRowAtLeast(rows, n, 0, T);
    const auto& last = rows[static_cast<std::size_t>(n)];
    if (i == n && T >= last[0]) return (T - last[0]) * last[1] + last[2];
    const auto& r = rows[static_cast<std::size_t>(i - 1)];
    const double x = T - r[0];
    return r[3] * x * x / 2 + r[1] * x + r[2];
}

double TableTempFromEnthalpy(const TDepMatRec& m, double H) {
    const int n = m.ncp;
    if (n < 1) return 0;
    const auto& rows = m.cptable;
    if (H <= 0) return H / rows[1][1] + rows[1][0];
    const int i = FirstRowAtLeast(rows, n, 2, H);
    const auto& last = rows[static_cast<std::size_t>(n)];
    if (i == n && H >= last[2]) return (H - last[2]) / last[1] + last[0];
    // Within row i−1: D·x²/2 + C·x = H − H(i−1). The root in the form 2ΔH/(C + √(C² + 2DΔH))
    // holds for D of either sign and for D = 0, and loses no digits when D is small.
    const auto& r = rows[static_cast<std::size_t>(i - 1)];
    const double dH = H - r[2];
    const double C = r[1], D = r[3];
    const double denom = C + std::sqrt(std::max(0.0, C * C + 2 * D * dH));
    if (!(denom > 0)) return r[0];
    return r[0] + 2 * dH / denom;
}

double TableHeatCapacity(const TDepMatRec& m, double T) { return Interpolate(m.cptable, m.ncp, T); }

double TableConductivity(const TDepMatRec& m, double T) { return Interpolate(m.lamtable, m.nlam, T); }

// ---- By kind --------------------------------------------------------------------------

double MaterialEnthalpy(const TDepMatRec& m, double T) {
    switch (m.kind) {
    case kTDepSteel: return SteelEnthalpy(T);
    case kTDepFreezing: return FreezeEnthalpy(m, T);
    case kTDepTable: return TableEnthalpy(m, T);
    default: return 0;
    }
}

bool MaterialProperties(const TDepMatRec& m, double T, float& lambda, float& c) {
    switch (m.kind) {
    case kTDepSteel:
        lambda = SteelConductivity(T);
        c = SteelHeatCapacity(T);
        return true;
    case kTDepFreezing: FreezeProperties(m, T, lambda, c); return true;
    case kTDepTable:
        lambda = static_cast<float>(TableConductivity(m, T));
        c = static_cast<float>(TableHeatCapacity(m, T));
        return true;
    default: return false;
    }
}

double TempFromEnthalpy(const Problem& P, int mat, double enthalpy, double current) {
    if (mat < 1 || mat > P.NumTDepMats || mat > kMaxTDepMats) return current;
    const TDepMatRec& m = P.TDepMats[static_cast<std::size_t>(mat)];
    switch (m.kind) {
    case kTDepSteel: return SteelTempFromEnthalpy(enthalpy);
    case kTDepFreezing: return FreezeTempFromEnthalpy(m, enthalpy);
    case kTDepTable: return m.ncp >= 1 ? TableTempFromEnthalpy(m, enthalpy) : current;
    default: return current;
    }
}

// ---- Records --------------------------------------------------------------------------

void CompleteTDepRecord(TDepMatRec& m) {
    if (m.kind == kTDepFreezing) {
        if (m.tf > -1.5 && m.tf < 1.5) {
            m.tgmin = -1.5f;
            m.tgmax = 1.5f;
        } else {
            m.tgmin = static_cast<float>(m.tf - 5);
            m.tgmax = static_cast<float>(m.tf + 5);
        }
        return;
    }
    if (m.kind != kTDepTable) return;
    const int n = std::clamp(m.ncp, 0, kMaxTDepRows);
    auto& rows = m.cptable;
    // Capacity linear in T between rows, so the enthalpy grows by C·ΔT + D·ΔT²/2 per row.
    for (int r = 1; r <= n; ++r) {
        auto& a = rows[static_cast<std::size_t>(r)];
        if (r == 1) a[2] = 0;
        if (r == n) {
            a[3] = 0;
            break;
        }
        auto& b = rows[static_cast<std::size_t>(r + 1)];
        const double dT = b[0] - a[0];
        a[3] = dT != 0 ? (b[1] - a[1]) / dT : 0;
        b[2] = a[2] + a[1] * dT + a[3] * dT * dT / 2;
    }
    if (n >= 1) GraphRange(rows[1][0], rows[static_cast<std::size_t>(n)][0], m.tgmin, m.tgmax);
    const int nl = std::clamp(m.nlam, 0, kMaxTDepRows);
    if (nl >= 1) GraphRange(m.lamtable[1][0], m.lamtable[static_cast<std::size_t>(nl)][0], m.lgmin, m.lgmax);
}

bool ValidTDepRecord(const TDepMatRec& m, std::string& reason) {
    auto finite = [](std::initializer_list<double> values) {
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    };
    switch (m.kind) {
    case kTDepSteel: return true;
    case kTDepFreezing:
        if (!finite({m.tf, m.latent, m.lambda1, m.lambda2, m.c1, m.c2})) {
            reason = "a value is not a number";
            return false;
        }
        if (!(m.tf < 0)) {
            reason = "the lower end of the freezing interval (tf) must be below 0 °C";
            return false;
        }
        if (m.latent < 0) {
            reason = "the latent heat must not be negative";
            return false;
        }
        if (!(m.c1 > 0) || !(m.c2 > 0)) {
            reason = "the heat capacities must be above zero";
            return false;
        }
        if (m.lambda1 < 0 || m.lambda2 < 0) {
            reason = "the conductivities must not be negative";
            return false;
        }
        return true;
    case kTDepTable: {
        auto checkTable = [&](const auto& rows, int n, const char* what, bool positive) {
            if (n < 1 || n > kMaxTDepRows) {
                reason = std::string("the ") + what + " table must have 1 to " + std::to_string(kMaxTDepRows) +
                         " rows, not " + std::to_string(n);
                return false;
            }
            for (int r = 1; r <= n; ++r) {
                const auto& row = rows[static_cast<std::size_t>(r)];
                if (!std::isfinite(row[0]) || !std::isfinite(row[1])) {
                    reason = std::string("a value of the ") + what + " table is not a number";
                    return false;
                }
                if (r > 1 && !(row[0] > rows[static_cast<std::size_t>(r - 1)][0])) {
                    reason = std::string("the temperatures of the ") + what + " table are not in increasing order";
                    return false;
                }
                if (positive ? !(row[1] > 0) : row[1] < 0) {
                    reason = positive ? std::string("the capacities must be above zero")
                                      : std::string("the conductivities must not be negative");
                    return false;
                }
            }
            return true;
        };
        return checkTable(m.cptable, m.ncp, "capacity", true) && checkTable(m.lamtable, m.nlam, "conductivity", false);
    }
    default: reason = "its kind " + std::to_string(m.kind) + " is none of -1, 1 and 2"; return false;
    }
}

// ---- Cells ----------------------------------------------------------------------------

void InitEnthalpies(Problem& P) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    const int nmats = std::clamp(P.NumTDepMats, 0, kMaxTDepMats);
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j) {
            double h = 0;
            const int mat = P.CellTDepNo(i, j);
            if (P.CellCode(i, j) == 21 && mat >= 1 && mat <= nmats)
                h = MaterialEnthalpy(P.TDepMats[static_cast<std::size_t>(mat)], P.CellTemp(i, j));
            P.CellEnthalpy(i, j) = h;
        }
}

void UpdateTDepProperties(Problem& P) {
    const int nx = P.NumCellsX, ny = P.NumCellsY;
    const int nmats = std::clamp(P.NumTDepMats, 0, kMaxTDepMats);
    for (int i = 1; i <= nx; ++i) {
        const double dx = P.CellDX[static_cast<std::size_t>(i)];
        for (int j = 1; j <= ny; ++j) {
            if (P.CellCode(i, j) != 21) continue;
            const int mat = P.CellTDepNo(i, j);
            if (mat < 1 || mat > nmats) continue;
            TDepMatRec& m = P.TDepMats[static_cast<std::size_t>(mat)];
            const double T = P.CellTemp(i, j);
            float lambda = 0, c = 0;
            if (!MaterialProperties(m, T, lambda, c)) continue;
            const double area = dx * P.CellDY[static_cast<std::size_t>(j)];
            lambda = std::max(lambda, kMinTDepLambda);
            const float invcap = std::max(static_cast<float>(1.0 / (c * area)), kMinTDepInvCap);
            P.CellLambdaX(i, j) = P.CellLambdaY(i, j) = lambda;
            P.CellInvCap(i, j) = invcap;
            // Extremes per material: temperature, conductivity and capacity in MJ/(m³·K).
            const auto t = static_cast<float>(T);
            if (t > m.runmax[0] || t < m.runmin[0]) {
                const auto cmj = static_cast<float>(1.0 / (area * 1e6 * invcap));
                if (t > m.runmax[0]) m.runmax = {t, lambda, cmj};
                if (t < m.runmin[0]) m.runmin = {t, lambda, cmj};
            }
        }
    }
}

bool TDepUpdateDue(const Problem& P) {
    if (!P.TDepCellsPresent) return false;
    if (P.ForceScreenUpdate) return true;
    if (!P.TDepActive && !P.TDepLambdaActive) return false;
    return P.IterCount % std::max(1, P.Opt.O_TDepInterval) == 0;
}

// ---- "TDep_List.txt" ------------------------------------------------------------------

namespace {

// A cursor over the lines of the list file; every value is one line.
struct ListCursor {
    const std::vector<std::string>& lines;
    std::size_t next = 0;

    bool more() const { return next < lines.size(); }
    bool number(double& v) { return more() && ParseDouble(lines[next++], v); }
    bool whole(int& v) {
        double d = 0;
        if (!number(d) || d != std::floor(d) || std::fabs(d) > 1e9) return false;
        v = static_cast<int>(d);
        return true;
    }
};

// Reads the rest of a material block after its name line. False with a reason when the
// block cannot be read; the cursor then stands after the offending line.
bool ReadBlock(ListCursor& in, TDepMatRec& m, std::string& reason) {
    if (!in.whole(m.kind)) {
        reason = "its kind is not a whole number";
        return false;
    }
    if (m.kind == kTDepFreezing) {
        double* fields[] = {&m.lambda1, &m.lambda2, &m.c1, &m.c2, &m.latent, &m.tf};
        for (double* f : fields)
            if (!in.number(*f)) {
                reason = "a value is missing or not a number";
                return false;
            }
        return true;
    }
    if (m.kind != kTDepTable) return true;
    // A table: a row count, then that many temperatures and that many values. A count
    // beyond the capacity is refused without storing anything of it; its lines are skipped
    // so that the next material is found.
    auto table = [&](auto& rows, int& count, const char* what) {
        if (!in.whole(count)) {
            reason = std::string("the row count of the ") + what + " table is not a whole number";
            return false;
        }
        if (count < 1 || count > kMaxTDepRows) {
            reason = std::string("the ") + what + " table must have 1 to " + std::to_string(kMaxTDepRows) +
                     " rows, not " + std::to_string(count);
            if (count > 0) in.next = std::min(in.lines.size(), in.next + 2 * static_cast<std::size_t>(count));
            return false;
        }
        for (std::size_t col = 0; col < 2; ++col)
            for (int r = 1; r <= count; ++r)
                if (!in.number(rows[static_cast<std::size_t>(r)][col])) {
                    reason = std::string("a value of the ") + what + " table is missing or not a number";
                    return false;
                }
        return true;
    };
    return table(m.cptable, m.ncp, "capacity") && table(m.lamtable, m.nlam, "conductivity");
}

}  // namespace

bool LoadTDepAreas(Problem& P, const std::string& folder, bool reportMissing) {
    P.NumTDepMats = 1;
    TDepMatRec& steel = P.TDepMats[1];
    steel = TDepMatRec{};
    steel.name = "TDEP_STEEL";
    steel.kind = kTDepSteel;

    const std::string path = FindFileNoCase(folder, kTDepListFile);
    std::error_code ec;
    std::vector<std::string> lines;
    if (!std::filesystem::exists(path, ec)) {
        if (reportMissing) InfoBox(P, LangMenuText(509) + ": " + kTDepListFile);
        return false;
    }
    std::string error;
    if (!ReadTextFile(path, kTDepListKind, lines, error)) {
        // There but refused (a folder, a pipe, too large): said whoever asked.
        InfoBox(P, error);
        return false;
    }

    ListCursor in{lines};
    while (in.more()) {
        const std::string& line = lines[in.next++];
        if (!IsTDepName(line)) continue;
        if (P.NumTDepMats >= kMaxTDepMats) {
            ReportMessage(P, "Maximum number " + std::to_string(kMaxTDepMats) + " of TDEP materials is now read.");
            break;
        }
        TDepMatRec m;
        m.name = line;
        std::string reason;
        if (!ReadBlock(in, m, reason) || !ValidTDepRecord(m, reason)) {
            ReportMessage(P, "Temperature dependent material " + Trim(line) + " in " + kTDepListFile +
                                 " is not used: " + reason + ".");
            continue;
        }
        CompleteTDepRecord(m);
        P.TDepMats[static_cast<std::size_t>(++P.NumTDepMats)] = m;
    }
    return true;
}

// ---- Run check ------------------------------------------------------------------------

bool CheckTDepMaterials(Problem& P, bool interactive) {
    P.TDepCellsPresent = P.TDepActive = P.TDepLambdaActive = false;
    P.TDepWarning.clear();
    if (!P.Opt.CBTempDep) return true;

    const int nmats = std::clamp(P.NumTDepMats, 0, kMaxTDepMats);
    const int nrects = std::clamp(P.NumThermRects, 0, kMaxThermRects);
    const int maxProp = static_cast<int>(P.ThermProps.size()) - 1;
    for (int k = 1; k <= nrects; ++k) {
        const int prop = P.ThermRects[static_cast<std::size_t>(k)].propno;
        if (prop < 1 || prop > maxProp) continue;
        const std::string name = UpperCase(Trim(P.ThermProps[static_cast<std::size_t>(prop)].name));
        if (!IsTDepName(name)) continue;
        bool defined = false;
        for (int t = 1; t <= nmats && !defined; ++t)
            defined = UpperCase(Trim(P.TDepMats[static_cast<std::size_t>(t)].name)) == name;
        if (!defined) {
            if (runCheckWindows().tdep) runCheckWindows().tdep(P);
            ReportMessage(P, LangMenuText(502) + " (" + Trim(P.ThermProps[static_cast<std::size_t>(prop)].name) + ")." +
                                 "\r\n" + LangMenuText(503) + " (" + kTDepListFile + ")");
            return false;
        }
    }

    std::array<bool, kMaxTDepMats + 1> used{};
    for (int i = 1; i <= P.NumCellsX; ++i)
        for (int j = 1; j <= P.NumCellsY; ++j) {
            if (P.CellCode(i, j) != 21) continue;
            P.TDepCellsPresent = true;
            const int mat = P.CellTDepNo(i, j);
            if (mat >= 1 && mat <= nmats) used[static_cast<std::size_t>(mat)] = true;
        }
    if (!P.TDepCellsPresent && interactive) {
        // The window with the check box to untick comes with the message.
        if (runCheckWindows().tdep) runCheckWindows().tdep(P);
        ReportMessage(P, LangMenuText(504) + ". " + LangMenuText(505) + ".");
        return false;
    }

    for (int t = 1; t <= nmats; ++t) {
        if (!used[static_cast<std::size_t>(t)]) continue;
        const TDepMatRec& m = P.TDepMats[static_cast<std::size_t>(t)];
        // A record changed since it was read must still be one the run can step.
        std::string reason;
        if (!ValidTDepRecord(m, reason)) {
            ReportMessage(P, "Temperature dependent material " + Trim(m.name) + " cannot be used: " + reason + ".");
            return false;
        }
        const bool steelOrFreezing = m.kind == kTDepSteel || m.kind == kTDepFreezing;
        if (steelOrFreezing || (m.kind == kTDepTable && m.ncp >= 2)) P.TDepActive = true;
        if (steelOrFreezing || (m.kind == kTDepTable && m.nlam >= 2)) P.TDepLambdaActive = true;
    }

    if (!P.TDepActive && interactive) P.TDepWarning = LangMenuText(506);
    if (!P.TDepLambdaActive && interactive) P.TDepWarning = "(" + LangMenuText(507) + ")";
    if (!P.TDepActive && !P.TDepLambdaActive) P.TDepWarning = "(" + LangMenuText(508) + ")";
    // A warning of an interactive run is read in the window: it is shown with its label.
    if (interactive && !P.TDepWarning.empty() && runCheckWindows().tdep) runCheckWindows().tdep(P);
    return true;
}

// ---- "Snow.txt" -----------------------------------------------------------------------

bool LoadSnowFile(Problem& P, const std::string& folder, std::string* why) {
    const std::string path = FindFileNoCase(folder, kSnowFile);
    std::error_code ec;
    std::vector<std::string> lines;
    std::string error;
    if (!std::filesystem::exists(path, ec) || !ReadTextFile(path, kSnowFileKind, lines, error)) {
        // The snow file is one of the program's own lists, kept in the data folder whatever
        // folder the data file is in: the message says which folder that is.
        const std::filesystem::path shown = std::filesystem::absolute(path, ec);
        const std::string full = ec ? path : shown.lexically_normal().string();
        InfoBox(P, error.empty() ? LangMenuText(509) + ": " + full : error);
        if (why) {
            *why = error.empty() ? std::string(kSnowFile) + " cannot be found: it was looked for as " + full +
                                       ", in the data folder, where the program keeps its lists"
                                 : error;
        }
        P.Opt.CBSnow1 = false;
        return false;
    }

    // The conductivity is the first number of the file, the rest of its line a comment; the
    // 24 depths follow, separated by blanks or line ends.
    std::vector<std::string> tokens;
    bool lambdaLineDone = false;
    for (const std::string& line : lines) {
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            tokens.push_back(word);
            if (!lambdaLineDone) break;
        }
        if (!tokens.empty()) lambdaLineDone = true;
    }

    float lambda = 0;
    std::array<float, kSnowValues + 1> depths{};
    for (int k = 0; k <= kSnowValues; ++k) {
        double v = 0;
        // The conductivity must be positive (it divides the depth), a depth not negative; both
        // are kept as singles, so they must also be finite and the conductivity above zero as
        // singles (1e300 and 1e-300 are numbers, but not as singles).
        const auto index = static_cast<std::size_t>(k);
        const bool number = index < tokens.size() && ParseDouble(tokens[index], v);
        const float f = static_cast<float>(v);
        const bool ok = number && std::isfinite(f) && (k == 0 ? f > 0 : f >= 0);
        if (!ok) {
            InfoBox(P, "Snow.txt is not good! Error on value " + std::to_string(k) + "\r\n" + "Format should be:" +
                           "\r\n" + "lambda" + "\r\n" + "24 values for snow depth in cm");
            if (why) {
                const std::string value = index < tokens.size() ? " \"" + tokens[index].substr(0, 40) + "\"" : " (missing)";
                *why = std::string(kSnowFile) + " is not good: value " + std::to_string(k) + value +
                       (k == 0 ? " is not a conductivity above 0" : " is not a snow depth of 0 cm or more");
            }
            P.Opt.CBSnow1 = false;
            return false;
        }
        if (k == 0)
            lambda = f;
        else
            depths[static_cast<std::size_t>(k - 1)] = f;
    }
    P.SnowLambda = lambda;
    std::copy(depths.begin(), depths.begin() + kSnowValues, P.SnowDepths.begin());
    // The 25th value closes the year so the half-month interpolation wraps.
    P.SnowDepths[kSnowValues] = P.SnowDepths[0];
    InfoBox(P, LangMenuText(510) + ": " + kSnowFile);
    return true;
}


}  // namespace nodra
