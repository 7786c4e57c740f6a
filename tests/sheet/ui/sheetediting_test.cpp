// The editing loop in the document window as a user works it: a quantity typed into the estimate
// sheet recalculates the row, its bill item and the unit at once; 撤消 restores it after asking; the
// lower pane follows the current row; 删除 deletes a row after asking; the project settings dialog
// stores switches and thresholds and recalculates for a changed switch 21, and refuses differing
// passwords.

#include "content/rowfill.h"
#include "content/ui/conversiondialog.h"
#include "document/projectoption.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/projectsettingsdialog.h"
#include "sheet/ui/sheetediting.h"

#include "sheetwindow.h"
#include "base/programfolder.h"
#include "store/numbers/values.h"
#include "document/projectfile.h"
#include "support/keyboard.h"
#include "support/modal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::sheet;
using test::answerMessage;
using test::typeIntoFocus;
using test::typeText;
using test::whenModal;

namespace {

AppState& state() { return AppState::instance(); }

}  // namespace

class SheetEditingTest : public QObject, test::SheetWindow {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();
  void typedQuantityRecalculatesAndUndoRestores();
  void recalculationRebuildsTheResourceSummaryFirst();
  void lowerPaneFollowsTheCurrentRow();
  void anEditedMixCompositionShowsInTheContentLines();
  void deleteAsksAndRemovesTheRow();
  void checkedLookupEntriesBecomeRows();
  void settingsDialogStoresSwitchesAndRecalculates();
  void settingsDialogRefusesDifferentPasswords();
  void settingsDialogReportsColoursNotWritten();
  void anEditorLeftOpenClosesWithTheWindow();

};

void SheetEditingTest::initTestCase() { start(); }

void SheetEditingTest::cleanupTestCase() { stop(); }

// The sample unit project: total 1, chapter 2, section item 3 (1250 m3) and sub-item 4 of quota
// 1-1-6-1 with its labour line.
void SheetEditingTest::init() {
  open(test::makeSubItemCopy(*home), 150);
  grid().outline(-1);
}

void SheetEditingTest::cleanup() { close(); }

void SheetEditingTest::typedQuantityRecalculatesAndUndoRestores() {
  main->dispatch(QStringLiteral("miEzjs"));
  const double before = number("hj", 4);
  QVERIFY(before > 0);
  QCOMPARE(number("hj", 3), before);

  clickCell(4, 8);
  QVERIFY(!main->tool(QStringLiteral("miEundo"))->isEnabled());
  typeIntoFocus(QStringLiteral("2500"));  // typed in m3, stored in the quota's unit of 1000m3
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCOMPARE(number("gcl", 4), 2.5);
  QVERIFY(qAbs(number("hj", 4) - before * 2) < 0.02);
  QCOMPARE(number("hj", 3), number("hj", 4));
  QCOMPARE(grid().text(rowOf(4), 10), numberText(number("hj", 4)));
  QCOMPARE(grid().text(rowOf(3), 10), numberText(number("hj", 3)));
  QVERIFY(main->text->text().startsWith(QStringLiteral("工程造价:")));
  QVERIFY(main->tool(QStringLiteral("miEundo"))->isEnabled());

  QString question;
  answerMessage(this, QMessageBox::Yes, &question);
  main->dispatch(QStringLiteral("miEundo"));
  QCOMPARE(question, QStringLiteral("是否把[2.5]还原为[1.25]?"));
  QCOMPARE(number("gcl", 4), 1.25);
  QVERIFY(qAbs(number("hj", 4) - before) < 0.01);
  QCOMPARE(number("hj", 3), number("hj", 4));
  QVERIFY(!main->tool(QStringLiteral("miEundo"))->isEnabled());
}

// 造价计算 on the estimate rebuilds the resource summary before the recalculation: a machine priced
// from its components (2 工日 at 92.8) is priced anew, and the sub-item's total takes it at once.
void SheetEditingTest::recalculationRebuildsTheResourceSummaryFirst() {
  db().executeScript(QStringLiteral(
      "DELETE FROM cjb WHERE cjid IN ('1', 'J1'); DELETE FROM cjphb WHERE phid = 'J1';"
      "INSERT INTO cjb (cjid, mc, dw, cjlb, dedj, scdj) VALUES ('1', '人工', '工日', 1, 49.2, 92.8), ('J1', '小型机具', '台班', 3, 0, 0);"
      "INSERT INTO cjphb (phid, cjid, sl) VALUES ('J1', '1', 2);"
      "INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, xs, gcl, cjlb) VALUES (4, 2, 'J1', '小型机具', '台班', 0, 0, 1, 1, 1.25, 3);"));
  clickCell(4, kNameCol);
  const auto machine = [this] { return db().scalar(QStringLiteral("SELECT scdj FROM hlb WHERE id = 4 AND cjid = 'J1'")).toDouble(); };
  main->dispatch(QStringLiteral("miEzjs"));
  QCOMPARE(machine(), 185.6);
  const double before = number("hj", 4);
  // The labour of the price list dearer: the machine follows, and the sub-item at once.
  db().execute(QStringLiteral("UPDATE cjb SET scdj = 100 WHERE cjid = '1'"));
  main->dispatch(QStringLiteral("miEzjs"));
  QCOMPARE(machine(), 200.0);
  QVERIFY2(number("hj", 4) > before, qPrintable(QString::number(number("hj", 4))));
}

void SheetEditingTest::lowerPaneFollowsTheCurrentRow() {
  LowerPane* pane = window()->lowerPane();
  QTabWidget* strip = pane->strip();
  clickCell(4, 4);
  strip->setCurrentIndex(3);
  QTRY_COMPARE(pane->grid(4)->dataRowCount(), 1);
  QCOMPARE(pane->grid(4)->text(1, 0), QStringLiteral("1"));
  QCOMPARE(strip->tabText(3), QStringLiteral("子目工料机"));
  strip->setCurrentIndex(2);
  QVERIFY(pane->Text1_0->toPlainText().startsWith(QStringLiteral("[工作内容]：")));
  clickCell(2, 4);
  QVERIFY(!strip->isTabVisible(3));
  QCOMPARE(strip->tabText(2), QStringLiteral("章节说明"));
}

// The composition of the row's concrete edited below its content lines: the cement line shows the
// consumption of the composition saved, the row its new total, and the edited cell stays current.
void SheetEditingTest::anEditedMixCompositionShowsInTheContentLines() {
  DocSlot& doc = state().slot(slot);
  QVERIFY(content::setxm(doc, content::FillKind::Quota, 1, 4, QStringLiteral("4-6-1-2"), true).filled);
  window()->recalculateUnit(1);
  const double before = number("hj", 4);
  LowerPane* pane = window()->lowerPane();
  clickCell(4, kNameCol);
  pane->strip()->setCurrentIndex(3);
  GridModel& lines = *pane->grid(4);
  QTRY_VERIFY(lines.findRow(QStringLiteral("1812"), 1, 0) > 0);
  lines.setCurrent(lines.findRow(QStringLiteral("1812"), 1, 0), 1);
  GridModel& parts = *pane->grid(5);
  const int cement = parts.findRow(QStringLiteral("832"), 1, 0);
  QVERIFY(cement > 0);
  pane->view(5)->setFocus();
  parts.setCurrent(cement, 6);
  QVERIFY(pane->view(5)->startEdit(cement, 6));
  auto* editor = qobject_cast<QLineEdit*>(pane->view(5)->editor());
  QVERIFY(editor);
  editor->selectAll();
  typeText(editor, QStringLiteral("0.5"));
  QTest::keyClick(editor, Qt::Key_Return);
  const double mix = val(db().scalar(QStringLiteral("SELECT shl FROM hlb WHERE id = 4 AND cjlb = 4")));
  QTRY_COMPARE(val(lines.text(lines.findRow(QStringLiteral("832"), 1, 0), 7)), roundHalfAway(mix * 0.5, 3));
  QVERIFY2(number("hj", 4) > before, qPrintable(QString::number(number("hj", 4))));
  QCOMPARE(parts.row(), cement);
}

void SheetEditingTest::deleteAsksAndRemovesTheRow() {
  clickCell(4, 4);
  QString question;
  answerMessage(this, QMessageBox::Yes, &question);
  main->dispatch(QStringLiteral("miEDelete"));
  QCOMPARE(question, QStringLiteral("[是]删除[人工挖运普通土]子目！删除的数据将不能还原!"));
  QCOMPARE(rowOf(4), -1);
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE id = 4")).toInt(), 0);
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = 4")).toInt(), 0);
  QCOMPARE(state().dqid, qint64(3));
  QCOMPARE(number("hj", 3), 0.0);

  // Declining leaves the row.
  clickCell(3, 4);
  answerMessage(this, QMessageBox::No);
  main->dispatch(QStringLiteral("miEDelete"));
  QVERIFY(rowOf(3) > 0);
}

void SheetEditingTest::checkedLookupEntriesBecomeRows() {
  clickCell(4, 4);
  LookupList list;
  list.checkedCodes = {QStringLiteral("1-1-6-2"), QStringLiteral("1-1-6-4")};
  // 1-1-6-2 has conversion rules: its conversion dialog opens and is closed without converting.
  bool converting = false;
  test::whenModal<content::Forhs>(this, [&converting](content::Forhs* dialog) {
    converting = true;
    dialog->reject();
  });
  const TakenEntries taken = window()->editing()->loaddown(list);
  QVERIFY(converting);
  QCOMPARE(int(taken.inserted.size()), 2);
  QCOMPARE(grid().text(rowOf(taken.inserted[0].second), 2), QStringLiteral("1-1-6-2"));
  QCOMPARE(grid().text(rowOf(taken.inserted[1].second), 2), QStringLiteral("1-1-6-4"));
  QCOMPARE(rowOf(taken.inserted[1].second), rowOf(taken.inserted[0].second) + 1);

  // Replacing the current sub-item leaves its quantity cell open for typing.
  clickCell(4, 4);
  list.checkedCodes.clear();
  list.currentCode = QStringLiteral("1-1-6-2");
  list.add = false;
  const TakenEntries replaced = window()->editing()->loaddown(list);
  QCOMPARE(replaced.editRow, rowOf(4));
  QCOMPARE(grid().text(rowOf(4), 2), QStringLiteral("1-1-6-2"));
  QVERIFY(view()->isEditing());
  QCOMPARE(grid().col(), 8);
  view()->cancelEdit();
}

void SheetEditingTest::settingsDialogStoresSwitchesAndRecalculates() {
  main->text->clear();
  QVERIFY(!state().slot(slot).xtcs[kBillPriceTimesQuantity]);  // as the template stores it
  whenModal<Frmycl>(this, [](Frmycl* dialog) {
    QCOMPARE(dialog->Check1[21]->text(), QStringLiteral("清单合价=子目合价"));
    QVERIFY(dialog->Check1[5]->isChecked() && dialog->Check1[25]->isChecked());
    dialog->Check1[21]->click();
    QCOMPARE(dialog->Check1[21]->text(), QStringLiteral("清单合价=单价*工程量"));
    dialog->SSTab1->setCurrentIndex(2);
    dialog->Check1[8]->click();
    QVERIFY(dialog->Text2[0]->isEnabled());
    dialog->Text2[0]->setText(QStringLiteral("5"));
    dialog->Text2[1]->setText(QStringLiteral("2"));
    QTest::mouseClick(dialog->cmdex[1], Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("mifycl"));
  QCOMPARE(document::readSetting(db(), QStringLiteral("单价分析")), QStringLiteral("5|2"));
  QVERIFY(state().slot(slot).xtcs[kBillPriceTimesQuantity]);
  QVERIFY(state().slot(slot).xtcs[kShareFilter]);
  QVERIFY(document::readSetting(db(), QStringLiteral("报表设置")).startsWith(QStringLiteral("0\\0\\0\\0\\0\\1\\0\\1\\1\\")));
  QVERIFY2(main->text->text().startsWith(QStringLiteral("工程造价:")), qPrintable(main->text->text()));  // the unit was recalculated
}

void SheetEditingTest::settingsDialogRefusesDifferentPasswords() {
  QString message;
  whenModal<Frmycl>(this, [this, &message](Frmycl* dialog) {
    dialog->SSTab1->setCurrentIndex(3);
    typeText(dialog->txtsj[1], QStringLiteral("abc"));
    typeText(dialog->txtsj[2], QStringLiteral("abd"));
    answerMessage(this, QMessageBox::Ok, &message);
    QTest::mouseClick(dialog->cmdex[1], Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    QTest::keyClick(dialog->txtsj[2], Qt::Key_Backspace);
    typeText(dialog->txtsj[2], QStringLiteral("c"));
    QTest::mouseClick(dialog->cmdex[1], Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("mifycl"));
  QCOMPARE(message, QStringLiteral("密码设置不正确"));
  const QString stored = document::readSetting(db(), QStringLiteral("密码"));
  QVERIFY(stored.startsWith(QStringLiteral("pbkdf2-sha256$")));
}

void SheetEditingTest::settingsDialogReportsColoursNotWritten() {
  // A folder in the place of the colour file: the file cannot be written.
  const QString file = ProgramFolder::path(QStringLiteral("设置.ini"));
  QFile::remove(file);
  QVERIFY(QDir().mkpath(file));
  QString message;
  whenModal<Frmycl>(this, [this, &message](Frmycl* dialog) {
    dialog->Command1->click();
    answerMessage(this, QMessageBox::Ok, &message);
    QTest::mouseClick(dialog->cmdex[1], Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("mifycl"));
  QVERIFY(QDir().rmdir(file));
  QVERIFY2(message.startsWith(QStringLiteral("保存设置失败")), qPrintable(message));
}

// A cell still open for typing when the document closes is put away with the window: the document
// takes no edit any more and nothing is reported.
void SheetEditingTest::anEditorLeftOpenClosesWithTheWindow() {
  clickCell(3, sheet::kNameCol);
  view()->startEdit(rowOf(3), sheet::kNameCol);
  QVERIFY(view()->isEditing());
  QString message;
  test::answerMessage(this, QMessageBox::Ok, &message);
  close();
  QCoreApplication::processEvents();
  QCOMPARE(message, QString());
}

QTEST_MAIN(SheetEditingTest)
#include "sheetediting_test.moc"
