// The manual line T0 of the curve window: an end point typed beyond the fields' range of 0 to
// 100000 m is refused with a message that names the field, the window stays open with the
// focus on that field, and the line keeps its ends until the field holds a coordinate.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <string>

#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/ChartEditing.h"
#include "fixtures/QtTestApplication.h"
#include "results/ui/CurveWindow.h"

using namespace nodra;
using namespace nodra::testing;

TEST(CurveCoordinateFields, EndPointsBeyondTheRangeAreRefusedByName) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    P.Opt.vx1 = 1, P.Opt.vy1 = 2, P.Opt.vx2 = 3, P.Opt.vy2 = 4;
    CurveWindow w(P);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    MenuItem(w, "Manual coordinates (Line T0)")->trigger();
    ASSERT_EQ(P.TempLineNo, 0);
    auto* redraw = Child<QToolButton>(&w, QStringLiteral("SpeedButton1"));

    struct Case {
        const char* field;
        const char* typed;
        const char* message;  // empty: taken as the line's end
        float taken;          // the end point afterwards, m
    };
    const Case cases[] = {
        {"vx1", "200000", "x1: \"200000\" is not a coordinate; it must be between 0 and 100000 m.", 1},
        {"vy1", "100000.5", "y1: \"100000.5\" is not a coordinate; it must be between 0 and 100000 m.", 2},
        {"vx2", "", "x2: \"\" is not a coordinate; it must be between 0 and 100000 m.", 3},
        {"vy2", "999999", "y2: \"999999\" is not a coordinate; it must be between 0 and 100000 m.", 4},
        // The limits themselves are coordinates.
        {"vx2", "100000", "", 100000},
        {"vy1", "0", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.typed + "\"");
        // Every field holds its own end point again.
        w.loadFields();
        redraw->click();
        ASSERT_TRUE(h.infos.empty()) << h.infos.front();
        auto* field = Child<QLineEdit>(&w, QString::fromLatin1(c.field));
        // Typed as a person does: the old entry selected and deleted, then the new one.
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        ASSERT_EQ(field->text(), QString::fromLatin1(c.typed));
        redraw->click();

        const float ends[] = {w.line().x1, w.line().y1, w.line().x2, w.line().y2};
        const std::string names[] = {"vx1", "vy1", "vx2", "vy2"};
        const float stored[] = {P.Opt.vx1, P.Opt.vy1, P.Opt.vx2, P.Opt.vy2};
        for (int k = 0; k < 4; ++k)
            if (names[k] == c.field) {
                EXPECT_EQ(ends[k], c.taken);
                EXPECT_EQ(stored[k], c.taken);
            }
        EXPECT_TRUE(w.isVisible());
        if (*c.message) {
            ASSERT_EQ(h.infos.size(), 1u);
            EXPECT_EQ(h.infos[0], c.message);
            EXPECT_EQ(w.focusWidget(), field);
            EXPECT_EQ(field->selectedText(), field->text());
            // Stepping to another line is refused the same way while the field is wrong.
            h.infos.clear();
            w.lineSpin()->setValue(1);
            EXPECT_EQ(P.TempLineNo, 0);
            EXPECT_EQ(w.lineSpin()->value(), 0);
            ASSERT_EQ(h.infos.size(), 1u);
            EXPECT_EQ(h.infos[0], c.message);
        } else {
            EXPECT_TRUE(h.infos.empty()) << h.infos.front();
        }
        h.infos.clear();
        // Back to the ends the case started from.
        P.Opt.vx1 = 1, P.Opt.vy1 = 2, P.Opt.vx2 = 3, P.Opt.vy2 = 4;
    }
}
