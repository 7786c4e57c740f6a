// The handbooks as a cost engineer uses them beside an estimate: the weight of a reinforcing bar
// read in 五金手册, a page of 预算手册速查 edited, saved when another page is opened, read again
// and searched.

#include "library/ui/handbooks/budgethandbookwindow.h"
#include "library/ui/handbooks/hardwarehandbookwindow.h"

#include "library/ui/librarywindowsteps.h"

#include <QCheckBox>
#include <QMenu>
#include <QLineEdit>

using namespace ostrel;
using namespace ostrel::library;
using test::answerMessage;
using test::whenModal;

// Runs the two handbook windows inside one main window, started once and shared by all the tests.
// The hardware handbook is modal, so its steps are queued with whenModal before dispatch blocks,
// and what they read leaves through captured locals that are checked afterwards. The budget
// handbook is not, so the test finds it among the main window's children after dispatch and drives
// it directly. A message box needs its answer queued before the action that raises it.
class HandbookWindowsTest : public QObject, test::LibraryWindowSteps {
  Q_OBJECT

 private slots:
  void initTestCase() { start(QSize(1280, 900)); }
  void cleanupTestCase() { stop(); }

  void reinforcingBarWeight();
  void missingHandbookIsReported();
  void budgetPageEditedSavedAndSearched();

 private:
  static int rowOfCaption(const GridModel& g, const QString& caption) { return rowOf(g, caption, Frmwj::kCaptionCol); }
  void choose(Frmwj* d, const QString& caption, const QString& value) {
    const int row = rowOfCaption(d->criteria(), caption);
    // Rejects both -1, which rowOf gives for a caption not found, and the heading row 0.
    QVERIFY(row > 0);
    // The click must come first: isEditable and comboList take no row, so they answer for the
    // current cell.
    clickCell(d->criteriaView(), row, Frmwj::kValueCol);
    QVERIFY(d->criteria().isEditable());
    QVERIFY(d->criteria().comboList().split(QLatin1Char('|')).contains(value));
    // The text goes straight into the model, past the cell editor, so chosen is called by hand to
    // let the window act on it.
    d->criteria().setText(row, Frmwj::kValueCol, value);
    d->chosen(row);
  }
};

void HandbookWindowsTest::reinforcingBarWeight() {
  QString weight, area, diameters;
  bool grouping = false;
  // The look-up runs while the handbook is open; it closes whatever the look-up found.
  const auto lookUp = [&](Frmwj* d) {
    // A failed check returns from this lambda only, so the caller still reaches accept and
    // dispatch can return.
    clickTree(d->Tree1, QStringLiteral("钢筋"));
    grouping = d->criteria().rows() == 1;
    clickTree(d->Tree1, QStringLiteral("热轧带肋钢筋"));
    QCOMPARE(d->records().text(0, 4), QStringLiteral("理论重量(kg/m)"));
    // Row 0 holds the headings, so 25 rows are 24 records.
    QCOMPARE(d->records().rows(), 25);
    choose(d, QStringLiteral("牌号"), QStringLiteral("HRB500"));
    // Read between the two choices, so this is the list as it stands with HRB500 picked and no
    // diameter yet.
    diameters = d->criteria().text(rowOfCaption(d->criteria(), QStringLiteral("公称直径(mm)")), Frmwj::kListCol);
    choose(d, QStringLiteral("公称直径(mm)"), QStringLiteral("25"));
    weight = d->criteria().text(rowOfCaption(d->criteria(), QStringLiteral("理论重量(kg/m)")), Frmwj::kValueCol);
    area = d->criteria().text(rowOfCaption(d->criteria(), QStringLiteral("公称截面面积(mm2)")), Frmwj::kValueCol);
  };
  whenModal<Frmwj>(main.get(), [&](Frmwj* d) {
    lookUp(d);
    d->accept();
  });
  main->dispatch(QStringLiteral("miHys"));
  QVERIFY(grouping);
  QCOMPARE(diameters, QStringLiteral("12|14|16|18|20|22|25|28|32|"));
  QCOMPARE(weight, QStringLiteral("3.856"));
  QCOMPARE(area, QStringLiteral("490.87"));
}

void HandbookWindowsTest::missingHandbookIsReported() {
  const QString file = home->file(QStringLiteral("定额文件/五金手册.wjk"));
  QVERIFY(QFile::rename(file, file + QStringLiteral(".away")));
  QString said;
  answerMessage(main.get(), QMessageBox::Ok, &said);
  main->dispatch(QStringLiteral("miHys"));
  QCOMPARE(said, QStringLiteral("没有找到五金库!"));
  QVERIFY(QFile::rename(file + QStringLiteral(".away"), file));
}

void HandbookWindowsTest::budgetPageEditedSavedAndSearched() {
  QAction* command = main->tool(QStringLiteral("miHyssc"));
  QVERIFY(command && command->isEnabled());
  QCOMPARE(command->text(), QStringLiteral("预算手册速查"));
  main->dispatch(QStringLiteral("miHyssc"));
  auto* w = main->findChild<Frmys*>();
  QVERIFY(w && w->isVisible());
  clickTree(w->Tree1, QStringLiteral("钢筋理论重量"));
  QCOMPARE(w->pageShown(), QStringLiteral("钢筋理论重量"));
  // The reference stays good while pages change: the window refills this same model.
  GridModel& g = w->page();
  QCOMPARE(g.text(0, 3), QStringLiteral("理论重量(kg/m)"));
  QCOMPARE(g.text(1, 3), QStringLiteral("0.222"));
  // Equal in value to 0.222 but different as text, so reading 0.2220 back later proves the typed
  // text itself was stored.
  typeCell(w->pageView(), 1, 3, QStringLiteral("0.2220"));
  QVERIFY(w->isModified());

  // Leaving the changed page by another node asks first.
  QString asked;
  answerMessage(main.get(), QMessageBox::Yes, &asked);
  clickTree(w->Tree1, QStringLiteral("土石方松实换算系数"));
  QCOMPARE(asked, QStringLiteral("是否保存[预算手册]修改！"));
  QCOMPARE(w->pageShown(), QStringLiteral("土石方松实换算系数"));
  QVERIFY(!w->isModified());
  clickTree(w->Tree1, QStringLiteral("钢筋理论重量"));
  QCOMPARE(g.text(1, 3), QStringLiteral("0.2220"));
  QCOMPARE(g.text(3, 3), QStringLiteral("0.617"));

  // A search down the current column.
  w->pageView()->cancelEdit();
  g.setCurrent(1, 3);
  // Part of a cell is enough here: from row 1 the search passes 0.395 in row 2 and stops at 0.617
  // in row 3.
  w->Text2->setText(QStringLiteral("0.61"));
  QTest::keyClick(w->Text2, Qt::Key_Return);
  QCOMPARE(g.row(), 3);
  w->pageView()->cancelEdit();
  // Now the whole cell must match; 0.617 is not 0.61, so the search reports a miss and the current
  // row stays 1.
  w->wholeCell->setChecked(true);
  g.setCurrent(1, 3);
  QString said;
  answerMessage(main.get(), QMessageBox::Ok, &said);
  QTest::keyClick(w->Text2, Qt::Key_Return);
  QCOMPARE(said, QStringLiteral("没有找到[0.61]数据！"));
  QCOMPARE(g.row(), 1);

  // A double click switches the fixed first row and column off, and on again.
  w->pageView()->cancelEdit();
  // The first double click must leave no fixed row or column, the second must bring one of each
  // back. The cell's rectangle is taken afresh for each pass.
  for (const int fixed : {0, 1}) {
    const QRect label = w->pageView()->cellRect(2, 0);
    QTest::mouseDClick(w->pageView()->viewport(), Qt::LeftButton, Qt::NoModifier, label.center());
    QCOMPARE(g.fixedRows(), fixed);
    QCOMPARE(g.fixedCols(), fixed);
    w->pageView()->cancelEdit();
  }
  // The right button shows the main window's edit menu.
  QMenu* edit = main->menuBand(QStringLiteral("popEdit"));
  QVERIFY(edit);
  QTest::mouseClick(w->pageView()->viewport(), Qt::RightButton, Qt::NoModifier, w->pageView()->cellRect(2, 3).center());
  QTRY_VERIFY(edit->isVisible());
  edit->close();

  // Closing a changed page asks too; No keeps the stored page. The edit tools are on again.
  main->enableTool(QStringLiteral("miEfind"), false);
  typeCell(w->pageView(), 2, 3, QStringLiteral("9.999"));
  answerMessage(main.get(), QMessageBox::No, &asked);
  w->close();
  QVERIFY(!w->isVisible());
  // The tool was disabled by hand before closing, so finding it enabled shows the close switched
  // it on.
  QVERIFY(main->tool(QStringLiteral("miEfind"))->isEnabled());
  // Closing only hid the window, so w still points to it; the page is clicked again to show its
  // stored 0.395 instead of the refused 9.999.
  main->dispatch(QStringLiteral("miHyssc"));
  clickTree(w->Tree1, QStringLiteral("钢筋理论重量"));
  QCOMPARE(g.text(2, 3), QStringLiteral("0.395"));
}

QTEST_MAIN(HandbookWindowsTest)
#include "handbookwindows_test.moc"
