// "Print text to current printer" of the automatic-mesh window: the lines go to the printer
// as a text list (one page or more, as many as they fill), and a printer that cannot print
// gives the box "Error Printing text.", with the reason after it when the printer prints into
// a file.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include "core/Host.h"
#include "core/Problem.h"
#include "fixtures/QtTestApplication.h"
#include "fixtures/TempFolder.h"
#include "results/AutoMesh.h"
#include "results/ui/AutoMeshWindow.h"

using namespace nodra;

namespace {

// Pages of a PDF file written by Qt: its page objects.
int PdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray bytes = f.readAll();
    return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/") +
                            bytes.count("/Type /Page>") + bytes.count("/Type /Page "));
}

}  // namespace

TEST(AutoMeshPrint, LinesGoToThePrinterAndAFailureIsReported) {
    ScriptedHost h;
    ScopedHost scope(h);
    Problem P;
    AutoMesh model(P);
    AutoMeshWindow w(model);
    QAction* print = w.findChild<QAction*>(QStringLiteral("Printtexttocurrentprinter1"));
    ASSERT_NE(print, nullptr);
    nodra::testing::TempFolder dir;

    struct Case {
        int lines;
        bool toFolderThatIsMissing;
        int pages;  // -1: nothing written
    };
    const Case cases[] = {{3, false, 1}, {300, false, 0}, {3, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        model.clearLines();
        for (int k = 1; k <= c.lines; ++k) model.addLine("Level " + std::to_string(k) + "  q=" + std::to_string(k * 0.5));
        const QString path = QString::fromStdString(c.toFolderThatIsMissing ? dir / "missing/out.pdf" : dir / "out.pdf");
        QFile::remove(path);
        w.printer().setOutputFormat(QPrinter::PdfFormat);
        w.printer().setOutputFileName(path);
        h.infos.clear();
        print->trigger();
        if (c.pages < 0) {
            ASSERT_EQ(h.infos.size(), 1u);
            EXPECT_EQ(h.infos[0], "Error Printing text.\nCannot write \"" + path.toStdString() + "\": its folder " +
                                      QFileInfo(path).path().toStdString() + " does not exist.");
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        EXPECT_TRUE(h.infos.empty()) << h.infos.front();
        const int pages = PdfPages(path);
        if (c.pages > 0)
            EXPECT_EQ(pages, c.pages);
        else
            EXPECT_GT(pages, 1);  // 306 lines fill more than one page
    }
}
