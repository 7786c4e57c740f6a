// Keys and row commands of the estimate sheet as a cost engineer uses them: Ctrl+C / Ctrl+V copy
// a cell's text (stored as a typed edit, undone with 撤消) or, with rows selected, the rows; rows
// moved with 向下移动, repeated quotas merged with 合并相同定额编号, and a fee-program line copied
// and pasted with Ctrl+C / Ctrl+V.

#include "calc/expression/evalgs.h"
#include "calc/feeprogram/feeprogramgrid.h"
#include "sheet/lowerpane/detail.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheetwindow.h"
#include "support/modal.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTabWidget>

using namespace ostrel;

class RowKeysTest : public QObject, test::SheetWindow {
  Q_OBJECT

 private slots:
  void initTestCase() { start(QSize(1200, 900)); }
  void init();
  void cleanup() { close(); }
  void cleanupTestCase() { stop(); }
  void ctrlCAndCtrlVCopyANameAndUndoTakesItBack();
  void aQuotaNumberPastedIntoTheCodeCellIsTakenAsTyped();
  void selectedRowsGoWithCtrlCAndCtrlV();
  void aRowMovesDownWithItsTool();
  void repeatedQuotasMergeAndTheTotalStays();
  void aFeeProgramLineIsCopiedAndPasted();
  void aSubItemDraggedOntoAnotherItemJoinsIt();

 private:
  int rows() const { return db().scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt(); }
  void key(QWidget* target, Qt::Key k) {
    activate();
    target->setFocus();
    QTest::keyClick(target, k, Qt::ControlModifier);
  }
};

// Total 1, chapter 2, item 3 (挖土方) with the repeated sub-items 4 and 5 of quota 1-1-6-1, item 6
// (填方) with sub-item 7; each sub-item with one labour line.
void RowKeysTest::init() {
  QString sql = QStringLiteral(
      "UPDATE tjb SET bl='zzj' WHERE id=1;"
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc) VALUES (2, 2, 1, 1, 2, 2, '分部', '路基工程');"
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc) VALUES (3, 2, 1, 2, 3, 3, '分项', '挖土方');"
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc) VALUES (6, 2, 1, 2, 6, 3, '分项', '填方');");
  for (const auto& [id, parent, formula] : {std::tuple{4, 3, "(1250)/1000"}, std::tuple{5, 3, "(750)/1000"}, std::tuple{7, 6, "(500)/1000"}}) {
    sql += QStringLiteral(
               "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, jsgs, gcl, fy) "
               "VALUES (%1, 2, 1, %2, %1, 4, '子目', '1-1-6-1', '人工挖运普通土', '1000m3', '%3', %4, '1)人工土方');"
               "INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, xs, cjlb) VALUES (%1, 2, '1', '人工', '工日', 49.2, 92.8, 181.1, 1, 1);")
               .arg(id)
               .arg(parent)
               .arg(QString::fromLatin1(formula))
               .arg(calc::evalgs(QString::fromLatin1(formula)));
  }
  open(test::makeUnitCopy(*home, sql));
  window()->recalculateUnit(1);
  grid().outline(-1);
}

void RowKeysTest::ctrlCAndCtrlVCopyANameAndUndoTakesItBack() {
  clickCell(6, sheet::kNameCol);
  key(view(), Qt::Key_C);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("填方"));
  QCOMPARE(rows(), 7);
  clickCell(3, sheet::kNameCol);
  key(view(), Qt::Key_V);
  QCOMPARE(field("mc", 3), QStringLiteral("填方"));
  QCOMPARE(grid().text(rowOf(3), sheet::kNameCol), QStringLiteral("填方"));
  QCOMPARE(rows(), 7);  // a cell, not rows
  // 撤消 takes the pasted text back.
  test::answerMessage(this, QMessageBox::Yes);
  main->dispatch(QStringLiteral("miEundo"));
  QTRY_COMPARE(field("mc", 3), QStringLiteral("挖土方"));
  // A plain V is typed, not pasted.
  clickCell(6, sheet::kNameCol);
  activate();
  view()->setFocus();
  QTest::keyClick(view(), Qt::Key_V);
  QVERIFY(view()->isEditing());
  view()->cancelEdit();
  QCOMPARE(field("mc", 6), QStringLiteral("填方"));
}

// A quota number pasted into the code cell of a sub-item asks before replacing, fills the row from
// the library and costs it, as typing the number and Enter does.
void RowKeysTest::aQuotaNumberPastedIntoTheCodeCellIsTakenAsTyped() {
  const double before = number("dj", 7);
  QGuiApplication::clipboard()->setText(QStringLiteral("1-1-9-5"));
  clickCell(7, sheet::kCodeCol);
  QString question;
  test::whenModal<QMessageBox>(this, [&question](QMessageBox* box) {
    question = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  key(view(), Qt::Key_V);
  QCOMPARE(question, QStringLiteral("当前[1-1-6-1子目]已存在,是否替换"));
  QCOMPARE(field("deh", 7), QStringLiteral("1-1-9-5"));
  QCOMPARE(field("mc", 7), QStringLiteral("1.0m3以内挖掘机挖装普通土"));
  QVERIFY(number("dj", 7) > 0 && number("dj", 7) != before);
  QVERIFY(db().scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = 7 AND cjid <> '1'")).toInt() > 0);
  QCOMPARE(rows(), 7);
  // The item and the total follow the new price.
  QVERIFY(qAbs(number("hj", 6) - number("hj", 7)) < 0.01);
}

void RowKeysTest::selectedRowsGoWithCtrlCAndCtrlV() {
  // The row header selects the whole row of item 6: Ctrl+C copies it with its sub-item.
  activate();
  QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, view()->cellRect(rowOf(6), 0).center());
  key(view(), Qt::Key_C);
  QVERIFY(main->tool(QStringLiteral("miEPaste"))->isEnabled());
  const double total = number("hj", 1);
  clickCell(2, sheet::kNameCol);
  key(view(), Qt::Key_V);
  QCOMPARE(rows(), 9);
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE mc = '填方' AND sybh = 2")).toInt(), 2);
  QVERIFY(number("hj", 1) > total);
}

void RowKeysTest::aRowMovesDownWithItsTool() {
  clickCell(3, sheet::kNameCol);
  main->dispatch(QStringLiteral("miEmove2"));
  QCOMPARE(rowOf(7) + 1, rowOf(3));
  QCOMPARE(grid().row(), rowOf(3));
  QVERIFY(number("syid", 3) > number("syid", 7));
  main->dispatch(QStringLiteral("miEmove1"));
  QCOMPARE(rowOf(3), rowOf(2) + 1);
}

void RowKeysTest::repeatedQuotasMergeAndTheTotalStays() {
  const double total = number("hj", 1);
  QVERIFY(total > 0);
  clickCell(4, sheet::kNameCol);
  test::answerMessage(this, QMessageBox::Yes);
  main->dispatch(QStringLiteral("miEhb"));
  QCOMPARE(rows(), 6);
  QCOMPARE(field("jsgs", 4), QStringLiteral("(1250+750)/1000"));
  QCOMPARE(number("gcl", 4), 2.0);
  QCOMPARE(rowOf(5), -1);
  QVERIFY(rowOf(7) > 0);  // the same quota under another item stays
  QVERIFY(qAbs(number("hj", 1) - total) < 0.01);
}

void RowKeysTest::aFeeProgramLineIsCopiedAndPasted() {
  clickCell(4, sheet::kNameCol);
  window()->SSTab1_1->setCurrentIndex(sheet::kFeeProgramTab);
  GridView* programView = window()->lowerPane()->view(6);
  GridModel& program = *window()->lowerPane()->grid(6);
  QTRY_VERIFY(programView->isVisible());
  const int lines = db().scalar(QStringLiteral("SELECT count(*) FROM zjb WHERE fy='2'")).toInt();
  const QString name = program.text(calc::kFeeProgramHeaderRows + 1, calc::kFpName);
  activate();
  QTest::mouseClick(programView->viewport(), Qt::LeftButton, Qt::NoModifier,
                    programView->cellRect(calc::kFeeProgramHeaderRows + 1, calc::kFpName).center());
  QCOMPARE(AppState::instance().dqgrid, 6);
  key(programView, Qt::Key_C);
  key(programView, Qt::Key_V);
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM zjb WHERE fy='2'")).toInt(), lines + 1);
  QCOMPARE(db().scalar(QStringLiteral("SELECT mc FROM zjb WHERE fy='2' AND \"row\" = 2")).toString(), name);
  QCOMPARE(db().scalar(QStringLiteral("SELECT mc FROM zjb WHERE fy='2' AND \"row\" = 3")).toString(), name);
}

// The row header of sub-item 7 dragged onto item 3: the sub-item becomes 3's first child, both
// items are summed again and the total stays.
void RowKeysTest::aSubItemDraggedOntoAnotherItemJoinsIt() {
  const double total = number("hj", 1);
  const double moved = number("hj", 7);
  QVERIFY(moved > 0);
  activate();
  const QPoint from = view()->cellRect(rowOf(7), 0).center();
  const QPoint to = view()->cellRect(rowOf(3), 0).center();
  QTest::mousePress(view()->viewport(), Qt::LeftButton, Qt::NoModifier, from);
  for (const QPoint& at : {from + (to - from) / 2, to}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), view()->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &move);
  }
  QTest::mouseRelease(view()->viewport(), Qt::LeftButton, Qt::NoModifier, to);
  QCOMPARE(field("sybh", 7), QStringLiteral("3"));
  QCOMPARE(rowOf(7), rowOf(3) + 1);
  QCOMPARE(grid().row(), rowOf(7));
  QCOMPARE(number("hj", 6), 0.0);
  QVERIFY(qAbs(number("hj", 3) - (number("hj", 4) + number("hj", 5) + moved)) < 0.01);
  QVERIFY(qAbs(number("hj", 1) - total) < 0.01);
}

QTEST_MAIN(RowKeysTest)
#include "rowkeys_test.moc"
