// The price library window, the material picker and the user supplementary materials window as a
// cost engineer uses them: after the login a BCL material is added to 补充材料, composed of two
// components chosen in the picker and priced; in a project the picker's 增加 puts a material into a
// sub-item's content, and a content line kept as the user's own material goes into another sub-item.

#include "library/ui/materials/usermaterialswindow.h"
#include "library/ui/materials/materialpicker.h"
#include "library/ui/materials/pricelibrarywindow.h"
#include "library/ui/librarygrid.h"
#include "library/materials/materialtables.h"
#include "sheet/lowerpane/detail.h"
#include "sheet/ui/lowerpane/lowerpane.h"

#include "library/ui/librarywindowsteps.h"
#include "calc/engine.h"
#include "store/numbers/values.h"
#include "support/keyboard.h"
#include "support/modal.h"
#include "support/sampleproject.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::library;
using test::answerMessage;
using test::typeIntoFocus;
using test::whenModal;

// One main window and one home folder serve all the tests, and Qt Test calls the slots in the
// order they are declared, so what one test leaves open or stored is there for the next. QObject
// has to stand first among the bases, as moc requires. A failed check inside a helper leaves just
// that helper; the test that called it goes on.
class LibraryWindowsTest : public QObject, test::LibraryWindowSteps {
  Q_OBJECT

 private slots:
  void initTestCase() { start(QSize(1280, 900)); }
  void cleanupTestCase() { stop(); }

  void wrongPasswordChangesNothing();
  void supplementaryMaterialComposedAndPriced();
  void pickerAddsToTheSubItem();
  void pickerReplacesTheCurrentLineUndoneInOneStep();
  void ownMaterialKeptAndInserted();
  void aFileThatIsNoLibraryIsNamed();

 private:
  // Sends the command that opens the price library window, finds the window among the children of
  // main, and loads the sample library when it has no tree yet. A window left open by an earlier
  // test therefore keeps its library. The result is null when no window was made.
  Frmjgk* prices() {
    main->dispatch(QStringLiteral("midjgk"));
    auto* w = main->findChild<Frmjgk*>();
    if (w && !w->hasTree()) w->dkdek(test::sampleLibrary(*home));
    return w;
  }
  // The copy left by an earlier test is removed before the sample is made, so no test starts from
  // another's added or replaced lines.
  QString openProject() {
    const QString copy = home->file(QStringLiteral("~$示例公路工程.qzgl"));
    QFile::remove(copy);
    store::Database db = test::makeSampleProject(*home);
    // Rows 4 and 5 of tjb become the same sub-item, 1-1-6-1 with the quantity 1.25, and each gets
    // a labour line of code 1 in hlb: consumption 181.1, quota price 49.2, market price 92.8. The
    // pair lets a material kept from one sub-item be inserted into the other.
    db.executeScript(QStringLiteral(
        "UPDATE tjb SET lb = '子目', deh = '1-1-6-1', debh = '1-1-6-1', mc = '人工挖运普通土', dw = '1000m3', gcl = 1.25, fy = '1)人工土方' WHERE id = 4;"
        "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, debh, mc, dw, gcl, fy) VALUES (5, 2, 1, 3, 5, 4, '子目', '1-1-6-1', '1-1-6-1', '人工挖运普通土', '1000m3', 1.25, '1)人工土方');"
        "INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, xs, gcl, cjlb) VALUES (4, 2, '1', '人工', '工日', 49.2, 92.8, 181.1, 1, 1.25, 1), "
        "(5, 2, '1', '人工', '工日', 49.2, 92.8, 181.1, 1, 1.25, 1);"));
    // Closed before the path is handed on, so this connection does not hold the file while the
    // window opens it.
    db.close();
    return copy;
  }
  // Makes the sheet row of that tjb id current and turns the lower pane to its content page, whose
  // lines are in grid 4. The wait needs at least one content line: for a sub-item without any it
  // runs out and fails.
  void showContentOf(qint64 id) {
    sheet::SheetGrid& s = sheet1()->sheet();
    grid().outline(-1);
    const int r = s.findRow(id);
    grid().setCurrent(r, 3);
    window()->lowerPane()->strip()->setCurrentIndex(sheet::kContentTab);
    QTRY_VERIFY(window()->lowerPane()->grid(4)->dataRowCount() > 0);
  }
  // The column name goes into the SQL as text because a placeholder can stand for a value but not
  // for a column; pass literals here. The id is bound.
  double number(const char* column, qint64 id) const {
    return val(db().scalar(QStringLiteral("SELECT %1 FROM tjb WHERE id = ?").arg(QLatin1String(column)), {id}));
  }
};

void LibraryWindowsTest::wrongPasswordChangesNothing() {
  Frmjgk* w = prices();
  QVERIFY(w && w->hasTree());
  login(w->butedit, QStringLiteral("1234"));
  QCOMPARE(w->windowTitle(), QStringLiteral("价格库"));
  // Triggering a checkable action toggles it, so the refused login has to leave the tool unchecked
  // again as well as the title and butcr unchanged.
  QVERIFY(!w->butedit->isChecked());
  QVERIFY(!w->butcr->isEnabled());

  login(w->butedit, QStringLiteral("wobelut"));
  QCOMPARE(w->windowTitle(), QStringLiteral("价格库-系统管理"));
  QVERIFY(w->butedit->isChecked());
  QVERIFY(w->butcr->isEnabled());
  w->butedit->trigger();  // leaving asks nothing
  QCOMPARE(w->windowTitle(), QStringLiteral("价格库"));
  QVERIFY(!w->butcr->isEnabled());
}

void LibraryWindowsTest::supplementaryMaterialComposedAndPriced() {
  Frmjgk* w = prices();
  // This password leads to the user level, 用户管理 in the title, where the one accepted in the test
  // before led to 系统管理. Choosing the chapter below changes the title once more, to 价格管理.
  login(w->butedit, QStringLiteral("9438"));
  QCOMPARE(w->windowTitle(), QStringLiteral("价格库-用户管理"));

  clickTree(w->Tree1, QStringLiteral("补充材料"));
  QCOMPARE(w->windowTitle(), QStringLiteral("价格库-价格管理"));
  QCOMPARE(w->list().text(1, 1), QStringLiteral("BCL001"));
  QVERIFY(w->butdr->isEnabled());

  // butcr adds a row to the grid clicked last: here to the material list, further down to the
  // composition. The new material gets the code after the last one, BCL001 giving BCL002.
  clickCell(w->grid(0)->view(), 1, 2);
  w->butcr->trigger();
  QCOMPARE(w->list().text(w->list().row(), 1), QStringLiteral("BCL002"));
  typeCell(w->grid(0)->view(), w->list().row(), 2, QStringLiteral("自拌砂浆"));
  // A second connection to the same library file shows that the typed name was stored and not just
  // displayed. It stays open and reads the components and prices again later.
  const QuotaLibrary lib = QuotaLibrary::open(test::sampleLibrary(*home));
  QCOMPARE(MaterialTable(lib).find(QStringLiteral("BCL002"))->mc, QStringLiteral("自拌砂浆"));
  // The category column offers each category by number and caption.
  w->list().setCurrent(w->list().row(), w->list().cols() - 1);
  const QStringList categories = GridModel::comboItems(w->list().comboList());
  QVERIFY(!categories.isEmpty());
  // An item is a number, a tab and a caption; one that ended in the tab would have lost its
  // caption.
  for (const QString& c : categories) QVERIFY2(c.contains(QLatin1Char('\t')) && !c.endsWith(QLatin1Char('\t')), qPrintable(c));

  // Two components through the picker, with their quantities typed.
  pickInto(w->grid(1), 3, 1, QStringLiteral("833"));
  int cement = rowOf(w->composition(), QStringLiteral("833"));
  QVERIFY(cement > 0);
  typeCell(w->grid(1)->view(), cement, 8, QStringLiteral("0.5"));
  clickCell(w->grid(1)->view(), cement, 2);
  w->butcr->trigger();  // an empty composition row for the next component
  // The empty row took the place of the cement and moved it down, so the number in cement now
  // means the empty row. From here on the cement has to be found by its code again.
  pickInto(w->grid(1), 3, cement, QStringLiteral("899"));
  const int sand = rowOf(w->composition(), QStringLiteral("899"));
  QVERIFY(sand > 0);
  typeCell(w->grid(1)->view(), sand, 8, QStringLiteral("1.2"));

  // A quantity that is no number is refused and not stored.
  QString refusal;
  // The answer is set up before the typing, because the message comes as a result of the Return
  // key that typeCell sends.
  answerMessage(this, QMessageBox::Ok, &refusal);
  typeCell(w->grid(1)->view(), sand, 8, QStringLiteral("abc"));
  QTRY_COMPARE(refusal, QStringLiteral("[abc]不是数字,没有保存"));
  // Read from the file after the refusal: 899 still has the 1.2 typed before, so abc neither
  // replaced nor cleared it.
  const auto parts = MixTable(lib).components(QStringLiteral("BCL002"));
  QCOMPARE(parts.size(), size_t(2));
  QCOMPARE(parts[0].sl, 0.5);
  QCOMPARE(parts[1].sl, 1.2);

  // 计算: 0.5 × 350 + 1.2 × 60 = 247.00; market 0.5 × 420 + 1.2 × 95 = 324.00.
  clickCell(w->grid(1)->view(), rowOf(w->composition(), QStringLiteral("833")), 2);
  w->butjs->trigger();
  const int row = rowOf(w->list(), QStringLiteral("BCL002"));
  QCOMPARE(w->list().text(row, 6), QStringLiteral("247.00"));
  QCOMPARE(w->list().text(row, 7), QStringLiteral("324.00"));
  // The grid shows rounded text; the file must hold the same prices as numbers.
  const auto stored = MaterialTable(lib).find(QStringLiteral("BCL002"));
  QCOMPARE(stored->dedj, 247.0);
  QCOMPARE(stored->scdj, 324.0);
  // The composition ends in a total row: 0.5 × 350 = 175 for the cement and 1.2 × 60 = 72 for the
  // second component make 247.00.
  QCOMPARE(w->composition().text(w->composition().rows() - 1, 9), QStringLiteral("247.00"));

  // Closing the frame around the window deletes the window, though not necessarily at once, hence
  // the wait. The next call of prices() then makes a new one and loads the library afresh.
  w->parentWidget()->close();
  QTRY_VERIFY(!main->findChild<Frmjgk*>());
}

void LibraryWindowsTest::pickerAddsToTheSubItem() {
  open(openProject(), 150);
  main->dispatch(QStringLiteral("miEzjs"));
  showContentOf(4);
  const double before = number("hj", 4);
  // The steps inside the picker are set up before the click that opens it, since the click returns
  // after the picker has closed. The queries below therefore see the finished insertion.
  whenModal<Frmjg>(this, [](Frmjg* picker) {
    QCOMPARE(picker->windowTitle(), QStringLiteral("增加材料"));
    picker->findjg->setCurrentText(QStringLiteral("BCL001"));
    picker->findAction->trigger();
    picker->butcr->trigger();
    picker->reject();
  });
  QTest::mouseClick(window()->lowerPane()->Command1[1], Qt::LeftButton);
  // An added material enters with a consumption of 1 and the note 增加, which tells it from the
  // lines of the quota.
  const auto line = db().queryOne(QStringLiteral("SELECT shl, note, scdj FROM hlb WHERE id = 4 AND cjid = 'BCL001'"));
  QVERIFY(line);
  QCOMPARE((*line)[0].toDouble(), 1.0);
  QCOMPARE((*line)[1].toString(), QStringLiteral("增加"));
  GridModel* content = window()->lowerPane()->grid(4);
  QCOMPARE(content->text(content->row(), 0), QStringLiteral("BCL001"));
  QVERIFY(number("hj", 4) > before);
  // Row 1 of tjb carries the total, so the status bar must already show the sum that includes the
  // new material.
  QCOMPARE(main->text->text(), calc::statusText(number("hj", 1)));

  // Adding it again is refused.
  QString refusal;
  whenModal<Frmjg>(this, [this, &refusal](Frmjg* picker) {
    answerMessage(this, QMessageBox::Ok, &refusal, picker);
    // No search is made this time: the picker is still on BCL001 from its last use, so butcr tries
    // to add the same code again.
    picker->butcr->trigger();
    picker->reject();
  });
  QTest::mouseClick(window()->lowerPane()->Command1[1], Qt::LeftButton);
  QCOMPARE(refusal, QStringLiteral("当前子目工料机中已含有[BCL001]材料"));
  close();
}

void LibraryWindowsTest::pickerReplacesTheCurrentLineUndoneInOneStep() {
  open(openProject(), 150);
  main->dispatch(QStringLiteral("miEzjs"));
  showContentOf(4);
  GridModel* content = window()->lowerPane()->grid(4);
  // The button replaces the current content line, so the labour line is made current first. Codes
  // are in column 0 of this grid, not in column 1 as in the library grids, which is the default of
  // rowOf.
  content->setRow(rowOf(*content, QStringLiteral("1"), 0));
  const double before = number("hj", 4);
  whenModal<Frmjg>(this, [](Frmjg* picker) {
    QCOMPARE(picker->windowTitle(), QStringLiteral("替换材料"));
    picker->findjg->setCurrentText(QStringLiteral("832"));
    picker->findAction->trigger();
    picker->butth->trigger();
    picker->reject();
  });
  QTest::mouseClick(window()->lowerPane()->Command1[2], Qt::LeftButton);
  // The new line takes the consumption of the old one but its own quota price, 320 in place of
  // 49.2, and its note names the replaced code after 替换:. The cost of the sub-item has to move
  // with it.
  const auto line = db().queryOne(QStringLiteral("SELECT shl, note, dedj FROM hlb WHERE id = 4 AND cjid = '832'"));
  QVERIFY(line);
  QCOMPARE((*line)[0].toDouble(), 181.1);  // the consumption of the replaced line
  QCOMPARE((*line)[1].toString(), QStringLiteral("替换:1"));
  QCOMPARE((*line)[2].toDouble(), 320.0);
  QVERIFY(!db().queryOne(QStringLiteral("SELECT 1 FROM hlb WHERE id = 4 AND cjid = '1'")));
  QCOMPARE(content->text(content->row(), 0), QStringLiteral("832"));
  QVERIFY(number("hj", 4) != before);

  // One undo step of the sheet puts the line back and the costs with it.
  AppState::instance().dqgrid = 1;
  // The undo asks before it acts, so the Yes must be waiting when the command is sent.
  QString asked;
  answerMessage(this, QMessageBox::Yes, &asked);
  main->dispatch(QStringLiteral("miEundo"));
  QCOMPARE(asked, QStringLiteral("是否撤消替换的工料机?"));
  QVERIFY(db().queryOne(QStringLiteral("SELECT 1 FROM hlb WHERE id = 4 AND cjid = '1' AND shl = 181.1")));
  QVERIFY(!db().queryOne(QStringLiteral("SELECT 1 FROM hlb WHERE id = 4 AND cjid = '832'")));
  // The cost is calculated again and not copied back, so it is compared to within half a
  // hundredth.
  QVERIFY(qAbs(number("hj", 4) - before) < 0.005);
  close();
}

void LibraryWindowsTest::ownMaterialKeptAndInserted() {
  open(openProject(), 150);
  showContentOf(4);
  GridModel* content = window()->lowerPane()->grid(4);
  content->setRow(rowOf(*content, QStringLiteral("1"), 0));
  // 补充: take the content line over into chapter 砂石料 (11) as the user's own material.
  whenModal<Frmbcjg>(this, [this](Frmbcjg* w) {
    QCOMPARE(w->windowTitle(), QStringLiteral("用户补充材料"));
    // Command1[2] is the button that inserts a kept material into the sub-item; the second half of
    // this test presses it.
    QVERIFY(w->Command1[2]->isVisible());
    clickTree(w->Tree1, QStringLiteral("砂石料"));
    QCOMPARE(w->list().dataRowCount(), 2);
    // Command1[5] takes the current content line over. The chapter held two materials, so it
    // arrives in row 3, still under its code 1.
    QTest::mouseClick(w->Command1[5], Qt::LeftButton);
    QCOMPARE(w->list().dataRowCount(), 3);
    QCOMPARE(w->list().text(3, 1), QStringLiteral("1"));
    QCOMPARE(w->list().text(3, 2), QStringLiteral("人工"));
    QCOMPARE(w->list().text(3, 8), QStringLiteral("1"));
    // The new code separates the kept material from the labour line it came from; the rest of the
    // test finds it by B1109.
    typeCell(w->findChild<GridView*>(QStringLiteral("msjg")), 3, 1, QStringLiteral("B1109"));
    QCOMPARE(w->list().text(3, 1), QStringLiteral("B1109"));
    QTest::mouseClick(w->Command1[4], Qt::LeftButton);
  });
  QTest::mouseClick(window()->lowerPane()->Command1[0], Qt::LeftButton);
  // The window is one lasting instance that is hidden, not deleted, so its visibility is what
  // tells that it has closed.
  QTRY_VERIFY(!Frmbcjg::instance()->isVisible());

  // Into the other sub-item.
  showContentOf(5);
  whenModal<Frmbcjg>(this, [this](Frmbcjg* w) {
    clickTree(w->Tree1, QStringLiteral("砂石料"));
    const int kept = rowOf(w->list(), QStringLiteral("B1109"));
    QVERIFY(kept > 0);
    w->list().setRow(kept);
    QTest::mouseClick(w->Command1[2], Qt::LeftButton);
    // Hiding the window ends it, so that the click on Command1[0] which opened it can return.
    w->hide();
  });
  QTest::mouseClick(window()->lowerPane()->Command1[0], Qt::LeftButton);
  QTRY_VERIFY(db().queryOne(QStringLiteral("SELECT 1 FROM hlb WHERE id = 5 AND cjid = 'B1109'")).has_value());
  // The insertion also enters the material in the project's own table cjb, with the name it took
  // over from the labour line.
  QCOMPARE(db().scalar(QStringLiteral("SELECT mc FROM cjb WHERE cjid = 'B1109'")).toString(), QStringLiteral("人工"));
  close();
}

// An empty file, random bytes or a folder chosen as the library: the window names the file and
// says it is no quota library, and opens the sample library again afterwards.
void LibraryWindowsTest::aFileThatIsNoLibraryIsNamed() {
  Frmjgk* w = prices();
  const QString empty = home->file(QStringLiteral("空.gde")), random = home->file(QStringLiteral("乱码.gde"));
  // Opening for writing creates the file with no bytes in it, and the temporary closes it at the
  // end of the statement.
  QFile(empty).open(QIODevice::WriteOnly);
  {
    // The block closes the file, so its bytes are on disk before the window reads it. As it is not
    // empty, it has to be refused for its content.
    QFile f(random);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(3000, '\x5a'));
  }
  for (const QString& bad : {empty, random, home->file(QStringLiteral("价格文件"))}) {
    // Declared anew for each file, so the wait below cannot be met by the message about the file
    // before.
    QString message;
    answerMessage(this, QMessageBox::Ok, &message);
    w->dkdek(bad);
    QTRY_VERIFY(!message.isEmpty());
    QCOMPARE(message, QStringLiteral("定额文件格式不对，请与当地代理商联系！\n") + QDir::toNativeSeparators(bad));
  }
  w->dkdek(test::sampleLibrary(*home));
  QVERIFY(w->hasTree());
}

QTEST_MAIN(LibraryWindowsTest)
#include "librarywindows_test.moc"
