/*
 * Points a QPrinter that prints into a file at a new file made beside the chosen name, and lets
 * that file take the chosen name only after the painting has succeeded. The constructor swaps in
 * the new output name. commit() does the replacement. The destructor puts the chosen name back on
 * the printer and removes a made file that was never committed. PrintChecked runs these steps in
 * order (construct, check ok(), paint, commit) and reports a refusal in the host's information
 * box.
 */
#include "input/ui/CheckedPrintFile.h"

#include <QFile>
#include <QPaintEngine>
#include <QPrinter>

#include "core/OpenFile.h"
#include "core/Host.h"

namespace nodra {

CheckedPrintFile::CheckedPrintFile(QPrinter& printer) : printer_(printer) {
    // A preview paints into pictures of its own, whatever file the printer names.
    const QPaintEngine* engine = printer.paintEngine();
    // With no output file, or when painting a preview, chosen_ stays empty. commit() then returns
    // true at once and the destructor returns early, so the printer is left untouched.
    if (printer.outputFileName().isEmpty() || (engine && engine->type() == QPaintEngine::Picture)) return;
    chosen_ = printer.outputFileName();
    std::string error;
    // If no file can be made beside the chosen one, made_ stays empty and the error becomes why_,
    // so ok() is false. chosen_ is already set, so the destructor still restores the printer's
    // name.
    made_ = MakeFileBeside(QFile::encodeName(chosen_).toStdString(), error);
    if (made_.empty()) {
        why_ = QString::fromStdString(error);
        return;
    }
    printer_.setOutputFileName(QFile::decodeName(made_.c_str()));
}

CheckedPrintFile::~CheckedPrintFile() {
    if (chosen_.isEmpty()) return;
    if (!made_.empty()) QFile::remove(QFile::decodeName(made_.c_str()));
    // The chosen name goes back on the printer whatever happened, committed or not.
    printer_.setOutputFileName(chosen_);
}

bool CheckedPrintFile::commit() {
    if (!ok()) return false;
    if (made_.empty()) return true;  // paper or a preview
    std::string error;
    bool replaced = false;
    // After a printer error no rename is tried and made_ stays set, so the destructor removes the
    // file and the chosen file keeps its old content.
    if (printer_.printerState() != QPrinter::Error) {
        replaced = ReplaceByFileBeside(made_, QFile::encodeName(chosen_).toStdString(), error);
        made_.clear();  // renamed, or removed by the attempt
    }
    // When there is no error text (as after a printer error, where no rename was attempted), a
    // generic message naming the chosen file is used.
    if (!replaced)
        why_ = error.empty() ? QStringLiteral("Cannot write \"") + chosen_ + QStringLiteral("\": the pages were not printed.")
                             : QString::fromStdString(error);
    return replaced;
}

bool PrintChecked(QPrinter& printer, const std::function<bool()>& paint, const std::string& failure) {
    CheckedPrintFile file(printer);
    const auto say = [&] { host().info((failure.empty() ? "" : failure + "\n") + file.whyNot().toStdString()); };
    if (!file.ok()) {
        say();
        return false;
    }
    // A failed paint says its own reason, so nothing is shown here; the destructor cleans up the
    // made file.
    if (!paint()) return false;
    if (!file.commit()) {
        say();
        return false;
    }
    return true;
}

}  // namespace nodra
