#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/LangMenuText.h"

using namespace nodra;

namespace {

struct Entry {
    int index;
    const char* text;
};

// Texts as the program quotes them where it uses them.
const Entry kQuoted[] = {
    {0, "File"},
    {2, "Open..."},
    {4, "Save As..."},
    {5, "Project notes"},
    {10, "Pre-processor"},
    {24, "Function 1"},
    {30, "Temperature dependecy, snow, cold spell"},
    {56, "Info log"},
    {61, "Language"},
    {62, "Load desktop file \"NODRA.DES\" at start-up"},
    {67, "About"},
    {68, "Check for updates"},
    {72, "Select"},
    {118, "Update OK"},
    {119, "CLICK TO UPDATE"},
    {128, "Close"},
    {129, "Use (max N) cells for max (Lx, Ly) and apply density in all directions"},
    {149, "Number of  X mesh points:"},
    {156, "Description of boundaries looks good."},
    {168, "Default"},
    {190, "Gas heat capacity "},
    {196, "Emissivity at left  side"},
    {202, "Hole with air - radiation and ventilation"},
    {253, "Iteration"},
    {255, "Solving"},
    {268, "Heat flows using:     L2D     L2D(*)"},
    {273, "Calculate L2D is checked. The default boundary condition (BC[1]) must be adiabatic (q=0)!"},
    {277, "Steady-state calculation"},
    {278, "Stop calculation"},
    {279, "Calculation finished"},
    {281, "Do you want to stop batch job?"},
    {283, "Error"},
    {284, "Difference"},
    {285, "Iterations and simulation time"},
    {294, "Transient calculation"},
    {296, "Last simulation was steady-state.  Do you want to start transient now?"},
    {297, "Warning"},
    {298, "Error"},
    {301, "&Yes"},
    {306, "No help available"},
    {312, "N&o to All"},
    {313, "Yes to &All"},
    {339, "Time should be greater than previous step time"},
    {352, "Error reading file"},
    {354, "Bitmap editor"},
    {409, "No materials could be identified! Please assign materials in bitmap editor (try to "
          "scan the materials), or delete bitmap rectangle in pre-processor."},
    {432, "Frame cav. Iterations"},
    {447, "If you are using polygons, try to check the \"Trim\"-box"},
    {461, "max 5 rows"},
    {502, "Temperature dependent material is used but not yet defined"},
    {503, "Please reload file that defines the material"},
    {504, "No temperature dependent material is used"},
    {505, "Please uncheck: Use temperature dependency"},
    {506, "Constant capacity (no enthalpy calculation)"},
    {507, "Lambda is constant"},
    {508, "Both C and Lambda are constant"},
    {509, "Cannot find file"},
    {510, "File read"},
    {521, "Current directory"},
    {624, "THERMAL BRIDGES ACCORDING TO EN ISO 10211"},
    {643, "Optimizing numerical scheme"},
    {661, "exact   calculated  error(%)"},
    {687, "Error in input data"},
    {689, "Error - boundaries no good"},
    {701, "Use <CLICK TO UPDATE> in the pre-processor to update the solver data before starting a "
          "simulation"},
    {743, "Default material fil (*.mtl)"},
    {754, "Message window"},
    {773, "Area, lower,  right,  upper, left side, total"},
    {820, "Years"},
    {848, "Scheme"},
    {851, "Using best scheme"},
    {852, "Checking schemes again"},
    {853, "Analysis started"},
    {855, "Iterated cells per second"},
    {856, "Start time must be positive"},
    {857, "Stop time must be positive"},
    {858, "Start time must be less than one year"},
    {859, "Stop time must be less than one year"},
    {860, "Stop time must be greater than start time"},
    {862, "Select the objects and press \"Ctrl-V\" or \"Ins\" to copy them at the cursor "
          "position."},
    {874, "Cad import"},
    {890, "Hide line weight"},
    {897, "Save to zip-file (for backup and email)"},
    {898, "Please save to DAT file first."},
    {899, "Simulation will take a little longer using this criterion."},
};

// Every test starts from the English texts, whatever a test before it set.
class LangMenuTextTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLangMenuText(); }
    void TearDown() override { ResetLangMenuText(); }
};

}  // namespace

TEST_F(LangMenuTextTest, EnglishDefaultsAreTheQuotedTexts) {
    for (const Entry& e : kQuoted) EXPECT_EQ(LangMenuText(e.index), e.text) << "entry " << e.index;
}

TEST_F(LangMenuTextTest, ComposedCaptionsReadAsTheWindowsShowThem) {
    EXPECT_EQ(LangMenuText(56) + " (F12)", "Info log (F12)");
    EXPECT_EQ("<" + LangMenuText(118) + ">", "<Update OK>");
    EXPECT_EQ("<" + LangMenuText(119) + ">", "<CLICK TO UPDATE>");
    EXPECT_EQ(LangMenuText(67) + " " + "NODRA_v9", "About NODRA_v9");
}

TEST_F(LangMenuTextTest, EveryIndexIsAddressableAndSpareEntriesAreEmpty) {
    EXPECT_EQ(kLangMenuTextFirst, 0);
    EXPECT_EQ(kLangMenuTextLast, 919);
    int filled = 0;
    for (int i = kLangMenuTextFirst; i <= kLangMenuTextLast; ++i) {
        const std::string& text = LangMenuText(i);
        // A language file gives one entry per line, so no entry may span lines.
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << "entry " << i;
        if (!text.empty()) ++filled;
        if (i > kLangMenuTextLastDefault) {
            EXPECT_TRUE(text.empty()) << "entry " << i;
        }
    }
    EXPECT_GT(filled, 0);
}

TEST_F(LangMenuTextTest, OutOfRangeIsEmptyAndSetIgnoresIt) {
    const int outside[] = {-1, kLangMenuTextSize, 1000, INT_MIN, INT_MAX};
    for (int i : outside) {
        SetLangMenuText(i, "x");
        EXPECT_TRUE(LangMenuText(i).empty()) << i;
    }
    EXPECT_EQ(LangMenuText(0), "File");
    EXPECT_TRUE(LangMenuText(919).empty());
}

TEST_F(LangMenuTextTest, SetReplacesOneEntryAndResetRestoresEnglish) {
    const std::string& language = LangMenuText(61);
    const struct {
        int index;
        const char* text;
    } translated[] = {
        {0, "Arkiv"},
        {61, "Spr\xC3\xA5k"},  // UTF-8 in memory
        {283, "Fel"},
        {300, "Bekr\xC3\xA4" "fta"},
        {18, "filled in by a language file"},  // no English default
        {919, "spare entry"},
    };
    for (const auto& t : translated) SetLangMenuText(t.index, t.text);
    for (const auto& t : translated) EXPECT_EQ(LangMenuText(t.index), t.text) << t.index;
    // The neighbours keep their texts.
    EXPECT_EQ(LangMenuText(1), "New");
    EXPECT_EQ(LangMenuText(284), "Difference");
    // A reference taken before the change shows the new text.
    EXPECT_EQ(&language, &LangMenuText(61));
    EXPECT_EQ(language, "Spr\xC3\xA5k");

    ResetLangMenuText();
    EXPECT_EQ(LangMenuText(0), "File");
    EXPECT_EQ(language, "Language");
    EXPECT_EQ(LangMenuText(283), "Error");
    EXPECT_EQ(LangMenuText(300), "Confirm");
    EXPECT_TRUE(LangMenuText(18).empty());
    EXPECT_TRUE(LangMenuText(919).empty());
}
