/*
 * Tests temperature-dependent materials in layers: the closed forms for steel, freezing and tabled
 * materials and their inverses, checked against hand-worked numbers and a numeric integral.
 * Further tests cover reading TDep_List.txt and its refusals, the run check and its window hook,
 * when properties are refreshed and what gets written into the cells, a transient freezing run
 * that must balance energy, and reading the snow file. Each test that reports to the user installs
 * a ScriptedHost, whose `infos` collects every message so the tests can compare the exact text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/CellModel.h"
#include "core/Host.h"
#include "core/LangMenuText.h"
#include "core/Problem.h"
#include "core/RunPreparation.h"
#include "core/RunCheckWindows.h"
#include "core/TDep.h"
#include "core/TransientStep.h"
#include "fixtures/SolverFixtures.h"

using namespace nodra;
using namespace nodra::testing;

namespace {

// Each test reads from its own subfolder. The base folder itself has no TDep_List.txt, which is
// what MissingFileAndTooManyMaterials relies on.
const std::string kTDepData = std::string(NODRA_TEST_DATA_DIR) + "/tdep";
const std::string kSnowData = std::string(NODRA_TEST_DATA_DIR) + "/snow";

// Simpson's rule over [a, b] with n (even) intervals.
template <typename F>
double Integrate(F f, double a, double b, int n) {
    // Simpson weights are 1, 4, 2, 4, …, 4, 1 times h/3, so n must be even. For example, x² on [0,
    // 2] with n = 2 gives h = 1 and sum 0 + 4·1 + 4 = 8, so 8/3, which is exact.
    const double h = (b - a) / n;
    double sum = f(a) + f(b);
    for (int k = 1; k < n; ++k) sum += f(a + k * h) * (k % 2 ? 4 : 2);
    return sum * h / 3;
}

// A kind-1 (freezing) record with interval [−1, 0] °C. The cases in LatentHeatOverTheInterval are
// worked from exactly these numbers.
TDepMatRec Freezing() {
    TDepMatRec m;
    m.kind = 1;
    m.tf = -1;
    m.latent = 1e8;
    m.lambda1 = 2;  // frozen
    m.lambda2 = 1;  // unfrozen
    m.c1 = 2e6;
    m.c2 = 3e6;
    return m;
}

// Builds a kind-2 record from parallel lists of temperature and capacity, with a one-row
// conductivity table holding λ 1 at 0 °C.
TDepMatRec Table(const std::vector<double>& T, const std::vector<double>& C) {
    TDepMatRec m;
    m.kind = 2;
    m.ncp = static_cast<int>(T.size());
    for (std::size_t r = 0; r < T.size(); ++r) {
        // Table rows start at 1. Column 0 is temperature and column 1 is capacity.
        m.cptable[r + 1][0] = T[r];
        m.cptable[r + 1][1] = C[r];
    }
    m.nlam = 1;
    m.lamtable[1] = {0, 1};
    // Fills the derived columns: 2 is the enthalpy at the row and 3 is the capacity slope to the
    // next row. For the rising table, row 1 gets (2e6 − 1e6)/10 = 1e5 and the last row gets 0.
    CompleteTDepRecord(m);
    return m;
}


}  // namespace

// Values of the piecewise enthalpy, worked out by hand from its pieces, and its agreement
// with the integral of the capacity curve from 20 °C (the two are written independently).
TEST(TDepSteel, EnthalpyAtChosenTemperatures) {
    struct Case {
        double T, h;  // MJ/m³
    };
    // Enthalpy is measured from 20 °C, so that row is zero.
    const Case cases[] = {
        {20, 0},
        {-50, 3.33625 * -50 - 66.725},  // −233.5375
        // 333.625 + 30.34025 − 4.4221667 + 0.435675 − 67.9039297
        {100, 292.0748285866667},
        {600, 2635.54187},
        {735, 3732.10833},
        {900, 4961.70117},
        {1000, 5102.5 + 4961.70117 - 4592.25},
    };
    // Dividing by 1e6 compares in MJ/m³, so the tolerance is 1e-7 MJ.
    for (const Case& c : cases) EXPECT_NEAR(SteelEnthalpy(c.T) / 1e6, c.h, 1e-7) << c.T;

    // ∫ C dT piece by piece (the capacity jumps at 600 and 900 °C).
    const double ends[] = {20, 600, 735, 900, 1100};
    double integral = 0;
    // The integral accumulates over the pieces, so each check compares the total enthalpy rise
    // from 20 °C up to the end of the current piece.
    for (int k = 0; k + 1 < 5; ++k) {
        const double a = ends[k], b = ends[k + 1];
        // Stay clear of the ends of each piece, where the capacity switches formula.
        integral += Integrate([](double T) { return static_cast<double>(SteelHeatCapacity(T)); }, a + 1e-9,
                              b - 1e-9, 20000);
        EXPECT_NEAR(SteelEnthalpy(b - 1e-9) - SteelEnthalpy(20), integral, 1e-6 * integral) << b;
    }
}

TEST(TDepSteel, CapacityJumpsAndConductivity) {
    // Below and at each switch, from the formulas of both sides.
    EXPECT_NEAR(SteelHeatCapacity(19.999999), 3336250, 0.5);
    EXPECT_NEAR(SteelHeatCapacity(599.9999999), (425 + 463.8 - 608.4 + 479.52) * 7850, 1.0);
    EXPECT_NEAR(SteelHeatCapacity(600), (666 + 13002.0 / 138) * 7850, 1.0);
    EXPECT_NEAR(SteelHeatCapacity(734.9999999), (666 + 13002.0 / 3) * 7850, 4.0);
    EXPECT_NEAR(SteelHeatCapacity(735), (545 + 17820.0 / 4) * 7850, 4.0);
    EXPECT_NEAR(SteelHeatCapacity(899.9999999), (545 + 17820.0 / 169) * 7850, 1.0);
    // From 900 °C on, the capacity is a constant 5.1025 MJ/(m³·K). That is why H(1000) = H(900) +
    // 100·5.1025.
    EXPECT_FLOAT_EQ(SteelHeatCapacity(900), 5.1025e6f);
    EXPECT_FLOAT_EQ(SteelConductivity(-10), 53.334f);
    EXPECT_FLOAT_EQ(SteelConductivity(400), 54 - 13.32f);
    EXPECT_FLOAT_EQ(SteelConductivity(800), 27.3f);
}

// The inverse is a set of polynomial fits: within a quarter of a kelvin everywhere.
TEST(TDepSteel, TemperatureFromEnthalpyInvertsTheEnthalpy) {
    // Steps every half kelvin from −100 to 1200 °C, so every piece and both outer ranges are
    // covered.
    double worst = 0;
    for (double T = -100; T <= 1200; T += 0.5)
        worst = std::max(worst, std::fabs(SteelTempFromEnthalpy(SteelEnthalpy(T)) - T));
    EXPECT_LT(worst, 0.25);
    // H = 0 must map back exactly to the 20 °C reference.
    EXPECT_NEAR(SteelTempFromEnthalpy(0), 20, 1e-12);
}

TEST(TDepFreezing, LatentHeatOverTheInterval) {
    const TDepMatRec m = Freezing();
    struct Case {
        double H, T;
    };
    // H = T·Cu above 0, T·L/(−tf) in [tf, 0], (T − tf)·Cf − L below.
    const Case cases[] = {{3e6, 1}, {0, 0}, {-5e7, -0.5}, {-1e8, -1}, {-1.04e8, -3}};
    for (const Case& c : cases) {
        EXPECT_NEAR(FreezeTempFromEnthalpy(m, c.H), c.T, 1e-12) << c.H;
        EXPECT_NEAR(FreezeEnthalpy(m, c.T), c.H, 1e-6) << c.T;
    }
    struct Props {
        double T;
        float lambda, c;
    };
    // At 0 °C the unfrozen values hold and at tf and below the frozen ones. At −0.5 °C, the middle
    // of the interval, both λ and C are the means 1.5 and 2.5e6.
    const Props props[] = {{1, 1, 3e6f}, {0, 1, 3e6f}, {-0.5, 1.5f, 2.5e6f}, {-1, 2, 2e6f}, {-2, 2, 2e6f}};
    for (const Props& p : props) {
        float lambda = 0, c = 0;
        FreezeProperties(m, p.T, lambda, c);
        EXPECT_FLOAT_EQ(lambda, p.lambda) << p.T;
        EXPECT_FLOAT_EQ(c, p.c) << p.T;
    }
}

// Capacity 1, 2, 2 MJ/(m³·K) at 0, 10, 20 °C: H = 0, 10·1e6 + 1e5·10²/2 = 1.5e7, 3.5e7.
// Decreasing 3 → 1 MJ/(m³·K) over 0 … 10 °C: H(5) = 1.5e7 − 2e5·25/2 = 1.25e7.
TEST(TDepTable, EnthalpyTemperatureAndCapacity) {
    const TDepMatRec up = Table({0, 10, 20}, {1e6, 2e6, 2e6});
    EXPECT_DOUBLE_EQ(up.cptable[2][2], 1.5e7);
    EXPECT_DOUBLE_EQ(up.cptable[3][2], 3.5e7);
    EXPECT_DOUBLE_EQ(up.cptable[1][3], 1e5);
    EXPECT_DOUBLE_EQ(up.cptable[3][3], 0);
    // The falling table pairs with the second comment above the test. H(10) = 10·(3e6 + 1e6)/2 =
    // 2e7, and past the last row H grows at 1e6 per K, giving 2.2e7 at 12 °C.
    const TDepMatRec down = Table({0, 10}, {3e6, 1e6});
    struct Case {
        const TDepMatRec* m;
        double T, H, C;
    };
    const Case cases[] = {
        {&up, -5, -5e6, 1e6},  // below the first row: the first capacity
        {&up, 0, 0, 1e6},
        {&up, 5, 6.25e6, 1.5e6},
        {&up, 10, 1.5e7, 2e6},  // a row reached exactly
        {&up, 15, 2.5e7, 2e6},
        {&up, 25, 4.5e7, 2e6},  // above the last row: the last capacity
        {&down, 5, 1.25e7, 2e6},
        {&down, 10, 2e7, 1e6},
        {&down, 12, 2.2e7, 1e6},
    };
    // Each case checks the enthalpy, its inverse and the capacity at one temperature.
    for (const Case& c : cases) {
        EXPECT_NEAR(TableEnthalpy(*c.m, c.T), c.H, 1e-6) << c.T;
        EXPECT_NEAR(TableTempFromEnthalpy(*c.m, c.H), c.T, 1e-9) << c.T;
        EXPECT_NEAR(TableHeatCapacity(*c.m, c.T), c.C, 1e-6) << c.T;
    }
    // Continuous at every row.
    for (const double T : {0.0, 10.0, 20.0})
        EXPECT_NEAR(TableEnthalpy(up, T - 1e-9), TableEnthalpy(up, T + 1e-9), 1e-2) << T;
}

TEST(TDepList, GoodFileLoadsEveryMaterial) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    // The good file must load without a single message.
    ASSERT_TRUE(LoadTDepAreas(*P, kTDepData + "/good", true));
    EXPECT_TRUE(h.infos.empty());
    ASSERT_EQ(P->NumTDepMats, 6);
    EXPECT_EQ(P->TDepMats[1].name, "TDEP_STEEL");
    // Slot 1 is steel. After a failed load the count stays at 1 (see
    // MissingFileAndTooManyMaterials), and the file's materials follow from slot 2.
    EXPECT_EQ(P->TDepMats[1].kind, -1);

    const TDepMatRec& soil = P->TDepMats[2];
    EXPECT_EQ(soil.name, "TDEP_SOIL");
    EXPECT_EQ(soil.kind, 1);
    EXPECT_EQ(soil.lambda1, 2);
    EXPECT_EQ(soil.lambda2, 1);
    EXPECT_EQ(soil.c1, 2e6);
    EXPECT_EQ(soil.c2, 3e6);
    EXPECT_EQ(soil.latent, 1e8);
    EXPECT_EQ(soil.tf, -0.5);
    EXPECT_EQ(soil.tgmin, -1.5f);  // tf within ±1.5
    EXPECT_EQ(soil.tgmax, 1.5f);

    const TDepMatRec& table = P->TDepMats[3];
    EXPECT_EQ(table.kind, 2);
    ASSERT_EQ(table.ncp, 3);
    ASSERT_EQ(table.nlam, 2);
    EXPECT_DOUBLE_EQ(table.cptable[3][2], 3.5e7);
    EXPECT_DOUBLE_EQ(table.lamtable[2][1], 3);
    EXPECT_FLOAT_EQ(table.tgmin, -2);  // 0 … 20 widened by a tenth on each side
    EXPECT_FLOAT_EQ(table.tgmax, 22);
    EXPECT_DOUBLE_EQ(TableConductivity(table, 5), 1.5);

    // The name is kept in the case the file uses. The run check still finds it as "TDEP_LAMONLY",
    // so matching ignores case.
    EXPECT_EQ(P->TDepMats[4].name, "tdep_lamonly");
    EXPECT_DOUBLE_EQ(TableConductivity(P->TDepMats[4], -5), 1.5);
    EXPECT_EQ(P->TDepMats[6].name, "TDEP_ZEROLAMBDA");
}

// Each bad material is refused by name, and the material after it still loads.
TEST(TDepList, BadMaterialsAreRefused) {
    struct Case {
        const char* folder;
        const char* reason;
    };
    // Each folder holds TDEP_BAD followed by TDEP_AFTER. The check at the end proves that reading
    // carries on after a refusal.
    const Case cases[] = {
        {"unordered", "the temperatures of the capacity table are not in increasing order"},
        {"equal", "the temperatures of the capacity table are not in increasing order"},
        {"lambdaunordered", "the temperatures of the conductivity table are not in increasing order"},
        {"rows101", "the capacity table must have 1 to 100 rows, not 101"},
        {"lambdarows150", "the conductivity table must have 1 to 100 rows, not 150"},
        {"tfzero", "the lower end of the freezing interval (tf) must be below 0 °C"},
        {"capacityzero", "the heat capacities must be above zero"},
        {"word", "a value is missing or not a number"},
        {"kind3", "its kind 3 is none of -1, 1 and 2"},
    };
    for (const Case& c : cases) {
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = std::make_unique<Problem>();
        ASSERT_TRUE(LoadTDepAreas(*P, kTDepData + "/" + c.folder, true));
        ASSERT_EQ(h.infos.size(), 1u) << c.folder;
        EXPECT_EQ(h.infos[0], std::string("Temperature dependent material TDEP_BAD in TDep_List.txt is not used: ") +
                                  c.reason + ".")
            << c.folder;
        // Two materials means steel plus TDEP_AFTER: the refused one takes no slot.
        ASSERT_EQ(P->NumTDepMats, 2) << c.folder;
        EXPECT_EQ(P->TDepMats[2].name, "TDEP_AFTER") << c.folder;
        EXPECT_EQ(P->TDepMats[2].tf, -0.001) << c.folder;
    }
}

TEST(TDepList, MissingFileAndTooManyMaterials) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    // With the last argument false, a missing file fails silently. With true, it reports the file
    // name.
    EXPECT_FALSE(LoadTDepAreas(*P, kTDepData, false));
    EXPECT_TRUE(h.infos.empty());
    EXPECT_FALSE(LoadTDepAreas(*P, kTDepData, true));
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "Cannot find file: TDep_List.txt");
    EXPECT_EQ(P->NumTDepMats, 1);

    h.infos.clear();
    // Steel occupies slot 1, so the file fills slots 2 to 20 and the 19th material read, TDEP_M19,
    // lands in the last slot.
    EXPECT_TRUE(LoadTDepAreas(*P, kTDepData + "/many", true));
    EXPECT_EQ(P->NumTDepMats, kMaxTDepMats);
    EXPECT_EQ(P->TDepMats[20].name, "TDEP_M19");
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "Maximum number 20 of TDEP materials is now read.");
}

namespace {

// A wall of two layers, 0.1 m each in 5 cells, 0.1 m high in 2 cells, the left at −10 °C,
// the right at +10 °C; the layers carry the given material names and the list of the good
// file is loaded.
std::unique_ptr<Problem> TDepWall(const std::string& left, const std::string& right, bool tempDep) {
    // Each layer is 0.1 m in 5 cells and the height is 0.1 m in 2 cells, so a cell is 0.02 × 0.05
    // m. The list is loaded before RebuildModel so the rebuilt cells can take up the materials.
    auto P = MakeWall({{0.1, 1.0f, 2.0f, 5}, {0.1, 1.0f, 2.0f, 5}}, 0.1, 2, -10.0, 0.04f, 10.0, 0.13f);
    P->ThermProps[2].name = left;
    P->ThermProps[3].name = right;
    P->Opt.CBTempDep = tempDep;
    LoadTDepAreas(*P, kTDepData + "/good", true);
    RebuildModel(*P);
    return P;
}

}  // namespace

TEST(TDepCheck, RunCheckOfTheMaterialsInUse) {
    const std::string constantC = LangMenuText(506);
    const std::string constantLambda = "(" + LangMenuText(507) + ")";
    const std::string bothConstant = "(" + LangMenuText(508) + ")";
    struct Case {
        const char* left;
        const char* right;
        bool tempDep, interactive;
        bool ok, present, active, lambdaActive;
        std::string warning, message;
        // The temperature-dependency window is shown (once, before the message), its label
        // reading the warning.
        bool windowShown;
    };
    // Fields in order: left, right, temperature dependency on, interactive, ok, present, active,
    // lambdaActive, warning, message, window shown. A name missing from the list fails with the
    // name trimmed. Having no material from the list with the option on fails interactively and
    // only warns otherwise. A material with constant capacity leaves only lambdaActive set.
    const Case cases[] = {
        {"TDEP_SOIL", "plain", false, true, true, false, false, false, "", "", false},
        {"TDEP_SOIL", "tdep_nowhere ", true, true, false, false, false, false, "",
         LangMenuText(502) + " (tdep_nowhere)." + "\r\n" + LangMenuText(503) + " (TDep_List.txt)", true},
        {"plain", "other", true, true, false, false, false, false, "",
         LangMenuText(504) + ". " + LangMenuText(505) + ".", true},
        {"plain", "other", true, false, true, false, false, false, bothConstant, "", false},
        {"TDEP_SOIL", "TDEP_STEEL", true, true, true, true, true, true, "", "", false},
        {"TDEP_LAMONLY", "plain", true, true, true, true, false, true, constantC, "", true},
        {"TDEP_LAMONLY", "plain", true, false, true, true, false, true, "", "", false},
        {"TDEP_CONST", "plain", true, true, true, true, false, false, bothConstant, "", true},
        {"TDEP_TABLE", "TDEP_CONST", true, true, true, true, true, true, "", "", false},
    };
    for (const Case& c : cases) {
        ScriptedHost h;
        ScopedHost scope(h);
        auto P = TDepWall(c.left, c.right, c.tempDep);
        const std::string label = std::string(c.left) + "/" + c.right;
        int shown = 0;
        std::size_t messagesBefore = 1;
        std::string labelShown;
        // The hook records how many messages existed when the window opened, so 0 proves the
        // window came before the message.
        runCheckWindows().tdep = [&](Problem& p) {
            ++shown;
            messagesBefore = h.infos.size();
            labelShown = p.TDepWarning;
        };
        EXPECT_EQ(CheckTDepMaterials(*P, c.interactive), c.ok) << label;
        // The hook captures locals by reference, so it is cleared before they go out of scope.
        runCheckWindows().tdep = nullptr;
        EXPECT_EQ(shown, c.windowShown ? 1 : 0) << label;
        if (c.windowShown) {
            EXPECT_EQ(messagesBefore, 0u) << label;
            EXPECT_EQ(labelShown, c.warning) << label;
        }
        EXPECT_EQ(P->TDepCellsPresent, c.present) << label;
        EXPECT_EQ(P->TDepActive, c.active) << label;
        EXPECT_EQ(P->TDepLambdaActive, c.lambdaActive) << label;
        EXPECT_EQ(P->TDepWarning, c.warning) << label;
        if (c.message.empty()) {
            EXPECT_TRUE(h.infos.empty()) << label;
        } else {
            ASSERT_EQ(h.infos.size(), 1u) << label;
            EXPECT_EQ(h.infos[0], c.message) << label;
        }
    }
}

// A material whose conductivity alone depends on temperature is updated at the interval;
// one whose capacity and conductivity are both constant is not (only when a run starts).
TEST(TDepUpdate, ConductivityAloneIsUpdated) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = TDepWall("TDEP_LAMONLY", "TDEP_CONST", true);
    ASSERT_TRUE(CheckTDepMaterials(*P, false));
    ASSERT_FALSE(P->TDepActive);
    ASSERT_TRUE(P->TDepLambdaActive);
    // With interval 100, an update is due at multiples of 100 (100 and 300 but not 150), or
    // whenever ForceScreenUpdate is set, as at iteration 7.
    P->Opt.O_TDepInterval = 100;
    struct Due {
        int iter;
        bool force, due;
    };
    for (const Due& d : {Due{100, false, true}, Due{150, false, false}, Due{300, false, true}, Due{7, true, true}}) {
        P->IterCount = d.iter;
        P->ForceScreenUpdate = d.force;
        EXPECT_EQ(TDepUpdateDue(*P), d.due) << d.iter;
    }

    auto Q = TDepWall("TDEP_CONST", "plain", true);
    ASSERT_TRUE(CheckTDepMaterials(*Q, false));
    Q->IterCount = 100;
    // A material that is constant in both properties is never due on the interval, only when
    // forced.
    EXPECT_FALSE(TDepUpdateDue(*Q));
    Q->ForceScreenUpdate = true;
    EXPECT_TRUE(TDepUpdateDue(*Q));

    // −5 °C: λ halfway between 2 (−10 °C) and 1 (0 °C); capacity 2 MJ/(m³·K) on cells of
    // 0.02 × 0.05 m. The constant material takes its table values 0.8 and 1.5 MJ/(m³·K).
    P->CellTemp.fill(-5.0);
    UpdateTDepProperties(*P);
    EXPECT_FLOAT_EQ(P->CellLambdaX(2, 1), 1.5f);
    EXPECT_FLOAT_EQ(P->CellLambdaY(2, 1), 1.5f);
    // The stored inverse capacity is 1/(C·dx·dy), with dx = 0.1/5 and dy = 0.1/2.
    EXPECT_FLOAT_EQ(P->CellInvCap(2, 1), static_cast<float>(1 / (2e6 * 0.02 * 0.05)));
    EXPECT_FLOAT_EQ(P->CellLambdaX(8, 2), 0.8f);
    EXPECT_FLOAT_EQ(P->CellInvCap(8, 2), static_cast<float>(1 / (1.5e6 * 0.02 * 0.05)));
    // runmax and runmin hold temperature, λ and capacity in MJ/(m³·K) at the extremes seen. They
    // accumulate across updates rather than reset.
    const TDepMatRec& m = P->TDepMats[4];
    EXPECT_FLOAT_EQ(m.runmax[0], -5);
    EXPECT_FLOAT_EQ(m.runmax[1], 1.5f);
    EXPECT_NEAR(m.runmax[2], 2.0, 1e-6);
    EXPECT_FLOAT_EQ(m.runmin[0], -5);
    // A single cell at 10 °C moves the maximum to 10 °C with its λ 0.5, while the minimum stays at
    // −5 °C.
    P->CellTemp(3, 2) = 10;
    UpdateTDepProperties(*P);
    EXPECT_FLOAT_EQ(m.runmax[0], 10);
    EXPECT_FLOAT_EQ(m.runmax[1], 0.5f);
    EXPECT_FLOAT_EQ(m.runmin[0], -5);
}

TEST(TDepUpdate, ZeroConductivityIsStoredAsOneThousandth) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = TDepWall("TDEP_ZEROLAMBDA", "plain", true);
    ASSERT_TRUE(CheckTDepMaterials(*P, false));
    P->CellTemp.fill(20.0);
    UpdateTDepProperties(*P);
    // The material's λ of zero is stored as 0.001 in the cell.
    EXPECT_FLOAT_EQ(P->CellLambdaX(1, 1), 0.001f);
}

// A layer of freezing soil (tf −0.5 °C, L 1e8 J/m³, Cf 2, Cu 3 MJ/(m³·K)) of 0.1 × 0.1 m at
// +5 °C between two sides at −10 °C. Energy balance: the enthalpy lost equals the heat that
// left through the boundaries at every moment; at the end the soil is at −10 °C and has
// given off H(5) − H(−10) = 5·3e6 + 1e8 + 9.5·2e6 = 1.34e8 J/m³, latent heat included.
TEST(TDepTransient, FreezingReleasesItsLatentHeat) {
    ScriptedHost h;
    ScopedHost scope(h);
    // A single layer 0.1 m wide in 10 cells and one cell high, with both sides at −10 °C through a
    // small surface resistance of 0.01.
    auto P = MakeWall({{0.1, 1.0f, 3.0f, 10}}, 0.1, 1, -10.0, 0.01f, -10.0, 0.01f);
    P->ThermProps[2].name = "TDEP_SOIL";
    P->Opt.CBTempDep = true;
    ASSERT_TRUE(LoadTDepAreas(*P, kTDepData + "/good", true));
    P->DefaultInitTemp = 5;
    P->TransientRun = true;
    P->SimTime = 2e5;
    P->CondValid = false;
    PrepareCalculation(*P);
    ASSERT_FALSE(P->InputError);
    ASSERT_TRUE(P->TDepCellsPresent);
    ASSERT_TRUE(P->TDepActive);
    // Unfrozen enthalpy is T·Cu, so 5·3e6 in each cell.
    for (int i = 1; i <= 10; ++i) ASSERT_DOUBLE_EQ(P->CellEnthalpy(i, 1), 5 * 3e6);

    const double cellArea = 0.01 * 0.1;
    auto enthalpyChange = [&] {
        double sum = 0;
        for (int i = 1; i <= 10; ++i) sum += (P->CellEnthalpy(i, 1) - 5 * 3e6) * cellArea;
        return sum;
    };
    auto boundaryHeat = [&] {
        double sum = 0;
        for (int k = 1; k <= 4; ++k) sum += P->bound[k].heat;
        return sum;
    };

    P->TimeStep = P->StableTimeStep;
    // Forcing makes the first pass refresh the properties. After a refresh the conductances, time
    // constants, step and sweep cache are rebuilt in that order, since each depends on the one
    // before it.
    P->ForceScreenUpdate = true;
    bool midChecked = false, plateauSeen = false;
    while (P->CurTime < P->SimTime) {
        if (TDepUpdateDue(*P)) {
            UpdateTDepProperties(*P);
            CalcCond(*P);
            CalcTimeConstants(*P);
            P->TimeStep = P->StableTimeStep;
            P->Sweep.valid = false;
            P->ForceScreenUpdate = false;
        }
        TransientTimeStep(*P);
        const double tMid = P->CellTemp(5, 1);
        // The middle cell has to be seen inside the freezing interval at some step, which proves
        // the latent plateau is crossed.
        if (tMid < 0 && tMid > -0.5) plateauSeen = true;
        // The balance is checked once mid-run, at the first step past 3000 s, while the soil is
        // still freezing.
        if (!midChecked && P->CurTime > 3000) {
            midChecked = true;
            const double stored = enthalpyChange(), out = boundaryHeat();
            EXPECT_LT(stored, 0);
            EXPECT_NEAR(stored, out, 1e-5 * std::fabs(out));
        }
    }
    EXPECT_TRUE(midChecked);
    EXPECT_TRUE(plateauSeen);
    // Per metre: −(1.5e7 + 1e8 + 1.9e7) J/m³ × 0.01 m² = −1.34e6 J/m.
    const double expected = -(5 * 3e6 + 1e8 + 9.5 * 2e6) * 0.1 * 0.1;
    EXPECT_NEAR(enthalpyChange(), boundaryHeat(), 1e-5 * std::fabs(expected));
    EXPECT_NEAR(boundaryHeat(), expected, 1e-4 * std::fabs(expected));
    for (int i = 1; i <= 10; ++i) EXPECT_NEAR(P->CellTemp(i, 1), -10, 1e-3);
}

TEST(TDepSnow, SnowFile) {
    ScriptedHost h;
    ScopedHost scope(h);
    auto P = std::make_unique<Problem>();
    P->Opt.CBSnow1 = true;
    ASSERT_TRUE(LoadSnowFile(*P, kSnowData + "/good"));
    EXPECT_FLOAT_EQ(P->SnowLambda, 0.12f);
    const float depths[] = {10, 12, 14, 16, 18, 20, 22, 24, 20, 15, 10, 5, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8};
    for (int k = 0; k < 24; ++k) EXPECT_EQ(P->SnowDepths[static_cast<std::size_t>(k)], depths[k]) << k;
    // Index 24 repeats the first depth, 10 cm.
    EXPECT_EQ(P->SnowDepths[24], 10.0f);
    EXPECT_TRUE(P->Opt.CBSnow1);
    ASSERT_EQ(h.infos.size(), 1u);
    EXPECT_EQ(h.infos[0], "File read: Snow.txt");

    struct Bad {
        const char* folder;
        std::string message;
    };
    const auto format = [](int k) {
        return "Snow.txt is not good! Error on value " + std::to_string(k) +
               "\r\nFormat should be:\r\nlambda\r\n24 values for snow depth in cm";
    };
    const Bad bad[] = {
        {"word", format(7)},
        {"short", format(21)},
        {"zerolambda", format(0)},
        // Not there: the message says where it was looked for.
        {"", "Cannot find file: " + (std::filesystem::path(kSnowData) / "Snow.txt").lexically_normal().string()},
    };
    for (const Bad& b : bad) {
        h.infos.clear();
        P->Opt.CBSnow1 = true;
        EXPECT_FALSE(LoadSnowFile(*P, kSnowData + "/" + b.folder)) << b.folder;
        // Any failure switches the snow option off.
        EXPECT_FALSE(P->Opt.CBSnow1) << b.folder;
        ASSERT_EQ(h.infos.size(), 1u) << b.folder;
        EXPECT_EQ(h.infos[0], b.message) << b.folder;
        // The previous values stay.
        EXPECT_FLOAT_EQ(P->SnowLambda, 0.12f) << b.folder;
        EXPECT_EQ(P->SnowDepths[6], 22.0f) << b.folder;
    }
}
