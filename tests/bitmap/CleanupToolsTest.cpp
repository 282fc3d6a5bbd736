// The clean-up tools on small pictures drawn as letters.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "bitmap/BitmapColor.h"
#include "bitmap/BitmapMaterials.h"
#include "bitmap/CleanupTools.h"

using namespace nodra;

namespace {

int32_t ValueOf(char c) {
    switch (c) {
        case 'k': return 0;
        case 'r': return 255;
        case 'b': return 16711680;
        case 'g': return 65280;
        case 's': return kMyScaleColor;
        case 'q': return 250 + 256 * 5;  // within 15 of red per channel
        default: return 16777215;
    }
}

QImage Pic(const std::vector<std::string>& rows) {
    QImage img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, RgbFromColorValue(ValueOf(rows[static_cast<size_t>(y)][static_cast<size_t>(x)])));
    return img;
}

std::vector<std::string> Rows(const QImage& img) {
    std::vector<std::string> out;
    for (int y = 0; y < img.height(); ++y) {
        std::string r;
        for (int x = 0; x < img.width(); ++x) {
            char c = '?';
            for (char k : std::string("krbgsqw"))
                if (ColorValueFromRgb(img.pixel(x, y)) == ValueOf(k)) c = k;
            r += c;
        }
        out.push_back(r);
    }
    return out;
}

using Rowset = std::vector<std::string>;

}  // namespace

TEST(CleanupTools, CleanIt) {
    struct Case {
        const char* what;
        Rowset in, out;
    };
    const std::vector<Case> cases = {
        {"stray pixel", {"wwww", "wkww", "wwww", "wwww"}, {"wwww", "wwww", "wwww", "wwww"}},
        {"hole between four reds", {"wrww", "rwrw", "wrww", "wwww"}, {"wrww", "rrrw", "wrww", "wwww"}},
        {"hole takes the colour of R", {"wbww", "rwgw", "wbww", "wwww"}, {"wbww", "rggw", "wbww", "wwww"}},
        {"edges never change", {"kwwk", "wwww", "wwww", "kwwk"}, {"kwwk", "wwww", "wwww", "kwwk"}},
    };
    for (const Case& c : cases) {
        QImage img = Pic(c.in);
        CleanIt(img);
        EXPECT_EQ(Rows(img), c.out) << c.what;
    }
}

TEST(CleanupTools, FixItClosesGaps) {
    struct Case {
        const char* what;
        Rowset in, out;
    };
    const std::vector<Case> cases = {
        {"horizontal gap (pass 1a)", {"wwwww", "kkwkk", "wwwww"}, {"wwwww", "kkkkk", "wwwww"}},
        {"vertical gap (pass 1b)", {"wkw", "wkw", "www", "wkw", "wkw"}, {"wkw", "wkw", "wkw", "wkw", "wkw"}},
        {"diagonal gap (pass 2)", {"kwwww", "wkwww", "wwwww", "wwwkw", "wwwwk"},
         {"kwwww", "wkwww", "wwkww", "wwwkw", "wwwwk"}},
        {"corner of two black lines (pass 4)", {"wwwwww", "wwwwww", "wwwkkk", "wwkwww", "wwkwww", "wwwwww"},
         {"wwwwww", "wwwwww", "wwkkkk", "wwkwww", "wwkwww", "wwwwww"}},
        {"a diagonal step closed (pass 2b)", {"wwwwww", "wwwwww", "wwwkkk", "wwwwww", "wwkwww", "wwkwww"},
         {"wwwwww", "wwwwww", "wwwkkk", "wwwkww", "wwkwww", "wwkwww"}},
    };
    for (const Case& c : cases) {
        QImage img = Pic(c.in);
        FixIt(img);
        EXPECT_EQ(Rows(img), c.out) << c.what;
    }
}

TEST(CleanupTools, OutlineToMaterial) {
    // A black line between red and blue: each line pixel takes the colour most frequent
    // around it, judged on the picture before the tool.
    QImage img = Pic({"rrkbb", "rrkbb", "rkkbb"});
    OutlineToMaterial(img, 0);
    // (2,0): R b, D k, L r, U –, DR b, DL k → b 2, r 1 → b.  (2,1): R b, D k, L r, U k, DR b,
    // UL r, UR b, DL k → b 3 → b.  (1,2): R k, L r, U r, UL r, UR k → r.  (2,2): R b, L k,
    // U k, UL r, UR b → b 2.
    EXPECT_EQ(Rows(img), (Rowset{"rrbbb", "rrbbb", "rrbbb"}));
    // A pixel with no coloured neighbour stays.
    QImage alone = Pic({"www", "wkw", "www"});
    OutlineToMaterial(alone, 0);
    EXPECT_EQ(Rows(alone), (Rowset{"www", "wkw", "www"}));
}

TEST(CleanupTools, RemapThisAndScaleMarking) {
    QImage a = Pic({"rqg", "qrw"});
    EXPECT_EQ(RemapThis(a, 255, 16711680, 0), 2);
    EXPECT_EQ(Rows(a), (Rowset{"bqg", "qbw"}));
    QImage b = Pic({"rqg", "qrw"});
    EXPECT_EQ(RemapThis(b, 255, 16711680, 10), 4);  // q differs by 5: within 15
    EXPECT_EQ(Rows(b), (Rowset{"bbg", "bbw"}));
    // A scale line across a red area turns red; at the edge the outside counts as white.
    QImage c = Pic({"rrrrr", "sssss", "rrrrr"});
    CleanScaleMarking(c, kMyScaleColor);
    EXPECT_EQ(Rows(c), (Rowset{"rrrrr", "rrrrr", "rrrrr"}));
    // Only R and D agree: the pixel takes their colour.
    QImage d = Pic({"wbw", "gsr", "wrw"});
    CleanScaleMarking(d, kMyScaleColor);
    EXPECT_EQ(Rows(d)[1], "grr");
}
