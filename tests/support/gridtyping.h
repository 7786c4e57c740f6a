#pragma once
// Window tests: a cell of a grid clicked, and text typed over it and entered, as the user does.

#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "support/keyboard.h"

#include <QLineEdit>
#include <QtTest>

namespace ostrel::test {

// A click on the cell, scrolled into view first; it becomes the current cell.
inline void clickGridCell(GridView* view, int row, int col) {
  view->showCell(row, col);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->cellRect(row, col).center());
  QCOMPARE(view->model()->row(), row);
  QCOMPARE(view->model()->col(), col);
}

// Types text over the cell and presses Enter.
inline void typeIntoGridCell(GridView* view, int row, int col, const QString& text) {
  clickGridCell(view, row, col);
  QVERIFY(view->startEdit(row, col));
  auto* editor = qobject_cast<QLineEdit*>(view->editor());
  QVERIFY(editor);
  editor->selectAll();
  typeText(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
}

}  // namespace ostrel::test
