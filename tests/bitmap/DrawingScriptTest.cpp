// Drawing scripts: numbers, figures in a material's colour, comments, point lists, the
// point limit, figures cut off at the picture's edges, and numbers beyond pixel coordinates
// refused with the line named.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "bitmap/BitmapColor.h"
#include "bitmap/DrawingScript.h"
#include "core/LangMenuText.h"

namespace nodra {
namespace {

QRect BoxOf(const QImage& img, QRgb c) {
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == c) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}
int Count(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == c;
    return n;
}

struct Rig {
    MaterialList list;
    QImage img{200, 120, QImage::Format_RGB32};
    std::vector<int> added;
    std::vector<std::string> logs, messages;
    ScriptEnvironment env;
    Rig(QRgb background = kWhiteRgb) {
        img.fill(background);
        TRec concrete;
        concrete.MatName = "concrete";
        concrete.MyColor = 0x3366CC;  // R 204, G 102, B 51
        list.Add(concrete);
        TRec steel;
        steel.MatName = "Steel";
        steel.MyColor = 0x00AA00;
        list.Add(steel);
        env.list = &list;
        env.addMaterial = [this](int i) { added.push_back(i); };
        env.log = [this](const std::string& s) { logs.push_back(s); };
        env.message = [this](const std::string& s) { messages.push_back(s); };
    }
    ScriptRunResult run(const std::string& text) { return RunDrawingScript(text, img, env); }
    QRgb colorOf(const char* name) const { return RgbFromColorValue(list.at(list.IndexOf(name)).MyColor); }
};

TEST(DrawingScript, ReadScriptNumber) {
    const struct {
        const char* line;
        bool ok;
        float value;
        const char* rest;
    } cases[] = {
        {"12", true, 12, ""},
        {"  -3.5 20 Steel", true, -3.5f, " 20 Steel"},
        {"1.5E2 x", true, 150, " x"},
        {"+.5", true, 0.5f, ""},
        {"5.", true, 5, ""},
        {"abc 5", false, 99, " 5"},  // consumed all the same
        {"1,5 2", false, 99, " 2"},  // a comma is no decimal point
        {"", false, 99, ""},
        {"1e", false, 99, ""},
        {"1\t2", false, 99, ""},     // a tab does not separate
        {"1e50", true, INFINITY, ""},
    };
    for (const auto& c : cases) {
        float v = 99;
        std::string line = c.line;
        EXPECT_EQ(ReadScriptNumber(v, line), c.ok) << c.line;
        EXPECT_EQ(v, c.value) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }
}

// R 10 20 110 70 Concrete, with "concrete" in the list: a 100 × 50 rectangle over pixels
// 10 … 109 by 20 … 69, edge and inside in the material's colour, the material entered.
TEST(DrawingScript, RectangleInAMaterialsColour) {
    Rig rig;
    const ScriptRunResult r = rig.run("R 10 20 110 70 Concrete\n");
    const QRgb c = rig.colorOf("concrete");
    EXPECT_EQ(BoxOf(rig.img, c), QRect(10, 20, 100, 50));
    EXPECT_EQ(Count(rig.img, c), 100 * 50);
    EXPECT_EQ(rig.added, std::vector<int>{rig.list.IndexOf("concrete")});
    EXPECT_EQ(r.currentMaterialColor, 0x3366CC);
    EXPECT_TRUE(rig.logs.empty());
}

// A script file names its materials in the letters it is written in: a Windows-1252 file's
// "Wärme" and a UTF-8 file's "Стена" (after a byte-order mark or without) are the materials
// of the list, drawn in their colours.
TEST(DrawingScript, NamesInAFilesLettersAreTheListsMaterials) {
    const std::string warm = "W\xC3\xA4rme", wall = "\xD0\xA1\xD1\x82\xD0\xB5\xD0\xBD\xD0\xB0";
    const struct {
        const char* what;
        std::string bytes;
        std::string name;
    } cases[] = {
        {"Windows-1252", "R 10 20 110 70 W\xE4rme\r\n", warm},
        {"UTF-8 after a mark", "\xEF\xBB\xBFR 10 20 110 70 " + wall + "\r\n", wall},
        {"UTF-8", "! \xD0\xA1\r\nR 10 20 110 70 " + wall + "\r\n", wall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        for (const std::string& name : {warm, wall}) {
            TRec r;
            r.MatName = name;
            r.MyColor = name == warm ? 0x0000C0 : 0xC00000;
            rig.list.Add(r);
        }
        rig.run(DrawingScriptText(c.bytes));
        EXPECT_EQ(Count(rig.img, rig.colorOf(c.name.c_str())), 100 * 50);
        EXPECT_TRUE(rig.logs.empty()) << rig.logs.front();
    }
}

TEST(DrawingScript, LowerCaseLetterWithoutNameDrawsBlackEdgeWhiteInside) {
    Rig rig(qRgb(200, 200, 200));
    const ScriptRunResult r = rig.run("r10 20 110 70\n");
    EXPECT_EQ(BoxOf(rig.img, kBlackRgb), QRect(10, 20, 100, 50));
    EXPECT_EQ(Count(rig.img, kBlackRgb), 2 * 100 + 2 * 48);
    EXPECT_EQ(BoxOf(rig.img, kWhiteRgb), QRect(11, 21, 98, 48));
    EXPECT_EQ(Count(rig.img, kWhiteRgb), 98 * 48);
    EXPECT_EQ(r.currentMaterialColor, 0);
    EXPECT_TRUE(rig.added.empty());
}

TEST(DrawingScript, PolylineNamesAndComments) {
    {
        Rig rig;
        rig.run("L 0 0 50 50 100 0 Steel ! the remark\n");
        const QRgb steel = rig.colorOf("Steel");
        EXPECT_EQ(rig.img.pixel(0, 0), steel);
        EXPECT_EQ(rig.img.pixel(25, 25), steel);
        EXPECT_EQ(rig.img.pixel(75, 25), steel);
        EXPECT_EQ(BoxOf(rig.img, steel), QRect(QPoint(0, 0), QPoint(100, 50)));
        EXPECT_TRUE(rig.logs.empty());
    }
    {
        // Two points; "100 Steel" is the name looked up, not found: black pen, a log line.
        Rig rig;
        const ScriptRunResult r = rig.run("L 0 0 50 50 100 Steel\n");
        EXPECT_EQ(rig.logs, std::vector<std::string>{LangMenuText(403) + ": 100 Steel!"});
        EXPECT_EQ(BoxOf(rig.img, kBlackRgb), QRect(QPoint(0, 0), QPoint(50, 50)));
        EXPECT_EQ(r.currentMaterialColor, 255);  // pure red after a name not found
    }
}

TEST(DrawingScript, MalformedLinesDrawNothing) {
    for (const char* text : {"E 10 10 50\n", "Q 1 2 3 4\n", "R 10 x 50 50\n", "! R 10 10 50 50\n", "\n\n",
                             "N 0 0 10 10 20 20\n" /* 3 points: not 1 + 3k */}) {
        Rig rig;
        const ScriptRunResult r = rig.run(text);
        EXPECT_EQ(Count(rig.img, kWhiteRgb), 200 * 120) << text;
        EXPECT_TRUE(rig.logs.empty() && rig.messages.empty() && r.refused.empty()) << text;
    }
}

TEST(DrawingScript, PixelRoundsHalvesToEven) {
    Rig rig;
    rig.run("X 2.5 3.5\n");
    EXPECT_EQ(BoxOf(rig.img, kBlackRgb), QRect(2, 4, 1, 1));
}

TEST(DrawingScript, FillsUpToBlackOrToTheMaterialsColour) {
    Rig rig;
    // A black frame; Y fills its inside with concrete, not beyond.
    rig.run("R 10 10 60 40\nY 30 20 concrete\n");
    EXPECT_EQ(Count(rig.img, rig.colorOf("concrete")), 48 * 28);
    // Z spreads over everything not of its own colour: the frame's black and the concrete too.
    rig.run("Z 100 100 Steel\n");
    EXPECT_EQ(Count(rig.img, rig.colorOf("Steel")), 200 * 120);
}

TEST(DrawingScript, ThousandPointsDrawTheNextOneStops) {
    auto points = [](int n) {
        std::string s = "L";
        for (int i = 0; i < n; ++i) {
            s += ' ';
            s += std::to_string(i % 2 ? 150 : 10);
            s += ' ';
            s += std::to_string(10 + i % 100);
        }
        return s + "\n";
    };
    Rig ok;
    EXPECT_FALSE(ok.run(points(1000)).stoppedAtMaxPoints);
    EXPECT_GT(Count(ok.img, kBlackRgb), 0);
    Rig stop;
    const ScriptRunResult r = stop.run("R 0 0 5 5\n" + points(1001) + "R 20 20 30 30\n");
    EXPECT_TRUE(r.stoppedAtMaxPoints);
    EXPECT_EQ(stop.messages, std::vector<std::string>{"Max points is 1000"});
    // The first line stays drawn; nothing after the long one.
    EXPECT_EQ(BoxOf(stop.img, kBlackRgb), QRect(0, 0, 5, 5));
}

// A figure that reaches past the picture is drawn cut off at its edges. The counts are the
// visible parts worked out by hand on the 200 × 120 picture.
TEST(DrawingScript, FiguresAcrossTheEdgeAreDrawnCutOff) {
    const struct {
        const char* script;
        const char* material;  // nullptr: count the black pen
        int pixels;
    } cases[] = {
        // x −10 … 49 and y 20 … 69: 50 × 50 on the picture.
        {"R -10 20 50 70 Steel", "Steel", 50 * 50},
        // x 150 … 199 and y 0 … 39.
        {"R 150 -30 260 40 Steel", "Steel", 50 * 40},
        {"R -5 -5 300 300 Steel", "Steel", 200 * 120},
        {"R 300 10 400 50 Steel", "Steel", 0},
        // The widest coordinates there are: all 200 columns of rows 10 … 19.
        {"R -2147483648 10 2147483520 20 Steel", "Steel", 200 * 10},
        // Black edge: top and bottom rows x 0 … 49, right column x = 49 between them; the
        // left column lies off the picture.
        {"R -10 20 50 70", nullptr, 50 + 50 + 48},
        {"L 10 10 300 10", nullptr, 190},
        {"L -50 100 250 100 Steel", "Steel", 200},
        // Only the upper-left corner point of the third segment is on the picture.
        {"L -50 0 -10 0 -10 -30 0 0", nullptr, 1},
        // A pixel or a fill's start off the picture: nothing, and not refused either.
        {"X -5 7 Steel\nX 200 0 Steel\nX 0 120 Steel", "Steel", 0},
        {"Y 500 500 Steel\nZ -1 -1 Steel", "Steel", 0},
        // The picture lies deep inside an ellipse as large as coordinates go.
        {"E -2000000000 -2000000000 2000000000 2000000000 Steel", "Steel", 200 * 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Rig rig;
        const ScriptRunResult r = rig.run(c.script);
        EXPECT_TRUE(r.refused.empty()) << r.refused.front();
        EXPECT_EQ(Count(rig.img, c.material ? rig.colorOf(c.material) : kBlackRgb), c.pixels);
        // Nothing but the background and the figure's own colour.
        const QRgb pen = c.material ? rig.colorOf(c.material) : kBlackRgb;
        EXPECT_EQ(Count(rig.img, pen) + Count(rig.img, kWhiteRgb), 200 * 120);
    }
}

// Ellipses, pies, arcs, polygons, lines and curves cut by the edges: every pixel of the
// picture is what the whole figure, drawn shifted into the middle of a large picture where no
// edge touches it, has at that place.
TEST(DrawingScript, CutFiguresMatchTheWholeFigureOnALargerPicture) {
    struct Case {
        char letter;
        std::vector<int> numbers;
        const char* name;
    };
    const Case cases[] = {
        {'E', {-40, -30, 80, 70}, "Steel"},
        {'E', {150, 60, 261, 151}, "concrete"},
        {'E', {-40, -30, 80, 70}, ""},
        {'E', {-300, 10, 500, 110}, "Steel"},
        // Pies and arcs whose ray points lie far off the picture: only their directions count.
        {'P', {120, -50, 260, 90, 500, 20, 140, -390}, "Steel"},
        {'P', {-60, 20, 100, 180, 380, 100, -300, -200}, ""},
        {'A', {-60, 20, 100, 180, 380, 100, -300, -200}, ""},
        {'A', {100, -80, 300, 100, 150, 200, 590, -380}, "Steel"},
        {'M', {-20, -20, 250, 60, 100, 200}, "Steel"},
        {'M', {-20, -20, 250, 60, 100, 200}, ""},
        {'L', {-100, -50, 300, 170, 50, 300}, ""},
        {'N', {-50, 50, 100, -100, 150, 250, 300, 60}, ""},
    };
    constexpr int kShift = 400, kLarge = 1000;
    auto script = [](const Case& c, int shift) {
        std::string line(1, c.letter);
        for (const int v : c.numbers) {
            line += ' ';
            line += std::to_string(v + shift);
        }
        return line + " " + c.name + "\n";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(script(c, 0));
        Rig cut;
        const ScriptRunResult r = cut.run(script(c, 0));
        EXPECT_TRUE(r.refused.empty());
        Rig whole;
        whole.img = QImage(kLarge, kLarge, QImage::Format_RGB32);
        whole.img.fill(kWhiteRgb);
        whole.run(script(c, kShift));
        // The whole figure stays clear of the large picture's edges.
        const QRect drawn = BoxOf(whole.img, kBlackRgb).united(BoxOf(whole.img, whole.colorOf("Steel")))
                                .united(BoxOf(whole.img, whole.colorOf("concrete")));
        ASSERT_TRUE(QRect(1, 1, kLarge - 2, kLarge - 2).contains(drawn)) << "box " << drawn.x() << "," << drawn.y();
        const QImage crop = whole.img.copy(kShift, kShift, cut.img.width(), cut.img.height());
        int differ = 0;
        for (int y = 0; y < crop.height(); ++y)
            for (int x = 0; x < crop.width(); ++x) differ += crop.pixel(x, y) != cut.img.pixel(x, y);
        EXPECT_EQ(differ, 0);
        EXPECT_GT(Count(cut.img, kWhiteRgb), 0);
        EXPECT_LT(Count(cut.img, kWhiteRgb), 200 * 120);
    }
}

// Only a number that no 32-bit pixel coordinate holds refuses its line, named as typed; a
// token that is no number (as "nan") makes the line malformed and skipped without a word.
TEST(DrawingScript, NumbersBeyondPixelCoordinatesAreRefusedNamingTheLine) {
    Rig rig;
    const ScriptRunResult r = rig.run(
        "! wall\nR 0 0 200 120\nR 10 20 99999999999 70 Steel\nR 10 10 20 20\nX -5 3\nE 0 0 1e300 4\n"
        "L 0 0 10 10 20 -3e9 Steel\nR 0 0 nan 5 Steel\nP 0 0 50 50 2147483648 0 0 5\n");
    const std::vector<std::string> refused = {
        "Line 3: x = 99999999999 lies beyond the range of pixel coordinates (-2147483648..2147483647).",
        "Line 6: x = 1e300 lies beyond the range of pixel coordinates (-2147483648..2147483647).",
        "Line 7: y = -3e9 lies beyond the range of pixel coordinates (-2147483648..2147483647).",
        "Line 9: x = 2147483648 lies beyond the range of pixel coordinates (-2147483648..2147483647)."};
    EXPECT_EQ(r.refused, refused);
    // Nothing in Steel; the two good rectangles (the first at the picture's edges) and the
    // pixel off the picture count as drawn.
    EXPECT_EQ(Count(rig.img, rig.colorOf("Steel")), 0);
    EXPECT_EQ(rig.img.pixel(10, 10), kBlackRgb);
    EXPECT_EQ(rig.img.pixel(199, 119), kBlackRgb);
    EXPECT_EQ(r.drawnLines, 3);
    EXPECT_TRUE(rig.logs.empty());
}

TEST(DrawingScript, EllipseArcPieAndBezierStayInTheirBoxes) {
    Rig rig;
    rig.run("E 10 10 50 30 Steel\n");
    EXPECT_EQ(BoxOf(rig.img, rig.colorOf("Steel")), QRect(10, 10, 40, 20));
    Rig arc;
    // The upper half: from the ray to the right round to the ray to the left.
    arc.run("A 10 10 51 51 60 30 0 30\n");
    const QRect a = BoxOf(arc.img, kBlackRgb);
    EXPECT_EQ(a.top(), 10);
    EXPECT_LE(a.bottom(), 31);
    Rig pie;
    pie.run("P 10 10 51 51 60 30 0 30 concrete\n");
    EXPECT_GT(Count(pie.img, pie.colorOf("concrete")), 400);
    EXPECT_LE(BoxOf(pie.img, pie.colorOf("concrete")).bottom(), 31);
    Rig bez;
    bez.run("N 0 50 30 0 70 0 100 50\n");
    EXPECT_EQ(bez.img.pixel(0, 50), kBlackRgb);
    EXPECT_EQ(BoxOf(bez.img, kBlackRgb).left(), 0);
    EXPECT_GE(BoxOf(bez.img, kBlackRgb).top(), 10);
}

}  // namespace
}  // namespace nodra
