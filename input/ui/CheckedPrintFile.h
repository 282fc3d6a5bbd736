#pragma once
// Printing into a file (the print dialog's "Print to File", the preview's PDF export): Qt's
// printer would open the chosen name itself, wait on a pipe there, write into a device, and
// empty the older file before a print that then fails. Here the printer is pointed at a new
// file beside the chosen one (core/OpenFile.h), which takes the chosen name only once the
// pages are done.

#include <QString>
#include <functional>
#include <string>

class QPrinter;

namespace nodra {

class CheckedPrintFile {
public:
    // Printing on paper, and painting a preview, leave the printer as it is. Printing into a
    // file whose name is no regular file is refused: ok() is false and whyNot() says why.
    explicit CheckedPrintFile(QPrinter& printer);
    // The printer names the chosen file again; a file made and not committed is removed.
    ~CheckedPrintFile();
    CheckedPrintFile(const CheckedPrintFile&) = delete;
    CheckedPrintFile& operator=(const CheckedPrintFile&) = delete;

    bool ok() const { return why_.isEmpty(); }
    // Once the painter has ended: the pages take the chosen name. False with whyNot() when
    // they cannot, and the file under that name stays as it was.
    bool commit();
    QString whyNot() const { return why_; }

private:
    QPrinter& printer_;
    QString chosen_;    // empty when the printer prints no file
    std::string made_;  // the file the pages go to meanwhile
    QString why_;
};

// Paints on `printer` through a CheckedPrintFile: `paint` begins and ends its own painter and
// returns whether the pages were painted. A file refused or not written is said in a box (the
// host's information), after `failure` on a line of its own where the window has a text of its
// own for a print that failed; a failure of `paint` is said by `paint`. True when the pages
// were painted (and, into a file, written).
bool PrintChecked(QPrinter& printer, const std::function<bool()>& paint, const std::string& failure = {});

}  // namespace nodra
