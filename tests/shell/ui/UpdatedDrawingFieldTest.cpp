// The drawn wall corner solved, then converted again by the pre-processor's Update, or its
// drawing edited: the field held belongs to the section before, and the boundary-flow window
// says so until the next run.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Problem.h"
#include "preproc/DrawingEditor.h"
#include "preproc/ui/PreprocWindow.h"
#include "results/ui/BoundaryFlowWindow.h"
#include "shell/ui/MainWindow.h"
#include "tests/shell/ui/WallCornerWindow.h"

using namespace nodra;

namespace {

using UpdatedDrawingFieldTest = nodra::testing::WallCornerWindow;

bool StartsWith(const std::vector<std::string>& lines, const std::string& head) {
    for (const std::string& l : lines)
        if (l.rfind(head, 0) == 0) return true;
    return false;
}

}  // namespace

TEST_F(UpdatedDrawingFieldTest, UpdateAfterTheRunLeavesNoThermalBridgeFiguresOfTheOldField) {
    window->files().OpenInputFile(files / "wallcorner.DAT", false);
    ASSERT_FALSE(P->DatReadError) << P->DatReadReason;
    if (!P->Opt.CalculatethermalbridgesISO1021111) action("CalculatethermalbridgesISO1021111")->trigger();
    BoundaryFlowWindow* flows = window->boundaryFlowWindow();
    // F11 shows the window afresh (a shown window it would hide).
    const auto f11 = [&] {
        if (flows->isVisible()) flows->close();
        action("Boundaryflows1")->trigger();
        EXPECT_TRUE(flows->isVisible());
        return flows->lines();
    };
    const auto solve = [&] {
        action("Startsteadystatecalculation1")->trigger();
        ASSERT_EQ(window->driver().LastRunEnd, RunEnd::Finished);
    };
    solve();
    ASSERT_TRUE(StartsWith(f11(), "  L(i)="));

    action("Preprocessor1")->trigger();
    auto* pre = window->findChild<PreprocWindow*>(QStringLiteral("PreprocForm"));
    ASSERT_NE(pre, nullptr);
    QAction* update = pre->findChild<QAction*>(QStringLiteral("export1"));
    ASSERT_NE(update, nullptr);
    P->PreprocUpdated = false;
    update->trigger();
    ASSERT_TRUE(P->PreprocUpdated) << (h.infos.empty() ? "" : h.infos.back());
    pre->close();

    const std::vector<std::string> after = f11();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "The flows below belong to a field solved before the last change of the problem.");
    EXPECT_TRUE(StartsWith(after, "No figures: the problem was changed after its field was solved."));
    EXPECT_FALSE(StartsWith(after, "  L^2D="));
    EXPECT_FALSE(StartsWith(after, "  L(i)="));

    solve();
    const std::vector<std::string> again = f11();
    EXPECT_TRUE(StartsWith(again, "  L(i)="));
    EXPECT_FALSE(StartsWith(again, "The flows below"));

    // Edits of the drawing: a dimension only measures, and the figures stay; an expansion
    // point changes what the Update converts, and the field is that of the drawing before.
    DrawingEditor& editor = pre->editor();
    editor.AddDimension(true, 0, 0, 100, 0);
    EXPECT_TRUE(StartsWith(f11(), "  L(i)="));
    editor.AddExpansionPoint(50, 50);
    const std::vector<std::string> edited = f11();
    ASSERT_FALSE(edited.empty());
    EXPECT_EQ(edited.front(), "The flows below belong to a field solved before the last change of the problem.");
    EXPECT_FALSE(StartsWith(edited, "  L(i)="));
}
