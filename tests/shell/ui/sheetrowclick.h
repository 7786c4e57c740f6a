#pragma once
// A click on a row of a document's estimate sheet, as the main window's tests make it.

#include "grid/ui/gridview.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/ui/estimatesheetview.h"

#include <QCoreApplication>
#include <QtTest>

namespace ostrel::test {

// Clicks the name cell of the row of that id (its chapter opened first); the row becomes current.
inline void clickSheetRow(sheet::EstimateSheetView* view, qint64 id) {
  const int row = view->sheet().findRow(id);
  QVERIFY(row > 0);
  view->sheet().grid().revealRow(row);
  view->view()->showCell(row, 4);
  QCoreApplication::processEvents();
  QTest::mouseClick(view->view()->viewport(), Qt::LeftButton, Qt::NoModifier, view->view()->cellRect(row, 4).center());
  QCOMPARE(view->sheet().rowId(view->sheet().grid().row()), id);
}

}  // namespace ostrel::test
