// Building an estimate by typing, as a cost engineer does it in the document window: a chapter and a
// section item are inserted, a quota number is typed into the code cell of a sub-item and its
// quantity after it; the row fills, a new sub-item row opens for the next number, and the status bar
// shows the new project total. A code typed over a filled row asks before replacing it; the library
// pane searches a name typed in Chinese and lists the quotas of a typed number; its look-up list hands
// ticked or chosen quotas to the sheet and follows the sheet's current row.

#include "calc/engine.h"
#include "content/rowfill.h"
#include "document/projectoption.h"
#include "sheetwindow.h"
#include "sheet/editing/currentrow.h"
#include "sheet/library/lookupgrid.h"
#include "sheet/quantities/quantity.h"
#include "sheet/ui/lowerpane/librarypane.h"
#include "store/numbers/values.h"
#include "support/keyboard.h"
#include "support/modal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

AppState& state() { return AppState::instance(); }

// A double click on a tree node: the first click, then the second one on the node where it is then
// (the first click may select the node's row in the sheet, and the tree follows that row).
void doubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
}

void pressEnter() {
  QWidget* target = test::focusedWidget();
  QVERIFY(target);
  QTest::keyClick(target, Qt::Key_Return);
}

}  // namespace

class TypingTest : public QObject, test::SheetWindow {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();
  void typingAQuotaNumberAndItsQuantityUpdatesTheTotal();
  void typingOverAFilledRowAsksFirst();
  void aSubItemOpenedAfterABillItemAndLeftEmptyGoes();
  void anEmptySubItemInsertedFromTheMenuGoesWhenLeft();
  void theLibraryPaneSearchesAndListsAsYouType();
  void ticksInTheLookUpListAndStandardItemsByDoubleClick();
  void entriesOfTheLookUpListAreTakenIntoTheSheet();

 private:
  LibraryPane* pane() const { return window()->libraryPane(); }
  // Clicks a cell, making it the current cell with the keyboard focus in the grid.
  void clickCell(int row, int col) {
    grid().revealRow(row);
    view()->showCell(row, col);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, view()->cellRect(row, col).center());
    QCOMPARE(grid().row(), row);
    QCOMPARE(grid().col(), col);
    QVERIFY(test::focusedWidget());
    view()->setFocus();
  }
  // Clicks a cell of the look-up list.
  void clickListCell(int row, int col) {
    GridView* list = pane()->mstj2;
    list->showCell(row, col);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->cellRect(row, col).center());
  }
  // A chapter, a section item and a sub-item inserted by the insert tools; answers the sub-item's row.
  int buildSkeleton() {
    main->dispatch(QStringLiteral("miEfb"));
    main->dispatch(QStringLiteral("miEqd"));
    main->dispatch(QStringLiteral("miEinsert"));
    return grid().row();
  }
  // Types a quota number into the code cell of a row and its quantity after it.
  void typeQuotaAndQuantity(int row, const QString& code, const QString& quantity) {
    clickCell(row, kCodeCol);
    test::typeIntoFocus(code);
    QVERIFY(view()->isEditing());
    pressEnter();
    QCOMPARE(grid().row(), row);
    QCOMPARE(grid().col(), kQuantityCol);
    test::typeIntoFocus(quantity);
    pressEnter();
  }
};

void TypingTest::initTestCase() { start(QSize(1400, 900)); }

void TypingTest::cleanupTestCase() { stop(); }

// A working copy of the shipped template with one unit project using the shipped sample library;
// its total row holds the unit total.
void TypingTest::init() {
  open(test::makeUnitCopy(*home, QStringLiteral("UPDATE tjb SET bl = 'zzj' WHERE id = 1")));
  QCOMPARE(state().slot(slot).dekmc, QStringLiteral("公路工程预算定额2007"));
  // Quotas with conversion rules would open the conversion dialog (its own test drives it).
  state().slot(slot).xtcs[kNoConversionWindow] = true;
  main->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(main.get()));
  view()->setFocus();
}

void TypingTest::cleanup() { close(); }

void TypingTest::typingAQuotaNumberAndItsQuantityUpdatesTheTotal() {
  const int sub = buildSkeleton();
  QCOMPARE(grid().text(sub, kKindCol), QStringLiteral("子目"));
  const qint64 id = sheet1()->sheet().rowId(sub);
  QVERIFY(pane()->addMode());

  QVERIFY(!main->tool(QStringLiteral("miEhs"))->isEnabled());
  typeQuotaAndQuantity(sub, QStringLiteral("1-1-9-5"), QStringLiteral("2000"));
  // The row holds a quota: 换算 is offered at once, without a click on the row.
  QVERIFY(main->tool(QStringLiteral("miEhs"))->isEnabled());

  // The row filled from the library with its quantity in the quota's unit (1000m3).
  QCOMPARE(field("deh", id), QStringLiteral("1-1-9-5"));
  QCOMPARE(grid().text(sub, kNameCol), QStringLiteral("1.0m3以内挖掘机挖装普通土"));
  QCOMPARE(grid().text(sub, kUnitCol), QStringLiteral("1000m3"));
  QCOMPARE(val(field("gcl", id)), 2.0);
  const double rowTotal = val(field("hj", id));
  QVERIFY(rowTotal > 0);
  // The project total follows at once and is shown in the status bar.
  const double total = val(field("hj", 1));
  QCOMPARE(total, rowTotal);
  QCOMPARE(main->text->text(), calc::statusText(total));
  QCOMPARE(grid().text(2, 10), numberText(total));

  // "增加子目": a new sub-item row follows, its code cell open for the next number.
  QCOMPARE(grid().row(), sub + 1);
  QCOMPARE(grid().text(sub + 1, kKindCol), QStringLiteral("子目"));
  QCOMPARE(grid().col(), kCodeCol);
  QVERIFY(view()->isEditing());
  test::typeIntoFocus(QStringLiteral("1-1-11-9"));
  pressEnter();
  QCOMPARE(grid().text(sub + 1, kNameCol), QStringLiteral("8t以内自卸汽车运土 运距1km"));
  test::typeIntoFocus(QStringLiteral("2000"));
  pressEnter();
  QVERIFY(val(field("hj", 1)) > total);
  QCOMPARE(main->text->text(), calc::statusText(val(field("hj", 1))));

  // Moving elsewhere between the number and the quantity: Enter then only moves down.
  QTest::keyClick(view()->editor(), Qt::Key_Escape);
  const int third = grid().row();
  clickCell(third, kCodeCol);
  test::typeIntoFocus(QStringLiteral("1-1-6-1"));
  pressEnter();
  clickCell(third, kNameCol);
  clickCell(third, kQuantityCol);
  test::typeIntoFocus(QStringLiteral("100"));
  pressEnter();
  QCOMPARE(grid().rows(), third + 1);  // no new row
  QVERIFY(!view()->isEditing());
}

void TypingTest::typingOverAFilledRowAsksFirst() {
  const int sub = buildSkeleton();
  const qint64 id = sheet1()->sheet().rowId(sub);
  typeQuotaAndQuantity(sub, QStringLiteral("1-1-9-5"), QStringLiteral("1000"));
  QTest::keyClick(view()->editor(), Qt::Key_Escape);

  // No: the row keeps its code and content.
  QString question;
  test::whenModal<QMessageBox>(this, [&](QMessageBox* box) {
    question = box->text();
    box->button(QMessageBox::No)->click();
  });
  clickCell(sub, kCodeCol);
  test::typeIntoFocus(QStringLiteral("1-1-9-6"));
  pressEnter();
  QCOMPARE(question, QStringLiteral("当前[1-1-9-5子目]已存在,是否替换"));
  QCOMPARE(grid().text(sub, kCodeCol), QStringLiteral("1-1-9-5"));
  QCOMPARE(field("deh", id), QStringLiteral("1-1-9-5"));

  // Yes: the row becomes the new quota; no new row follows its quantity.
  test::whenModal<QMessageBox>(this, [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  clickCell(sub, kCodeCol);
  test::typeIntoFocus(QStringLiteral("1-1-9-6"));
  pressEnter();
  QCOMPARE(field("mc", id), QStringLiteral("1.0m3以内挖掘机挖装硬土"));
  const int rows = grid().rows();
  test::typeIntoFocus(QStringLiteral("1000"));
  pressEnter();
  QCOMPARE(grid().rows(), rows);
}

// In a bill-pricing project a bill item is inserted and typed with its quantity: the sub-item row
// opened below it for a quota number goes again when the cursor leaves it empty, and the bill item
// is a leaf again; a row opened and typed into stays.
void TypingTest::aSubItemOpenedAfterABillItemAndLeftEmptyGoes() {
  close();
  open(test::makeUnitCopy(*home, QStringLiteral("UPDATE tjb SET bl = 'zzj' WHERE id = 1; "
                                                "UPDATE xtxx SET nr = '0' WHERE mc = '计价方式';")));
  QCOMPARE(state().slot(slot).zblx, std::optional<int>(0));
  state().slot(slot).xtcs[kNoConversionWindow] = true;  // no conversion dialog here either
  main->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(main.get()));
  main->dispatch(QStringLiteral("miEfb"));
  const int chapter = grid().row();
  main->dispatch(QStringLiteral("miEqd"));
  const int bill = grid().row();
  QCOMPARE(grid().text(bill, kKindCol), QStringLiteral("清单"));
  const qint64 billId = sheet1()->sheet().rowId(bill);
  const int rows = grid().rows();
  const int records = db().scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt();

  typeQuotaAndQuantity(bill, QStringLiteral("202-1-a"), QStringLiteral("5000"));
  QCOMPARE(field("mc", billId), QStringLiteral("清理现场"));
  QCOMPARE(val(field("gcl", billId)), 5000.0);
  QCOMPARE(grid().row(), bill + 1);
  QCOMPARE(grid().text(bill + 1, kKindCol), QStringLiteral("子目"));
  QVERIFY(view()->isEditing());
  const qint64 opened = sheet1()->sheet().rowId(bill + 1);

  // Escape, then another row: the empty sub-item goes from the sheet and the file.
  QTest::keyClick(view()->editor(), Qt::Key_Escape);
  QCOMPARE(grid().row(), bill + 1);  // still there while the cursor stays on it
  clickCell(chapter, kNameCol);
  QTRY_VERIFY(sheet1()->sheet().findRow(opened) < kFirstDataRow);
  QCOMPARE(grid().rows(), rows);
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt(), records);
  QVERIFY(!grid().hasChildren(bill));
  QCOMPARE(grid().row(), chapter);
  QCOMPARE(sheet1()->sheet().rowId(bill), billId);

  // A second bill item: its opened row typed into stays, the row opened after that one goes.
  clickCell(bill, kNameCol);
  main->dispatch(QStringLiteral("miEqd"));
  const int second = grid().row();
  QCOMPARE(second, bill + 1);
  typeQuotaAndQuantity(second, QStringLiteral("202-1-b"), QStringLiteral("300"));
  const int sub = grid().row();
  QCOMPARE(sub, second + 1);
  const qint64 subId = sheet1()->sheet().rowId(sub);
  QVERIFY(view()->isEditing());
  // Trees counted by 棵 do not become 1000m3: asked, and No leaves the quantity to be typed.
  QString unitQuestion;
  test::whenModal<QMessageBox>(this, [&](QMessageBox* box) {
    unitQuestion = box->text();
    box->button(QMessageBox::No)->click();
  });
  test::typeIntoFocus(QStringLiteral("1-1-9-5"));
  pressEnter();
  QCOMPARE(unitQuestion, content::unitsDifferQuestion(QStringLiteral("1-1-9-5"), QStringLiteral("1000m3"), QStringLiteral("棵")));
  QCOMPARE(val(field("gcl", subId)), 0.0);
  test::typeIntoFocus(QStringLiteral("2000"));
  pressEnter();
  QCOMPARE(grid().row(), sub + 1);
  const qint64 last = sheet1()->sheet().rowId(sub + 1);
  QTest::keyClick(view()->editor(), Qt::Key_Escape);
  clickCell(chapter, kNameCol);
  QTRY_VERIFY(sheet1()->sheet().findRow(last) < kFirstDataRow);
  QCOMPARE(sheet1()->sheet().findRow(subId), sub);
  QCOMPARE(field("deh", subId), QStringLiteral("1-1-9-5"));
  QCOMPARE(main->text->text(), calc::statusText(val(field("hj", 1))));
}

// A sub-item row inserted by 插入 and left without a number goes as a row opened by Enter does; one
// given a number stays.
void TypingTest::anEmptySubItemInsertedFromTheMenuGoesWhenLeft() {
  const int sub = buildSkeleton();
  const int section = grid().parentRow(sub);
  const qint64 empty = sheet1()->sheet().rowId(sub);
  const int records = db().scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt();
  clickCell(section, kNameCol);
  QTRY_VERIFY(sheet1()->sheet().findRow(empty) < kFirstDataRow);
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt(), records - 1);

  main->dispatch(QStringLiteral("miEinsert"));
  const int kept = grid().row();
  const qint64 keptId = sheet1()->sheet().rowId(kept);
  typeQuotaAndQuantity(kept, QStringLiteral("1-1-9-5"), QStringLiteral("1000"));
  if (view()->isEditing()) QTest::keyClick(view()->editor(), Qt::Key_Escape);
  clickCell(section, kNameCol);
  QTest::qWait(50);
  QCOMPARE(sheet1()->sheet().findRow(keptId), kept);
}

void TypingTest::theLibraryPaneSearchesAndListsAsYouType() {
  QVERIFY(pane()->isVisible());
  QVERIFY(pane()->Tree1_4->isVisible());
  QVERIFY(pane()->Tree1_4->topLevelItemCount() > 0);  // the standard items of the project

  // A name typed in Chinese into the search box of the quota library.
  pane()->butde->trigger();
  QCOMPARE(pane()->kbtab(), 2);
  pane()->Combo2->setFocus();
  test::typeIntoFocus(QStringLiteral("挖掘机挖装"));
  pressEnter();
  const GridModel& list = pane()->lookup().grid();
  QCOMPARE(list.dataRowCount(), 5);
  QCOMPARE(list.text(1, 2), QStringLiteral("1-1-9-5"));
  // A quota of the list shows its work content and footnote as the list's tool tip.
  clickListCell(2, 3);
  QCOMPARE(pane()->mstj2->toolTip(), quotaToolTip(state().slot(slot), list.text(2, 2)));
  QVERIFY2(pane()->mstj2->toolTip().startsWith(QStringLiteral("工作内容:")), qPrintable(pane()->mstj2->toolTip()));

  // A number typed into a sub-item's code cell lists the quotas beginning with it.
  const int sub = buildSkeleton();
  clickCell(sub, kCodeCol);
  test::typeIntoFocus(QStringLiteral("1-1-1"));
  QTRY_COMPARE(list.dataRowCount(), 18);
  test::typeIntoFocus(QStringLiteral("8"));
  QTRY_COMPARE(list.dataRowCount(), 3);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
  QTRY_COMPARE(list.dataRowCount(), 18);
  QTest::keyClick(view()->editor(), Qt::Key_Escape);
}

void TypingTest::ticksInTheLookUpListAndStandardItemsByDoubleClick() {
  const GridModel& model = pane()->lookup().grid();

  // A bill template lists its quotas ticked; a click takes a tick off.
  pane()->butqd->trigger();
  QTreeWidget* templates = pane()->Tree1_1;
  const auto found = templates->findItems(QStringLiteral("水泥稳定碎石基层"), Qt::MatchExactly | Qt::MatchRecursive);
  QCOMPARE(found.size(), 1);
  templates->scrollToItem(found.first());
  QTest::mouseClick(templates->viewport(), Qt::LeftButton, Qt::NoModifier, templates->visualItemRect(found.first()).center());
  QCOMPARE(pane()->checkedCodes().size(), 5);
  clickListCell(1, 0);
  QCOMPARE(pane()->checkedCodes().size(), 4);
  QVERIFY(!pane()->checkedCodes().contains(QStringLiteral("2-1-7-5")));

  // The guide of a bill item found by its name typed in Chinese: a quota row's box ticks it.
  pane()->Combo2->setFocus();
  test::typeIntoFocus(QStringLiteral("挖土方"));
  pressEnter();
  QCOMPARE(pane()->lookup().listing(), LookupGrid::Listing::BillGuide);
  QCOMPARE(model.text(4, 2), QStringLiteral("1-1-9-8"));
  clickListCell(4, 1);
  clickListCell(2, 1);  // a heading row has no box
  QCOMPARE(pane()->checkedCodes(), QStringList{QStringLiteral("1-1-9-8")});

  // Standard items: the chapter row chosen in the sheet, an item ticked and double-clicked.
  main->dispatch(QStringLiteral("miEfb"));
  const int chapter = grid().row();
  const qint64 chapterId = sheet1()->sheet().rowId(chapter);
  pane()->butzc->trigger();
  QTreeWidget* items = pane()->Tree1_4;
  const auto item = items->findItems(QStringLiteral("102 路基工程"), Qt::MatchExactly | Qt::MatchRecursive);
  QCOMPARE(item.size(), 1);
  items->scrollToItem(item.first());
  QTRY_VERIFY(!items->visualItemRect(item.first()).isEmpty());
  item.first()->setCheckState(0, Qt::Checked);
  QCOMPARE(item.first()->child(0)->checkState(0), Qt::Checked);  // the tick goes to the item's subtree
  doubleClick(items, item.first());
  QCOMPARE(grid().text(chapter + 1, kNameCol), QStringLiteral("路基工程"));
  QCOMPARE(field("sybh", sheet1()->sheet().rowId(chapter + 1)), QString::number(chapterId));
  QCOMPARE(grid().text(chapter + 2, kNameCol), QStringLiteral("场地清理"));
  QCOMPARE(item.first()->checkState(0), Qt::Unchecked);
  QCOMPARE(grid().row(), chapter);

  // The same again adds nothing and says so.
  QString shown;
  test::whenModal<QMessageBox>(this, [&](QMessageBox* box) {
    shown = box->text();
    box->accept();
  });
  doubleClick(items, item.first());
  QTRY_COMPARE(shown, QStringLiteral("请先选择工程的上一级或项目重复,再重新选择标准项!"));
}

void TypingTest::entriesOfTheLookUpListAreTakenIntoTheSheet() {
  GridView* list = pane()->mstj2;
  const GridModel& model = pane()->lookup().grid();
  const int sub = buildSkeleton();
  const qint64 empty = sheet1()->sheet().rowId(sub);
  pane()->butde->trigger();
  pane()->Combo2->setFocus();
  test::typeIntoFocus(QStringLiteral("挖掘机挖装"));
  pressEnter();
  QCOMPARE(model.text(1, 2), QStringLiteral("1-1-9-5"));
  QCOMPARE(model.text(2, 2), QStringLiteral("1-1-9-6"));

  // Two ticked quotas and Enter in the list: two new sub-items in list order, after the current row.
  clickListCell(2, 0);
  clickListCell(1, 0);
  QCOMPARE(pane()->checkedCodes(), (QStringList{QStringLiteral("1-1-9-5"), QStringLiteral("1-1-9-6")}));
  QTest::keyClick(list, Qt::Key_Return);
  QCOMPARE(grid().text(sub + 1, kCodeCol), QStringLiteral("1-1-9-5"));
  QCOMPARE(grid().text(sub + 2, kCodeCol), QStringLiteral("1-1-9-6"));
  QCOMPARE(grid().text(sub + 2, kNameCol), QStringLiteral("1.0m3以内挖掘机挖装硬土"));
  QCOMPARE(field("deh", sheet1()->sheet().rowId(sub + 1)), QStringLiteral("1-1-9-5"));

  // The list follows the sheet: a row's quota becomes the list's current entry.
  clickCell(sub + 2, kNameCol);
  QCOMPARE(model.row(), 2);
  clickCell(sub + 1, kNameCol);
  QCOMPARE(model.row(), 1);

  // "替换子目" without ticks: the entry double-clicked replaces the current sub-item, whose quantity
  // cell then waits for typing.
  clickListCell(1, 0);
  clickListCell(2, 0);
  QVERIFY(pane()->checkedCodes().isEmpty());
  pane()->Opttz_3->click();
  const int rows = grid().rows();
  const qint64 id = sheet1()->sheet().rowId(sub + 1);
  clickListCell(3, 2);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->cellRect(3, 2).center());
  QCOMPARE(grid().rows(), rows);
  QCOMPARE(field("deh", id), model.text(3, 2));
  QCOMPARE(grid().row(), sub + 1);
  QCOMPARE(grid().col(), kQuantityCol);
  QVERIFY(view()->isEditing());
  QCOMPARE(QApplication::focusWidget(), view()->editor());
  QTest::keyClick(view()->editor(), Qt::Key_Escape);

  // A row whose quota the list lacks lists the quotas of the same stem.
  pane()->Combo2->clearEditText();
  pane()->Combo2->setFocus();
  test::typeIntoFocus(QStringLiteral("自卸汽车"));
  pressEnter();
  QVERIFY(!pane()->lookup().lists(QStringLiteral("1-1-9-6")));
  clickCell(sub + 2, kNameCol);
  QVERIFY(pane()->lookup().lists(QStringLiteral("1-1-9-6")));
  QCOMPARE(model.text(model.row(), 2), QStringLiteral("1-1-9-6"));
  for (int r = 1; r < model.rows(); ++r) QVERIFY(model.text(r, 2).startsWith(QStringLiteral("1-1-9-")));

  // On the top row of the sheet the add choice is made before taking; a sub-item cannot go there.
  QString refusal;
  test::whenModal<QMessageBox>(this, [&](QMessageBox* box) {
    refusal = box->text();
    box->accept();
  });
  clickCell(2, kNameCol);
  // The sub-item 插入 opened and nobody typed into goes once the cursor has left it.
  QTRY_VERIFY(sheet1()->sheet().findRow(empty) < kFirstDataRow);
  const int before = grid().rows();
  clickListCell(1, 2);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->cellRect(1, 2).center());
  QVERIFY(pane()->addMode());
  QCOMPARE(refusal, QStringLiteral("不可跨层增加行！"));
  QCOMPARE(grid().rows(), before);
}

QTEST_MAIN(TypingTest)
#include "typing_test.moc"
