// The fee program of the estimate in the lower pane, as a cost engineer edits it: a rate typed
// into a line recalculates the unit at once (the row's result and the total in the status bar
// follow); a rate that is no number is refused; the amount cannot be typed; Home sets a line's
// class-rate list; lines are inserted and deleted with the tab's buttons; the program is saved as
// a .qzzj file and opened again through the file browser, which refuses a file of another kind.

#include "calc/engine.h"
#include "calc/rates/feerates.h"
#include "calc/rates/feeratesedit.h"
#include "calc/feeprogram/feeprogramgrid.h"
#include "calc/staleness.h"
#include "sheet/lowerpane/detail.h"
#include "sheet/ui/lowerpane/feeprogramediting.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/sheetediting.h"
#include "sheet/ui/sheetwindow.h"
#include "support/keyboard.h"
#include "support/modal.h"
#include "store/numbers/values.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

using namespace ostrel;
using calc::kFeeProgramHeaderRows;

class FeeProgramTest : public QObject, test::SheetWindow {
  Q_OBJECT

 private slots:
  void initTestCase() { start(QSize(1200, 900)); }
  void init();
  void cleanup() { close(); }
  void cleanupTestCase() { stop(); }
  void aTypedRateRecalculatesTheUnit();
  void aRateLineShowsTheRateSetOnTheRatePage();
  void aRateThatIsNoNumberIsRefused();
  void aTypedRateIsUndone();
  void aMoveWithinTheRowAsksAfterAFeeChange();
  void homeSetsTheClassRates();
  void linesAreInsertedAndDeleted();
  void theProgramIsSavedAndOpenedAgain();

 private:
  GridModel& program() const { return *window()->lowerPane()->grid(6); }
  GridView* programView() const { return window()->lowerPane()->view(6); }
  double number(const QString& sql) const { return val(db().scalar(sql)); }
  int lines() const { return db().scalar(QStringLiteral("SELECT count(*) FROM zjb WHERE fy='2'")).toInt(); }
  void typeInto(int row, int col, const QString& text) {
    programView()->setFocus();
    program().setCurrent(row, col);
    QVERIFY(programView()->startEdit(row, col));
    auto* editor = qobject_cast<QLineEdit*>(programView()->editor());
    QVERIFY(editor);
    editor->selectAll();
    test::typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
  }
};

// A sub-item of 10 units with one labour line of 100 per unit: the first line of the template's
// program (直接工程费, (scrgf+scclf+scjxf)*gcl into scjf) gives it 1000. The total row carries the
// unit total (zzj).
void FeeProgramTest::init() {
  open(test::makeUnitCopy(*home, QStringLiteral(
           "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl, fy) "
           "VALUES (2, 2, 1, 1, 2, 2, '子目', '1-1-1-1', '人工挖土方', '1000m3', 10, '1)人工土方');"
           "INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, xs, cjlb) VALUES (2, 2, '1', '人工', '工日', 100, 100, 1, 1, 1);"
           "UPDATE tjb SET bl='zzj' WHERE id=1;"
           "INSERT INTO gcxx (sy, syid, id, bl, mc, nr) VALUES (2, '0107', 1, 'zzj', '工程总造价(元)', '0');")));
  window()->recalculateUnit(1);
  grid().setCurrent(sheet1()->sheet().findRow(2), 4);
  window()->SSTab1_1->setCurrentIndex(sheet::kFeeProgramTab);
  QTRY_VERIFY(programView()->isVisible());
  QCOMPARE(program().text(kFeeProgramHeaderRows, calc::kFpName), QStringLiteral("直接工程费"));
  QCOMPARE(val(program().text(kFeeProgramHeaderRows, calc::kFpAmount)), 1000.0);
}

void FeeProgramTest::aTypedRateRecalculatesTheUnit() {
  const double before = number(QStringLiteral("SELECT hj FROM tjb WHERE id=1"));
  QVERIFY2(!programView()->startEdit(kFeeProgramHeaderRows, calc::kFpAmount), "the amount is a result");
  typeInto(kFeeProgramHeaderRows, calc::kFpRate, QStringLiteral("50"));
  QCOMPARE(number(QStringLiteral("SELECT fl FROM zjb WHERE fy='2' AND \"row\"=1")), 50.0);
  QCOMPARE(number(QStringLiteral("SELECT f1 FROM tjb WHERE id=2")), 500.0);
  QCOMPARE(val(program().text(kFeeProgramHeaderRows, calc::kFpAmount)), 500.0);
  const double after = number(QStringLiteral("SELECT hj FROM tjb WHERE id=1"));
  QVERIFY2(after < before, qPrintable(QStringLiteral("%1 → %2").arg(before).arg(after)));
  QCOMPARE(main->text->text(), calc::statusText(after));
  QVERIFY2(!calc::anyStale(AppState::instance().slot(slot), 2, false), "up to date: no question on the next move");
  // A name is stored without recalculation.
  typeInto(kFeeProgramHeaderRows, calc::kFpName, QStringLiteral("直接费"));
  QCOMPARE(db().scalar(QStringLiteral("SELECT mc FROM zjb WHERE fy='2' AND \"row\"=1")).toString(), QStringLiteral("直接费"));
}

// A rate line ("gdzy%") shows the rate 设置费率 gives the row's fee class and takes none typed; a
// rate changed on that page shows, with its amount, once the sheet is shown again.
void FeeProgramTest::aRateLineShowsTheRateSetOnTheRatePage() {
  DocSlot& doc = AppState::instance().slot(slot);
  db().execute(QStringLiteral("INSERT INTO fl (sy, Code, mc, gdzy) VALUES (2, 1, '人工土方', 0.5)"));
  calc::rereadRates(doc);
  calc::markStale(doc, 2, calc::Derived::MaterialSheet);
  window()->recalculateUnit(1);
  window()->editing()->refreshPane();
  const int line = program().findRow(QStringLiteral("gdzy%"), kFeeProgramHeaderRows, calc::kFpRateCode);
  QVERIFY(line >= kFeeProgramHeaderRows);
  QCOMPARE(program().text(line, calc::kFpRate), QStringLiteral("0.5"));
  QVERIFY2(!programView()->startEdit(line, calc::kFpRate), "set on 设置费率");

  window()->SSTab1_0->setCurrentIndex(Fortb::kRatePage);
  const qint64 classOne = db().scalar(QStringLiteral("SELECT id FROM fl WHERE sy=2 AND Code=1")).toLongLong();
  QVERIFY(calc::storeRate(doc, 2, classOne, QStringLiteral("gdzy"), QStringLiteral("2.5")));
  window()->SSTab1_0->setCurrentIndex(Fortb::kEstimatePage);
  QTRY_COMPARE(program().text(line, calc::kFpRate), QStringLiteral("2.5"));
  const int n = program().text(line, 0).toInt();
  QCOMPARE(val(program().text(line, calc::kFpAmount)), number(QStringLiteral("SELECT f%1 FROM tjb WHERE id=2").arg(n)));
  QVERIFY(val(program().text(line, calc::kFpAmount)) > 0);
}

// 撤消 on the program after a rate was typed: asked, the rate is stored back and the unit
// recalculated to its former total.
void FeeProgramTest::aTypedRateIsUndone() {
  const double before = number(QStringLiteral("SELECT hj FROM tjb WHERE id=1"));
  const QString rate = program().text(kFeeProgramHeaderRows, calc::kFpRate);
  typeInto(kFeeProgramHeaderRows, calc::kFpRate, QStringLiteral("50"));
  QVERIFY(number(QStringLiteral("SELECT hj FROM tjb WHERE id=1")) < before);
  QTRY_COMPARE(AppState::instance().dqgrid, 6);
  QVERIFY(main->tool(QStringLiteral("miEundo"))->isEnabled());
  QString question;
  test::answerMessage(this, QMessageBox::Yes, &question);
  main->dispatch(QStringLiteral("miEundo"));
  QCOMPARE(question, QStringLiteral("是否把[50]还原为[%1]?").arg(rate));
  QCOMPARE(program().text(kFeeProgramHeaderRows, calc::kFpRate), rate);
  QCOMPARE(db().scalar(QStringLiteral("SELECT fl FROM zjb WHERE fy='2' AND \"row\"=1")).toString(), rate);
  QCOMPARE(number(QStringLiteral("SELECT hj FROM tjb WHERE id=1")), before);
}

// After a change of the fee program the question comes on the next move in the sheet, a move to
// another column of the same row too.
void FeeProgramTest::aMoveWithinTheRowAsksAfterAFeeChange() {
  DocSlot& doc = AppState::instance().slot(slot);
  calc::markStale(doc, doc.dqsy, calc::Derived::MaterialSheet);
  const int row = grid().row();
  QString question;
  auto* watch = new QObject(this);
  test::answerMessage(watch, QMessageBox::No, &question);
  grid().setCurrent(row, grid().col() + 1);
  delete watch;
  QCOMPARE(question, QStringLiteral("当前取费程序已修改,是否重算子目？"));
  // Answered once: the next move does not ask again.
  question.clear();
  test::answerMessage(watch = new QObject(this), QMessageBox::No, &question);
  grid().setCurrent(row, grid().col() - 1);
  delete watch;
  QVERIFY(question.isEmpty());
}

void FeeProgramTest::aRateThatIsNoNumberIsRefused() {
  QString message;
  test::answerMessage(main.get(), QMessageBox::Ok, &message);
  typeInto(kFeeProgramHeaderRows, calc::kFpRate, QStringLiteral("5o"));
  QTRY_VERIFY(!message.isEmpty());
  QVERIFY2(message.contains(QStringLiteral("只能填数字")), qPrintable(message));
  QVERIFY(program().text(kFeeProgramHeaderRows, calc::kFpRate).isEmpty());
  QVERIFY(db().scalar(QStringLiteral("SELECT fl FROM zjb WHERE fy='2' AND \"row\"=1")).isNull());
}

void FeeProgramTest::homeSetsTheClassRates() {
  const int row = kFeeProgramHeaderRows + 1;
  program().setCurrent(row, calc::kFpName);
  test::whenModal<QInputDialog>(main.get(), [](QInputDialog* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("设置费率"));
    dialog->setTextValue(QStringLiteral("35一类|30二类"));
    dialog->accept();
  });
  programView()->setFocus();
  QTest::keyClick(programView(), Qt::Key_Home);
  QCOMPARE(db().scalar(QStringLiteral("SELECT flxx FROM zjb WHERE fy='2' AND \"row\"=2")).toString(), QStringLiteral("35一类|30二类"));
  // Cleared again: asked first.
  program().setCurrent(row, calc::kFpName);
  test::whenModal<QInputDialog>(main.get(), [this](QInputDialog* dialog) {
    test::answerMessage(main.get(), QMessageBox::Yes, nullptr, dialog);
    dialog->setTextValue(QString());
    dialog->accept();
  });
  QTest::keyClick(programView(), Qt::Key_Home);
  QTRY_COMPARE(db().scalar(QStringLiteral("SELECT flxx FROM zjb WHERE fy='2' AND \"row\"=2")).toString(), QString());
}

void FeeProgramTest::linesAreInsertedAndDeleted() {
  const int count = lines();
  const QString second = program().text(kFeeProgramHeaderRows + 1, calc::kFpName);
  program().setCurrent(kFeeProgramHeaderRows + 1, calc::kFpName);
  QTest::mouseClick(window()->feeProgram()->Command1_16, Qt::LeftButton);
  QCOMPARE(lines(), count + 1);
  QCOMPARE(program().rows(), kFeeProgramHeaderRows + count + 1);
  QVERIFY(program().text(kFeeProgramHeaderRows + 1, calc::kFpName).isEmpty());
  QCOMPARE(program().text(kFeeProgramHeaderRows + 2, calc::kFpName), second);

  program().setCurrent(kFeeProgramHeaderRows + 1, calc::kFpName);
  test::answerMessage(main.get(), QMessageBox::Yes);
  QTest::mouseClick(window()->feeProgram()->Command1_17, Qt::LeftButton);
  QCOMPARE(lines(), count);
  QCOMPARE(program().text(kFeeProgramHeaderRows + 1, calc::kFpName), second);
  QVERIFY(!calc::anyStale(AppState::instance().slot(slot), 2, false));

  // On the last line the user chooses: 是 appends after it, 否 inserts before it.
  const int last = kFeeProgramHeaderRows + count - 1;
  const QString lastName = program().text(last, calc::kFpName);
  for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
    program().setCurrent(last, calc::kFpName);
    QString question;
    test::answerMessage(main.get(), answer, &question);
    QTest::mouseClick(window()->feeProgram()->Command1_16, Qt::LeftButton);
    QCOMPARE(question, QStringLiteral("选择[是]在最后增加一行,[否]插入一行!"));
    QCOMPARE(lines(), count + 1);
    const int moved = answer == QMessageBox::Yes ? last : last + 1;
    const int added = answer == QMessageBox::Yes ? last + 1 : last;
    QCOMPARE(program().text(moved, calc::kFpName), lastName);
    QVERIFY(program().text(added, calc::kFpName).isEmpty());
    program().setCurrent(added, calc::kFpName);
    test::answerMessage(main.get(), QMessageBox::Yes);
    QTest::mouseClick(window()->feeProgram()->Command1_17, Qt::LeftButton);
    QCOMPARE(lines(), count);
    QCOMPARE(program().text(last, calc::kFpName), lastName);
  }
}

void FeeProgramTest::theProgramIsSavedAndOpenedAgain() {
  const QString folder = home->file(QStringLiteral("费用文件"));
  typeInto(kFeeProgramHeaderRows, calc::kFpRate, QStringLiteral("80"));
  const int count = lines();
  const int selfProcured = db().scalar(QStringLiteral("SELECT count(*) FROM zjb WHERE fy='902'")).toInt();
  test::whenModal<QFileDialog>(main.get(), [](QFileDialog* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setFocus();
    edit->setText(QStringLiteral("我的取费.qzzj"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  QTest::mouseClick(window()->feeProgram()->Command1_18, Qt::LeftButton);
  QTRY_VERIFY(QFile::exists(folder + QStringLiteral("/我的取费.qzzj")));

  // The program is changed, then the saved file opened again with 打开 (the open dialog of 费用文件).
  db().execute(QStringLiteral("DELETE FROM zjb WHERE fy='2' AND \"row\">3"));
  db().execute(QStringLiteral("UPDATE zjb SET fl=NULL WHERE fy='2'"));
  const auto openWith = [this](const QString& name, QString* title) {
    test::whenModal<QFileDialog>(main.get(), [name, title](QFileDialog* dialog) {
      *title = dialog->windowTitle();
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(edit);
      edit->setFocus();
      edit->setText(name);
      QTest::keyClick(edit, Qt::Key_Return);
    });
    QTest::mouseClick(window()->feeProgram()->Command1_4, Qt::LeftButton);
  };
  QString title;
  openWith(QStringLiteral("我的取费.qzzj"), &title);
  QTRY_VERIFY(!QApplication::activeModalWidget());
  QCOMPARE(title, QStringLiteral("打开子目取费文件"));
  QCOMPARE(lines(), count);
  QCOMPARE(number(QStringLiteral("SELECT fl FROM zjb WHERE fy='2' AND \"row\"=1")), 80.0);
  QCOMPARE(number(QStringLiteral("SELECT f1 FROM tjb WHERE id=2")), 800.0);
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM zjb WHERE fy='902'")).toInt(), selfProcured);

  // A measure sheet renamed as a fee program is refused; nothing changes.
  QVERIFY(QFile::copy(folder + QStringLiteral("/公路工程概预算2007.qzcs"), folder + QStringLiteral("/坏的.qzzj")));
  QString message;
  test::whenModal<QFileDialog>(main.get(), [this, &message](QFileDialog* dialog) {
    test::answerMessage(main.get(), QMessageBox::Ok, &message, dialog);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setFocus();
    edit->setText(QStringLiteral("坏的.qzzj"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  QTest::mouseClick(window()->feeProgram()->Command1_4, Qt::LeftButton);
  QTRY_VERIFY(!message.isEmpty());
  QTRY_VERIFY(!QApplication::activeModalWidget());
  QVERIFY2(message.contains(QStringLiteral("不是子目取费文件")), qPrintable(message));
  QCOMPARE(lines(), count);
  QFile::remove(folder + QStringLiteral("/坏的.qzzj"));
  QFile::remove(folder + QStringLiteral("/我的取费.qzzj"));
}

QTEST_MAIN(FeeProgramTest)
#include "feeprogram_test.moc"
