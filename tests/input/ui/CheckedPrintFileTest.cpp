// Printing into a file goes through a file beside the chosen one: a preview never touches the
// chosen file, a print replaces it whole, and a name that cannot take the pages is refused
// before anything is painted, with the window's own text for a failed print before the reason.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Host.h"
#include "fixtures/NotRegularFiles.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/TempFolder.h"
#include "input/ui/CheckedPrintFile.h"

using namespace nodra;
using namespace nodra::testing;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(CheckedPrintFile, APreviewLeavesTheFileAndAPrintReplacesItWhole) {
    ScriptedHost host;
    ScopedHost scoped(host);
    TempFolder dir;
    const std::string target = dir / "chart.pdf";
    std::ofstream(target, std::ios::binary) << "older";
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(target));
    int painted = 0;
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* p) {
        PrintChecked(*p, [&] {
            QPainter painter;
            if (!painter.begin(p)) return false;
            painter.drawText(100, 100, QStringLiteral("pages"));
            ++painted;
            return painter.end();
        });
    });
    preview.updatePreview();
    ASSERT_EQ(painted, 1);
    EXPECT_EQ(ReadBytes(target), "older");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"chart.pdf"});
    preview.print();
    ASSERT_EQ(painted, 2);
    EXPECT_EQ(ReadBytes(target).rfind("%PDF", 0), 0u);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"chart.pdf"});
    EXPECT_EQ(printer.outputFileName().toStdString(), target);
    EXPECT_TRUE(host.infos.empty());

    // Pages that were not painted leave the older file as it was.
    std::ofstream(target, std::ios::binary) << "older";
    EXPECT_FALSE(PrintChecked(printer, [] { return false; }));
    EXPECT_EQ(ReadBytes(target), "older");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"chart.pdf"});
}

TEST(CheckedPrintFile, ANameThatCannotTakeThePagesIsRefusedBeforeAnythingIsPainted) {
    ScriptedHost host;
    ScopedHost scoped(host);
    TempFolder dir;
    for (const NotRegularName& n : MakeNotRegularNames(dir.path(), ".pdf")) {
        if (n.unreadable) continue;  // a file is there to be replaced
        SCOPED_TRACE(n.path);
        host.infos.clear();
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(n.path));
        bool painted = false;
        EXPECT_FALSE(PrintChecked(printer, [&] { return painted = true; }, "Error Printing text."));
        EXPECT_FALSE(painted);
        ASSERT_EQ(host.infos.size(), 1u);
        EXPECT_EQ(host.infos[0], "Error Printing text.\n" + n.path + " is not a regular file (" + n.kind +
                                     "); nothing was written to it.");
        EXPECT_EQ(printer.outputFileName().toStdString(), n.path);
    }
}
