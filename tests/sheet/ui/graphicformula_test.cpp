// 图形计算 on the quantity lines: the volume of a trapezoidal ditch computed in the figure library
// goes into the current line and becomes the sub-item's quantity; pressed again, the window shows
// the line's values. 简图工程量计算 from the menu computes without writing anything; categories and
// formulas are added and deleted in the library.

#include "sheet/lowerpane/detail.h"
#include "sheet/ui/graphicformulawindow.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/sheetediting.h"

#include "calc/engine.h"
#include "library/handbooks/formulalibrary.h"
#include "panewindow.h"
#include "store/numbers/values.h"
#include "support/keyboard.h"
#include "support/modal.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::sheet;
using test::answerMessage;
using test::typeIntoFocus;
using test::whenModal;

// Each test works on its own copy of the sample unit, opened by init() and closed by cleanup(),
// with sub-item 4 as the current row. The first two tests reach the figure window modally: a
// callback is armed first, then the button or menu command opens the window and the callback
// drives it through pick() and typeValue(). The results are read back from the pane's grid, the
// sheet and the database. The last test works on the shared window instance directly and checks
// its edits through a second handle on the formula library.
class GraphicFormulaTest : public QObject, test::PaneWindow {
  Q_OBJECT

 private slots:
  void initTestCase() { start(QSize(1280, 900)); }
  void init();
  void cleanup() { close(); }
  void cleanupTestCase() { stop(); }

  void theDitchVolumeBecomesTheQuantity();
  void theMenuComputesWithoutWriting();
  void formulasAreAddedAndDeleted();

 private:
  void click(QPushButton* b) {
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Clicks the tree node of a formula.
  static void pick(Forgs* w, const QString& name) {
    // The search is recursive because formulas sit below their category nodes, not at the top
    // level.
    const QList<QTreeWidgetItem*> found = w->tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    // A node scrolled out of view has a rectangle outside the viewport, and a click at its centre
    // would miss it.
    w->tree()->scrollToItem(found.first());
    QTest::mouseClick(w->tree()->viewport(), Qt::LeftButton, Qt::NoModifier, w->tree()->visualItemRect(found.first()).center());
    QCOMPARE(w->text1(0)->text(), name);
  }
  // Types a value into the variables grid, column col of the value row.
  static void typeValue(Forgs* w, int col, const QString& value) {
    GridView* v = w->msgsView();
    w->activateWindow();
    // typeIntoFocus() sends keys to whatever holds the focus, so the window must be active and the
    // grid focused before typing.
    QTRY_VERIFY(w->isActiveWindow());
    v->showCell(2, col);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->cellRect(2, col).center());
    QTRY_VERIFY(v->hasFocus());
    typeIntoFocus(value);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w->msgs().text(2, col), value);
  }
};

// The recalculation gives the unit current totals to start from, and the click on row 4 makes the
// lower pane show that sub-item's lines.
void GraphicFormulaTest::init() {
  open(test::makeSubItemCopy(*home), 150);
  grid().outline(-1);
  main->dispatch(QStringLiteral("miEzjs"));
  clickCell(4, kNameCol);
}

void GraphicFormulaTest::theDitchVolumeBecomesTheQuantity() {
  showTab(kQuantityTab);
  QCOMPARE(pane()->Command1[14]->text(), QStringLiteral("图形计算"));
  activate();
  click(pane()->Command1[5]);
  QTRY_VERIFY(paneView(9)->isEditing());
  typeIntoFocus(QStringLiteral("1"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTRY_COMPARE(paneGrid(9).text(1, 2), QStringLiteral("1"));
  paneGrid(9).setCurrent(1, 1);

  bool computed = false;
  // Armed before the click, because the modal window holds up the click until it closes.
  whenModal<Forgs>(this, [&computed](Forgs* w) {
    pick(w, QStringLiteral("梯形断面土方"));
    typeValue(w, 1, QStringLiteral("3"));
    typeValue(w, 2, QStringLiteral("1.2"));
    typeValue(w, 3, QStringLiteral("1.5"));
    typeValue(w, 4, QStringLiteral("120"));
    QTest::mouseClick(w->Command1(), Qt::LeftButton);
    computed = true;
  });
  click(pane()->Command1[14]);
  QTRY_VERIFY(computed);
  // The typed values replace the formula's variables: (3+1.2)/2 is 2.1, times 1.5 is 3.15, times
  // 120 gives 378.
  QTRY_COMPARE(paneGrid(9).text(1, 1), QStringLiteral("(3+1.2)/2*1.5*120"));
  QCOMPARE(paneGrid(9).text(1, 2), QStringLiteral("378"));
  QCOMPARE(paneGrid(9).text(1, 3), QStringLiteral("梯形断面土方"));
  // 378 m3 in the sub-item's unit of 1000 m3, with the project recalculated.
  QCOMPARE(number("gcl", 4), 0.378);
  QCOMPARE(grid().text(rowOf(4), kQuantityCol), QStringLiteral("0.378"));
  QCOMPARE(statusText(), calc::statusText(number("hj", 1)));

  // Pressed again: the line's values are back in the window.
  QString values;
  whenModal<Forgs>(this, [&values](Forgs* w) {
    values = QStringList{w->text1(0)->text(), w->msgs().text(2, 1), w->msgs().text(2, 4), w->text1(3)->text(),
                         w->text1(4)->text()}.join(QLatin1Char('|'));
    // Closing by reject() leaves the line as it was, so the quantity is still 0.378 below.
    w->reject();
  });
  click(pane()->Command1[14]);
  QTRY_COMPARE(values, QStringLiteral("梯形断面土方|3|120|378|1"));
  QCOMPARE(number("gcl", 4), 0.378);
}

void GraphicFormulaTest::theMenuComputesWithoutWriting() {
  showTab(kContentTab);
  QString result;
  whenModal<Forgs>(this, [&result](Forgs* w) {
    pick(w, QStringLiteral("圆柱体"));
    typeValue(w, 1, QStringLiteral("0.5"));
    typeValue(w, 2, QStringLiteral("2"));
    w->text1(4)->setText(QStringLiteral("4"));
    QTest::mouseClick(w->Command1(), Qt::LeftButton);
    result = w->text1(1)->text() + QLatin1Char('=') + w->text1(3)->text();
    QVERIFY(w->isVisible());
    w->reject();
  });
  main->dispatch(QStringLiteral("mifgs"));
  // One cylinder is 3.1416*0.5*0.5/4*2 = 0.3927. The expected 1.572 is 4 times 0.393, so the
  // single figure is rounded to three decimals before the multiplication; unrounded it would give
  // 1.571.
  QTRY_COMPARE(result, QStringLiteral("(3.1416*0.5*0.5/4*2)*4=1.572"));
  // Sub-item 4 has no quantity lines, and its quantity is still the sample's 1.25.
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM gcl WHERE id = 4")).toInt(), 0);
  QCOMPARE(number("gcl", 4), 1.25);
}

void GraphicFormulaTest::formulasAreAddedAndDeleted() {
  Forgs* w = Forgs::instance(main.get());
  pick(w, QStringLiteral("钢筋重量"));
  // Must be called before the command that asks for a name, as that command waits in the input
  // dialog.
  auto answer = [this](const QString& text) {
    whenModal<QInputDialog>(this, [text](QInputDialog* d) {
      d->setTextValue(text);
      d->accept();
    });
  };
  answer(QStringLiteral("挡墙"));
  w->addCategory();
  QCOMPARE(w->tree()->currentItem()->text(0), QStringLiteral("挡墙"));
  answer(QStringLiteral("梯形墙身"));
  w->addFormula();
  QCOMPARE(w->tree()->currentItem()->text(0), QStringLiteral("梯形墙身"));
  QCOMPARE(w->tree()->currentItem()->parent()->text(0), QStringLiteral("挡墙"));
  QVERIFY(w->editing());
  // The new formula starts as a copy of the one shown and takes its own text.
  w->text1(2)->setText(QStringLiteral("(b1+b2)/2*h*l"));
  // Moving to another formula stores the edited text, so this has to come before the library is
  // read.
  pick(w, QStringLiteral("钢筋重量"));
  library::FormulaLibrary lib = library::FormulaLibrary::open(library::FormulaLibrary::defaultPath());
  const auto added = lib.find(QStringLiteral("梯形墙身"));
  QVERIFY(added.has_value());
  QCOMPARE(added->category, QStringLiteral("挡墙"));
  QCOMPARE(added->formula, QStringLiteral("(b1+b2)/2*h*l"));

  // A name that exists is refused.
  pick(w, QStringLiteral("梯形墙身"));
  // The existing name belongs to another category than the new 挡墙, so names are compared across
  // the whole library.
  answer(QStringLiteral("圆柱体"));
  QString message;
  answerMessage(this, QMessageBox::Ok, &message);
  w->addFormula();
  QTRY_COMPARE(message, QStringLiteral("对不起！你输入的公式名称已存在!"));

  answerMessage(this, QMessageBox::Yes, &message);
  // The refused addition left 梯形墙身 selected, so it is the formula the deletion asks about.
  w->deleteFormula();
  QTRY_COMPARE(message, QStringLiteral("是否删除[梯形墙身]的公式？"));
  QVERIFY(!lib.find(QStringLiteral("梯形墙身")).has_value());
  QVERIFY(w->tree()->findItems(QStringLiteral("梯形墙身"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

QTEST_MAIN(GraphicFormulaTest)
#include "graphicformula_test.moc"
