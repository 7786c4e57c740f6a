#pragma once
// The steps the library window tests take alike over the main window of SheetWindow: the login
// of a window's edit tool, clicks on a chapter and on grid cells, typing into a cell, finding a
// row, and a resource chosen through a grid's code button and the material picker's 插入.

#include "library/ui/librarygrid.h"
#include "library/ui/materials/materialpicker.h"

#include "../../sheet/ui/sheetwindow.h"
#include "support/keyboard.h"
#include "support/modal.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QTreeWidget>
#include <QtTest>

namespace ostrel::test {

class LibraryWindowSteps : protected SheetWindow {
 protected:
  // Presses the window's edit tool and types the password into the login box.
  void login(QAction* butedit, const QString& password) {
    whenModal<QInputDialog>(main.get(), [password](QInputDialog* d) {
      d->setTextValue(password);
      d->accept();
    });
    butedit->trigger();
  }
  void clickTree(QTreeWidget* tree, const QString& text) {
    const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!items.isEmpty());
    tree->scrollToItem(items.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(items.first()).center());
  }
  // Clicks the cell in its middle, or fromRight pixels left of its right edge (its button).
  void clickCell(GridView* v, int row, int col, int fromRight = -1) {
    QWidget* top = v->window();
    if (!top->isActiveWindow()) {
      top->activateWindow();
      QTRY_VERIFY(top->isActiveWindow());
    }
    v->showCell(row, col);
    const QRect r = v->cellRect(row, col);
    const QPoint at = fromRight >= 0 ? QPoint(r.right() - fromRight, r.center().y()) : r.center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  void typeCell(GridView* v, int row, int col, const QString& text) {
    clickCell(v, row, col);
    typeIntoFocus(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  static int rowOf(const GridModel& g, const QString& code, int col = 1) {
    for (int r = 1; r < g.rows(); ++r)
      if (g.text(r, col) == code) return r;
    return -1;
  }
  // Puts the resource of that code into the grid's row: the code cell offers its button ("..."),
  // the button opens the picker, which finds the code and inserts it into the library window of
  // the active-window kind dqk.
  void pickInto(library::LibraryGrid* grid, int dqk, int row, const QString& code) {
    GridView* v = grid->view();
    clickCell(v, row, 1);
    QCOMPARE(grid->model().comboList(), QStringLiteral("..."));
    clickCell(v, row, 1, 4);
    library::Frmjg* picker = library::Frmjg::instance();
    QTRY_VERIFY(picker->isVisible());
    picker->findjg->setCurrentText(code);
    picker->findAction->trigger();
    QCOMPARE(picker->list().text(picker->list().row(), 1), code);
    AppState::instance().dqk = dqk;  // the library window was active last
    picker->butcr->trigger();
    picker->hide();
  }
};

}  // namespace ostrel::test
