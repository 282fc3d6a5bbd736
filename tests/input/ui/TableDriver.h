#pragma once
// Driving a table of the input windows as a person does: open a cell's editor, type, Enter.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "input/ui/InputTable.h"

namespace nodra::testing {

// Replaces a cell's text by keys, then Enter. False when the cell takes no edit.
inline bool TypeInto(InputTable* table, int row, int column, const QString& keys) {
    auto* editor = qobject_cast<QLineEdit*>(table->openEditor(row, column));
    if (!editor) return false;
    editor->selectAll();
    if (keys.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    else
        QTest::keyClicks(editor, keys);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}

// Picks entry `index` of a choice cell with the arrow keys, then Enter.
inline bool Choose(InputTable* table, int row, int column, int index) {
    auto* box = qobject_cast<QComboBox*>(table->openEditor(row, column));
    if (!box) return false;
    while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Return);
    return true;
}

}  // namespace nodra::testing
