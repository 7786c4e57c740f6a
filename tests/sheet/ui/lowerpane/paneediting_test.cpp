// The lower pane at work in the document window: a consumption typed into the content grid marks
// the quota number 改, keeps the old consumption in the note and moves the status-bar total; a wrong
// number is refused; quantity lines typed with 插入行 give the row its quantity and Ctrl+Z takes a
// line's edit back; 开始审查 reports the changed sub-item and 全部还原 restores it; 还原定额 brings a
// sub-item back to its quota.

#include "sheet/editing/undo.h"
#include "sheet/lowerpane/detail.h"
#include "sheet/ui/lowerpane/librarypane.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/sheetediting.h"

#include "sheet/ui/panewindow.h"
#include "calc/engine.h"
#include "store/numbers/values.h"
#include "support/keyboard.h"
#include "support/modal.h"
#include "support/sampleproject.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::sheet;
using test::answerMessage;
using test::typeIntoFocus;

// Drives the lower pane by mouse and keyboard over a project copy made for each test, and checks
// the effects in the database, the pane's grids, the sheet and the status bar. Qt Test calls
// init() before and cleanup() after each test, so a test starts with sub-item 4 costed and
// current, while what start() sets up lasts until stop(). Some tests first change tables by SQL,
// to reach a state without going through the pane. Answers to dialogs are arranged before the
// action that opens them. AppState is one instance shared by the tests.
class PaneEditingTest : public QObject, test::PaneWindow {
  Q_OBJECT

 private slots:
  void initTestCase() { start(QSize(1280, 900)); }
  void init();
  void cleanup() { close(); }
  void cleanupTestCase() { stop(); }

  void consumptionEditMarksTheQuotaAndMovesTheTotal();
  void wrongConsumptionIsRefused();
  void quantityLinesGiveTheRowItsQuantity();
  void pastingFromARowWithoutLinesKeepsTheCopy();
  void reviewFindsTheChangedSubItemAndRestoresIt();
  void restoreQuotaUndoesTheChanges();
  void aMixCompositionIsEditedBelowTheContent();
  void anInstallationLibraryShowsMainMaterialsAtQuotaPrice();
  void aReviewResultShowsItsRowInTheSheet();

 private:
  // Reads one column of sub-item 4's labour line. The column name is spliced into the SQL because
  // a name cannot be bound as a parameter, so pass only literal column names.
  QVariant line(const char* column) const {
    return db().scalar(QStringLiteral("SELECT %1 FROM hlb WHERE id = 4 AND cjid = '1'").arg(QLatin1String(column)));
  }
  // Return goes to whichever widget has the focus after the typing, not to the grid's view, so an
  // open cell editor receives it.
  void typePaneCell(int index, int row, int col, const QString& text) {
    clickPaneCell(index, row, col);
    typeIntoFocus(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  // Searches from row 1, below the heading, for code 1 in column 0. The tests call it anew for
  // each use, so a row number from before an edit is not relied on.
  int labourLine() const { return paneGrid(4).findRow(QStringLiteral("1"), 1, 0); }
  // A null button fails the test but returns only from this helper; the calling test runs on.
  // Whether the button is enabled is left to the caller to check.
  void click(QPushButton* b) {
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
  }
};

void PaneEditingTest::init() {
  open(test::makeSubItemCopy(*home), 150);
  grid().outline(-1);
  main->dispatch(QStringLiteral("miEzjs"));
  // Guards the later comparisons: with an uncosted sub-item, checks that a total moved or came
  // back would mean little.
  QVERIFY(number("hj", 4) > 0);
  // The pane's tabs work on the sheet's current row, so the tests rely on this click unless they
  // select another row themselves.
  clickCell(4, kNameCol);
}

void PaneEditingTest::consumptionEditMarksTheQuotaAndMovesTheTotal() {
  showTab(kContentTab);
  QVERIFY(labourLine() > 0);
  const QString status = statusText();
  const double total = number("hj", 1);
  // Column 7 holds the consumption and column 8 the note. Raising 181.1 to 200 must raise the
  // total as well.
  typePaneCell(4, labourLine(), 7, QStringLiteral("200"));
  QCOMPARE(val(line("shl")), 200.0);
  QCOMPARE(line("note").toString(), QStringLiteral("原消耗量:181.1"));
  QCOMPARE(paneGrid(4).text(labourLine(), 8), QStringLiteral("原消耗量:181.1"));
  QCOMPARE(grid().text(rowOf(4), kCodeCol), QStringLiteral("1-1-6-1改"));
  QVERIFY(number("hj", 1) > total);
  QVERIFY(statusText() != status);
  // The expected text is built from the stored total, so this ties the status bar to the database
  // and not just to some change.
  QCOMPARE(statusText(), calc::statusText(number("hj", 1)));
  // A second change keeps the first consumption.
  typePaneCell(4, labourLine(), 7, QStringLiteral("190"));
  // A note rewritten from the value before this edit would name 200 instead.
  QCOMPARE(line("note").toString(), QStringLiteral("原消耗量:181.1"));
}

void PaneEditingTest::wrongConsumptionIsRefused() {
  showTab(kContentTab);
  QString message;
  // Set up before the typing, because the warning opens as a result of the Return and needs
  // something to close it.
  answerMessage(this, QMessageBox::Ok, &message);
  typePaneCell(4, labourLine(), 7, QStringLiteral("abc"));
  QTRY_VERIFY(message.contains(QStringLiteral("不是有效的数字")));
  // The refusal must leave no trace: the stored value, the cell's text and the quota number
  // without 改 are each checked.
  QCOMPARE(val(line("shl")), 181.1);
  QCOMPARE(paneGrid(4).text(labourLine(), 7), QStringLiteral("181.1"));
  QCOMPARE(grid().text(rowOf(4), kCodeCol), QStringLiteral("1-1-6-1"));
}

void PaneEditingTest::quantityLinesGiveTheRowItsQuantity() {
  showTab(kQuantityTab);
  activate();
  click(pane()->Command1[5]);
  // The new line opens its editor by itself. Typing waits for that, since the keys go to whatever
  // has the focus.
  QTRY_VERIFY(paneView(9)->isEditing());
  typeIntoFocus(QStringLiteral("12.5*3"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTRY_COMPARE(paneGrid(9).text(1, 2), QStringLiteral("37.5"));
  click(pane()->Command1[5]);
  QTRY_VERIFY(paneView(9)->isEditing());
  typeIntoFocus(QStringLiteral("8"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // The heading and two lines.
  QTRY_COMPARE(paneGrid(9).rows(), 3);
  // 45.5 m3 in the row's unit of 1000 m3.
  QCOMPARE(number("gcl", 4), 0.0455);
  QCOMPARE(grid().text(rowOf(4), kQuantityCol), QStringLiteral("0.0455"));
  QCOMPARE(statusText(), calc::statusText(number("hj", 1)));

  // Ctrl+Z on the quantity lines takes a changed formula back, with the row's quantity.
  typePaneCell(9, 2, 1, QStringLiteral("9.5"));
  // 37.5 + 9.5 = 47 m3, which is 0.047 in units of 1000 m3.
  QCOMPARE(number("gcl", 4), 0.047);
  QString question;
  answerMessage(this, QMessageBox::Yes, &question);
  // Sent to the quantity grid's view, so it is the pane's own undo that answers, with the new and
  // the old formula in its question.
  QTest::keyClick(paneView(9), Qt::Key_Z, Qt::ControlModifier);
  QTRY_COMPARE(question, QStringLiteral("是否把[9.5]还原为[8]?"));
  QCOMPARE(paneGrid(9).text(2, 1), QStringLiteral("8"));
  QCOMPARE(number("gcl", 4), 0.0455);
}

// Lines copied from a row that has none: the paste adds nothing and the copy stays for another try.
void PaneEditingTest::pastingFromARowWithoutLinesKeepsTheCopy() {
  showTab(kQuantityTab);
  clickCell(3, kNameCol);
  // Makes sure row 3 really has no quantity lines; otherwise the paste below would have something
  // to add.
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM gcl WHERE id = 3")).toInt(), 0);
  click(pane()->Command1[20]);
  const QString copied = AppState::instance().fzgc;
  // The copy is not empty even though its row has no lines, so an empty paste can only show itself
  // when the lines are looked up.
  QVERIFY(!copied.isEmpty());
  clickCell(4, kNameCol);
  QVERIFY(pane()->Command1[21]->isEnabled());
  answerMessage(this, QMessageBox::Yes);
  click(pane()->Command1[21]);
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM gcl WHERE id = 4")).toInt(), 0);
  QCOMPARE(AppState::instance().fzgc, copied);
  QVERIFY(pane()->Command1[21]->isEnabled());
  // The copy lives in AppState, beyond this test's project, and would otherwise still be there for
  // the tests that follow.
  AppState::instance().fzgc.clear();
}

void PaneEditingTest::reviewFindsTheChangedSubItemAndRestoresIt() {
  // Written straight to the table, so neither a note nor 改 marks the change; the review has to
  // find it by comparing with the quota.
  db().execute(QStringLiteral("UPDATE hlb SET shl = 200 WHERE id = 4 AND cjid = '1'"));
  showTab(kReviewTab);
  // The restore button is off until a review has found something, and on at the end of this block.
  QVERIFY(!pane()->cmdqd[8]->isEnabled());
  click(pane()->Command1[13]);
  GridModel& results = paneGrid(17);
  const int r = results.findRow(QStringLiteral("4"), 2, 0);
  QVERIFY(r >= 2);
  QVERIFY(results.text(r, 11).startsWith(QStringLiteral("1.基价不相等:")));
  QVERIFY(results.text(r, 11).contains(QStringLiteral("4.消耗量被修改:")));
  QVERIFY(results.isChecked(r, 12));
  QVERIFY(pane()->cmdqd[8]->isEnabled());

  QString question;
  answerMessage(this, QMessageBox::Yes, &question);
  click(pane()->cmdqd[8]);
  QTRY_COMPARE(question, QStringLiteral("是否把有问题的子目,还原为定额状态?"));
  // A result of -1 means not found: the restored sub-item has left the result list.
  QTRY_COMPARE(results.findRow(QStringLiteral("4"), 2, 0), -1);
  QCOMPARE(val(line("shl")), 181.1);
  QCOMPARE(statusText(), calc::statusText(number("hj", 1)));
}

// 还原定额 drops the changes but keeps the row's quantity (not its parent's), and 撤消 takes the
// whole restore back in one step.
void PaneEditingTest::restoreQuotaUndoesTheChanges() {
  db().execute(QStringLiteral("UPDATE hlb SET shl = 150, note = '原消耗量:181.1' WHERE id = 4 AND cjid = '1'"));
  db().execute(QStringLiteral("UPDATE tjb SET deh = '1-1-6-1改' WHERE id = 4"));
  // Makes the parent's quantity a telling wrong answer: 5000 m3 would be 5 in the row's unit of
  // 1000 m3, against the 1.25 expected below.
  db().execute(QStringLiteral("UPDATE tjb SET dw = 'm3', gcl = 5000 WHERE id = (SELECT sybh FROM tjb WHERE id = 4)"));
  // Costs the changed consumption of 150 first, so the total kept here is the one that 撤消 must
  // bring back.
  main->dispatch(QStringLiteral("miEzjs"));
  const double total = number("hj", 1);
  QString question;
  answerMessage(this, QMessageBox::Yes, &question);
  main->dispatch(QStringLiteral("miEqx"));
  QTRY_COMPARE(question, QStringLiteral("是否取消当前子目的全部换算项目？"));
  QCOMPARE(val(line("shl")), 181.1);
  QCOMPARE(grid().text(rowOf(4), kCodeCol), QStringLiteral("1-1-6-1"));
  QCOMPARE(number("gcl", 4), 1.25);
  QVERIFY(field("jsgs", 4).isEmpty());
  QCOMPARE(statusText(), calc::statusText(number("hj", 1)));

  answerMessage(this, QMessageBox::Yes, &question);
  main->dispatch(QStringLiteral("miEundo"));
  QTRY_COMPARE(question, QStringLiteral("是否撤消还原定额?"));
  QCOMPARE(val(line("shl")), 150.0);
  QCOMPARE(line("note").toString(), QStringLiteral("原消耗量:181.1"));
  QCOMPARE(field("deh", 4), QStringLiteral("1-1-6-1改"));
  QCOMPARE(grid().text(rowOf(4), kCodeCol), QStringLiteral("1-1-6-1改"));
  QCOMPARE(number("gcl", 4), 1.25);
  // Compared within 0.005 because the total is reached again by way of a restore and its undo.
  QVERIFY(qAbs(number("hj", 1) - total) < 0.005);
}

// The macro needs only the class declaration, so tests may be defined below it. The moc include at
// the end supplies the code behind Q_OBJECT and must follow the class.
QTEST_MAIN(PaneEditingTest)
void PaneEditingTest::aMixCompositionIsEditedBelowTheContent() {
  // Gives sub-item 4 a concrete mix line at a market price of 350, which the edit below must
  // replace with a price summed from the components.
  db().execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, shl, cjlb, dedj, scdj) "
                              "VALUES (4, 2, '1812', 'C25水泥混凝土', 'm3', 1.02, 4, 300, 350)"));
  showTab(kContentTab);
  const int mix = paneGrid(4).findRow(QStringLiteral("1812"), 1, 0);
  QVERIFY(mix > 0);
  QVERIFY(paneView(5)->isVisible());
  clickPaneCell(4, mix, 1);
  GridModel& components = paneGrid(5);
  QCOMPARE(components.rows(), 6);  // heading, four components, a line for a new one
  const int cement = components.findRow(QStringLiteral("832"), 1, 0);
  QVERIFY(cement > 0);
  QCOMPARE(components.text(cement, 6), QStringLiteral("0.372"));

  typePaneCell(5, cement, 6, QStringLiteral("0.5"));
  // 0.5 × 380 + 0.47 × 95 + 0.83 × 88 + 0.18 × 2
  const QVariant stid = db().scalar(QStringLiteral("SELECT stid FROM hlb WHERE id = 4 AND cjlb = 4"));
  // The products are 190 + 44.65 + 73.04 + 0.36 = 308.05.
  QCOMPARE(val(db().scalar(QStringLiteral("SELECT scdj FROM hlb WHERE stid = ?"), {stid})), 308.05);
  // The whole composition is stored for the sub-item, not just the component that was changed.
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM cjhlb WHERE id = 4")).toInt(), 4);
  const int line = paneGrid(4).row();
  QCOMPARE(paneGrid(4).rowData(line), stid);
  QCOMPARE(paneGrid(4).text(line, 5), QStringLiteral("308.05"));
  QCOMPARE(components.text(cement, 6), QStringLiteral("0.5"));

  // A plain line has no composition to edit.
  clickPaneCell(4, labourLine(), 1);
  // Only the heading is left.
  QCOMPARE(components.rows(), 1);
  QVERIFY(!components.isEditable());
}

void PaneEditingTest::anInstallationLibraryShowsMainMaterialsAtQuotaPrice() {
  QVERIFY(pane()->Check1_1->isChecked());
  QVERIFY(!pane()->Check1_4->isChecked());
  const QString installation = home->file(QStringLiteral("定额文件/公路安装工程.gde"));
  // QFile::copy does not overwrite, so a file of that name has to go first.
  QFile::remove(installation);
  // The content is that of the library already open; only the file's name and path differ, so the
  // two check boxes must switch on that alone.
  QVERIFY(QFile::copy(AppState::instance().slot(slot).dedb.path(), installation));
  window()->opendek(installation);
  QCOMPARE(AppState::instance().slot(slot).dedb.path(), installation);
  QVERIFY(!pane()->Check1_1->isChecked());
  QVERIFY(pane()->Check1_4->isChecked());

  // Another library source forgets the undo entries of the other-item fee table.
  sheet::UndoEntry entry;
  entry.slot = slot;
  entry.grid = 11;
  entry.row = 1;
  entry.col = 2;
  sheet::undoLists().record(entry);
  // Shows that the entry was there, so its absence at the end is the work of the click.
  QVERIFY(sheet::undoLists().hasEntry(11));
  sheet::LibraryPane* library = window()->libraryPane();
  // An action has no area to click; the tool bar's button for it does.
  QTest::mouseClick(library->ABar1_0->widgetForAction(library->butde), Qt::LeftButton);
  QVERIFY(!sheet::undoLists().hasEntry(11));
}

// Moving through the review results makes each result's row the current row of the sheet.
void PaneEditingTest::aReviewResultShowsItsRowInTheSheet() {
  db().execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, debh, mc, dw, gcl, fy) "
                              "SELECT 5, sy, bg, sybh, 5, lbid, lb, deh, debh, mc, dw, gcl, fy FROM tjb WHERE id = 4"));
  // Sub-item 5 gets 150 and sub-item 4 gets 200, both away from the quota's 181.1, so the review
  // lists the two of them.
  db().execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, xs, gcl, cjlb) "
                              "SELECT 5, lb, cjid, mc, dw, dedj, scdj, 150, xs, gcl, cjlb FROM hlb WHERE id = 4"));
  db().execute(QStringLiteral("UPDATE hlb SET shl = 200 WHERE id = 4 AND cjid = '1'"));
  // The new row was written straight to the database, so the sheet is refreshed before its rows
  // are used.
  window()->settjb();
  grid().outline(-1);
  clickCell(4, kNameCol);
  showTab(kReviewTab);
  click(pane()->Command1[13]);
  GridModel& results = paneGrid(17);
  const int fifth = results.findRow(QStringLiteral("5"), 2, 0);
  const int fourth = results.findRow(QStringLiteral("4"), 2, 0);
  QVERIFY(fifth >= 2 && fourth >= 2);
  // Row 4 is current at this point, so going to 5 first and then back to 4 makes both clicks move
  // the sheet.
  clickPaneCell(17, fifth, 3);
  QCOMPARE(sheet1()->sheet().rowId(grid().row()), qint64(5));
  // The click landed in the results grid, yet the keyboard focus ends up in the sheet.
  QVERIFY(sheet1()->view()->hasFocus());
  clickPaneCell(17, fourth, 3);
  QCOMPARE(sheet1()->sheet().rowId(grid().row()), qint64(4));
}

#include "paneediting_test.moc"
