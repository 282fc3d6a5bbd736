/*
 * Prints text lines on a QPrinter in a 10-point fixed-pitch font, one line per font line spacing,
 * with a new page when the next line would not fit. PrintStrings lays the lines out with
 * PrintStringsLines and hands them to PrintTextLines. PrintTextLines runs the painting inside
 * PrintChecked. Any failure in painting shows one message box.
 */
#include "input/ui/PrintStrings.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "core/PrintText.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "input/ui/CheckedPrintFile.h"

namespace nodra {

QFont PrinterTextFont() {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSize(10);
    return f;
}

namespace {

const char* const kPrintTextFailure = "Error Printing text.";

bool PaintTextLines(Problem& P, const std::vector<std::string>& pageLines, QPrinter& printer, const QFont& font) {
    QPainter painter;
    bool ok = printer.printerState() != QPrinter::Error && painter.begin(&printer);
    if (ok) {
        painter.setFont(font);
        const QFontMetrics fm(painter.font(), painter.device());
        // A step of at least 1 keeps y advancing even with a degenerate font.
        const int step = std::max(fm.lineSpacing(), 1);
        const int height = painter.viewport().height();
        int y = 0;
        for (const std::string& line : pageLines) {
            // The y > 0 test puts at least one line on each page, so an oversized line cannot loop
            // on new pages. With height 1000 and step 15, lines start at y = 0 to 975 (66 lines),
            // and the next line starts a new page.
            if (y > 0 && y + step > height) {
                if (!printer.newPage()) {
                    ok = false;
                    break;
                }
                y = 0;
            }
            // The baseline sits at y plus the ascent, so the top of the line is at y.
            painter.drawText(0, y + fm.ascent(), QString::fromStdString(line));
            y += step;
        }
        // end() is called even after a failed newPage, and its result is combined with the earlier
        // one.
        ok = painter.end() && ok;
    }
    ok = ok && printer.printerState() != QPrinter::Error;
    if (!ok) InfoBox(P, kPrintTextFailure);
    return ok;
}

}  // namespace

bool PrintTextLines(Problem& P, const std::vector<std::string>& pageLines, QPrinter& printer, const QFont& font) {
    // Into a file, the pages go through a file beside the chosen one (CheckedPrintFile).
    return PrintChecked(printer, [&] { return PaintTextLines(P, pageLines, printer, font); }, kPrintTextFailure);
}

bool PrintStrings(Problem& P, const std::vector<std::string>& lines, QPrinter& printer) {
    return PrintTextLines(P, PrintStringsLines(lines), printer, PrinterTextFont());
}

}  // namespace nodra
