#pragma once
// Follows a change of language in every window of the program.
//
// How a window joins:
// - A caption, button text, label, group title, menu item, tab, fixed combo-box item, table
//   column title, chart title, axis title, series name or hint that is one message-table
//   entry (set from `LangMenuText(i)` when the window is built), alone or followed by a key
//   (" (F6)", " F8"), a file pattern (" *.DAT"), a colon or an arrow after blanks
//   ("Number of types     >"), needs nothing more: at every change of language the
//   retranslator finds the entry by the text the control shows (and remembers it on the
//   control), and gives the control the entry's new text. A menu or button text with a
//   mnemonic ("&File", "E&xit") is found without its mark and translated with the mark on its
//   first letter; it comes back as it was built. An "&" written "&&" stays doubled.
// - A composed text (an entry with a key or a file name added, two entries joined, a
//   caption that depends on the window's state) is the window's own to build again: the
//   window's wiring registers a function with `MainWindow::addCaptionHook` that sets those
//   texts from `LangMenuText` once more. Those hooks run before the retranslator.
// - Texts that are data (entry fields, tables of values, lists of names) are never touched.

#include <QObject>
#include <QString>
#include <vector>

namespace nodra {

class Retranslator : public QObject {
    Q_OBJECT

public:
    explicit Retranslator(QObject* parent = nullptr);
    // Gives every control whose text is an entry of the table as it was last applied the
    // entry's current text; then remembers the current table.
    void retranslate();

private:
    int indexOf(const QString& text) const;
    // The text in the current language: an entry, or an entry with a key, a file pattern or
    // a colon after it; anything else unchanged.
    QString translated(const QString& text) const;
    std::vector<QString> applied_;  // the table as last applied
};

}  // namespace nodra
