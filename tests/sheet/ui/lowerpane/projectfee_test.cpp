// 工程费调整 and 工程调价 in the document window: a winter-construction adjustment chosen for a
// sub-item from the library's offer, run with the adjustment button, shows its fee row in the
// estimate and raises the total; the price adjustment of a row's descendants moves the total and
// 还原调价 brings it back.

#include "sheet/lowerpane/detail.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/sheetediting.h"

#include "sheet/ui/panewindow.h"
#include "calc/engine.h"
#include "store/numbers/values.h"
#include "base/keys.h"
#include "support/droplist.h"
#include "support/keyboard.h"
#include "support/modal.h"
#include "support/sampleproject.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::sheet;
using test::answerMessage;
using test::typeIntoFocus;

class ProjectFeeTest : public QObject, test::PaneWindow {
  Q_OBJECT

 private slots:
  void initTestCase() { start(QSize(1280, 900)); }
  void init();
  void cleanup() { close(); }
  void cleanupTestCase() { stop(); }

  void winterAdjustmentRaisesTheTotal();
  void anAdjustmentRangeIsChosenWithTheMouse();
  void runWithoutItemsIsRefused();
  void aChoiceSpreadsOverTheSelectionOnlyWhenAsked();
  void priceAdjustmentIsRestored();
  void cancelTakesAnUpwardSelection();

 private:
  // Sub-items 4 and 5 side by side, 5 with an adjustment item of its own.
  void openTwoSubItems();
  void click(QPushButton* b) {
    QVERIFY(b);
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
  }
  double lineXs() const { return val(db().scalar(QStringLiteral("SELECT xs FROM hlb WHERE id = 4 AND cjid = '1'"))); }
};

void ProjectFeeTest::init() {
  open(test::makeSubItemCopy(*home), 150);
  AppState::instance().slot(slot).fxym = QList<bool>(10, true);
  grid().outline(-1);
  main->dispatch(QStringLiteral("miEzjs"));
  QVERIFY(number("hj", 4) > 0);
  clickCell(4, kNameCol);
}

void ProjectFeeTest::winterAdjustmentRaisesTheTotal() {
  showTab(kAdjustmentTab);
  GridModel& g = paneGrid(8);
  // The library offers its categories for the quota's chapter, each with "无".
  const int line = g.findRow(QStringLiteral("冬季施工增加费"), 1, 1);
  QVERIFY(line >= 1);
  QCOMPARE(g.text(line, 2), QStringLiteral("无"));
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM gcf")).toInt(), 0);

  // 冬一区I chosen from the cell's list: 0.28 % of labour + machinery, half each.
  clickPaneCell(8, line, 2);
  QTest::keyClick(paneView(8), Qt::Key_F2);
  QComboBox* combo = nullptr;
  QTRY_VERIFY((combo = paneView(8)->viewport()->findChild<QComboBox*>()) != nullptr);
  const int entry = combo->findText(QStringLiteral("冬一区I"));
  QVERIFY(entry >= 0);
  combo->setCurrentIndex(entry);
  emit combo->activated(entry);
  QTRY_COMPARE(db().scalar(QStringLiteral("SELECT xs FROM gcf WHERE id = 4 AND mc = '冬季施工增加费'")).toDouble(), 0.28);
  const int items = db().scalar(QStringLiteral("SELECT count(*) FROM gcf WHERE id = 4")).toInt();
  QCOMPARE(items, g.rows() - 1);

  // Base at market price: 1.25 × 181.1 × 92.8 = 21007.60; 0.28 % of it is 58.82.
  const double total = number("hj", 1);
  click(pane()->cmdqd[2]);
  const qint64 fee = db().scalar(QStringLiteral("SELECT id FROM tjb WHERE lb = '费用' AND sy = 2")).toLongLong();
  QVERIFY(fee > 0);
  QCOMPARE(field("mc", fee), QStringLiteral("冬季施工增加费 【21007.60×0.280%=58.82】"));
  QVERIFY(rowOf(fee) >= 2);  // shown in the estimate
  QCOMPARE(grid().text(rowOf(fee), 3), QStringLiteral("费用"));
  QCOMPARE(number("hj", 1), total + 58.82);
  QCOMPARE(statusText(), calc::statusText(number("hj", 1)));

  // Cancelling the items and running again: the adjustment row goes, the total is back.
  clickCell(4, kNameCol);
  showTab(kAdjustmentTab);
  answerMessage(this, QMessageBox::Yes);
  click(pane()->cmdqd[3]);
  QTRY_COMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM gcf")).toInt(), 0);
  db().execute(QStringLiteral("INSERT INTO gcf (id, lb, mc, xs) VALUES (4, '子目费用', '增加', 0)"));
  click(pane()->cmdqd[2]);
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '费用'")).toInt(), 0);
  QCOMPARE(number("hj", 1), total);
}

// 调整范围 chosen by mouse: the cell clicked (its list is offered), clicked again to show the list,
// the arrow clicked and an entry of the open list clicked.
void ProjectFeeTest::anAdjustmentRangeIsChosenWithTheMouse() {
  showTab(kAdjustmentTab);
  const GridModel& g = paneGrid(8);
  const int line = g.findRow(QStringLiteral("冬季施工增加费"), 1, 1);
  QVERIFY(line >= 1);
  clickPaneCell(8, line, 2);
  QWidget* cells = paneView(8)->viewport();
  QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier, paneView(8)->cellRect(line, 2).center());
  QPointer<QComboBox> list = test::shownList(cells);
  QVERIFY2(list, "a click on the current cell shows its list");
  QVERIFY2(test::openByArrow(list), "the list closed when its arrow was clicked, or by itself");
  const int entry = list->findText(QStringLiteral("冬一区I"));
  QVERIFY(entry >= 0);
  test::clickEntry(list, entry);
  QTRY_COMPARE(db().scalar(QStringLiteral("SELECT tz FROM gcf WHERE id = 4 AND mc = '冬季施工增加费'")).toString(), QStringLiteral("冬一区I"));
  QCOMPARE(db().scalar(QStringLiteral("SELECT xs FROM gcf WHERE id = 4 AND mc = '冬季施工增加费'")).toDouble(), 0.28);
  QTRY_VERIFY(!list);
}

// Sub-items 4 and 5 selected, 5 with an item of its own: a choice made for the current row 4 leaves
// 5 alone unless the user answers that the selection takes it.
void ProjectFeeTest::openTwoSubItems() {
  close();
  const QString copy = test::makeSubItemCopy(*home);
  {
    store::Database d = store::Database::open(copy, Keys::current().project, store::OpenMode::ReadWrite);
    d.execute(QStringLiteral("UPDATE tjb SET syid = syid + 1 WHERE sy = 2 AND bg = 1 AND syid > (SELECT syid FROM tjb WHERE id = 4)"));
    d.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, debh, mc, dw, gcl, fy) "
                             "SELECT 5, sy, bg, sybh, syid + 1, lbid, lb, deh, debh, mc, dw, gcl, fy FROM tjb WHERE id = 4"));
    d.execute(QStringLiteral("INSERT INTO gcf (id, lb, mc, xs) VALUES (5, '子目费用', '夜间施工增加费', 2)"));
  }
  open(copy, 150);
  grid().outline(-1);
}

void ProjectFeeTest::aChoiceSpreadsOverTheSelectionOnlyWhenAsked() {
  openTwoSubItems();
  clickCell(4, kNameCol);
  const auto choose = [this](const QString& answerText, QMessageBox::StandardButton answer, QString* asked) {
    grid().setSelection(rowOf(5), kNameCol);
    showTab(kAdjustmentTab);
    GridModel& g = paneGrid(8);
    const int line = g.findRow(QStringLiteral("冬季施工增加费"), 1, 1);
    QVERIFY(line >= 1);
    clickPaneCell(8, line, 2);
    QTest::keyClick(paneView(8), Qt::Key_F2);
    QComboBox* combo = nullptr;
    QTRY_VERIFY((combo = paneView(8)->viewport()->findChild<QComboBox*>()) != nullptr);
    const int entry = combo->findText(answerText);
    QVERIFY(entry >= 0);
    answerMessage(this, answer, asked);
    combo->setCurrentIndex(entry);
    emit combo->activated(entry);
    QTRY_COMPARE(db().scalar(QStringLiteral("SELECT tz FROM gcf WHERE id = 4 AND mc = '冬季施工增加费'")).toString(), answerText);
  };
  QString asked;
  choose(QStringLiteral("冬一区I"), QMessageBox::No, &asked);
  QVERIFY(asked.contains(QStringLiteral("选择的全部2条子目")));
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM gcf WHERE id = 5")).toInt(), 1);
  QCOMPARE(db().scalar(QStringLiteral("SELECT xs FROM gcf WHERE id = 5 AND mc = '夜间施工增加费'")).toDouble(), 2.0);
  choose(QStringLiteral("冬一区II"), QMessageBox::Yes, &asked);
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM gcf WHERE id = 5 AND mc = '夜间施工增加费'")).toInt(), 0);
  QCOMPARE(db().scalar(QStringLiteral("SELECT tz FROM gcf WHERE id = 5 AND mc = '冬季施工增加费'")).toString(), QStringLiteral("冬一区II"));
}

void ProjectFeeTest::runWithoutItemsIsRefused() {
  showTab(kAdjustmentTab);
  QString message;
  answerMessage(this, QMessageBox::Ok, &message);
  click(pane()->cmdqd[2]);
  QTRY_COMPARE(message, QStringLiteral("对不起！你还没有设置工程费调整项目！"));
}

void ProjectFeeTest::priceAdjustmentIsRestored() {
  clickCell(3, kNameCol);
  showTab(kPriceAdjustmentTab);
  QVERIFY(!pane()->cmdqd[7]->isEnabled());
  const double total = number("hj", 1);
  clickPaneCell(16, 2, 3);
  typeIntoFocus(QStringLiteral("10"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCOMPARE(paneGrid(16).text(2, 3), QStringLiteral("10"));
  click(pane()->cmdqd[6]);
  QCOMPARE(lineXs(), 1.1);
  QVERIFY(number("hj", 1) > total);
  QCOMPARE(statusText(), calc::statusText(number("hj", 1)));
  click(pane()->cmdqd[7]);
  QCOMPARE(lineXs(), 1.0);
  QCOMPARE(number("hj", 1), total);
}

// Selected from sub-item 5 up to sub-item 4: 取消设置 takes the items of both.
void ProjectFeeTest::cancelTakesAnUpwardSelection() {
  openTwoSubItems();
  db().execute(QStringLiteral("INSERT INTO gcf (id, lb, mc, xs) VALUES (4, '子目费用', '夜间施工增加费', 2)"));
  clickCell(5, kNameCol);
  grid().setSelection(rowOf(4), kNameCol);
  showTab(kAdjustmentTab);
  answerMessage(this, QMessageBox::Yes);
  click(pane()->cmdqd[3]);
  QTRY_COMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM gcf")).toInt(), 0);
}

QTEST_MAIN(ProjectFeeTest)
#include "projectfee_test.moc"
