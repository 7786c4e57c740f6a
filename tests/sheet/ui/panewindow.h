#pragma once
// The window tests of the lower pane under the estimate sheet: its grids and tabs, clicks on its
// cells, and the status-bar text the pane's edits move.

#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/sheetediting.h"

#include "sheetwindow.h"

#include <QLabel>
#include <QTabWidget>
#include <QtTest>

namespace ostrel::test {

class PaneWindow : protected SheetWindow {
 protected:
  sheet::LowerPane* pane() const { return window()->editing()->pane(); }
  GridModel& paneGrid(int index) const { return *pane()->grid(index); }
  GridView* paneView(int index) const { return pane()->view(index); }
  QString statusText() const { return main->text->text(); }
  void showTab(int tab) {
    pane()->strip()->setCurrentIndex(tab);
    QTRY_COMPARE(pane()->strip()->currentIndex(), tab);
  }
  // Clicks the middle of the cell of the pane's grid; the cell becomes current.
  void clickPaneCell(int index, int row, int col) {
    activate();
    GridView* v = paneView(index);
    v->showCell(row, col);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->cellRect(row, col).center());
    QCOMPARE(paneGrid(index).row(), row);
    QCOMPARE(paneGrid(index).col(), col);
  }
};

}  // namespace ostrel::test
