// Conversions and combinations as a cost engineer makes them in the document window: a haul quota
// typed into a sub-item opens the conversion dialog, where 4 extra steps are entered; 定额换算调整
// swaps the concrete of a foundation from C25 to C30 with a footnote option, and reopens with the
// choices restored; 多条定额组合 combines a step quota into a row. The sheet shows "换", the row
// its description, and the content and costs follow.

#include "content/ui/combinationdialog.h"
#include "content/ui/conversiondialog.h"
#include "content/ui/relatedquotadialog.h"
#include "document/projectoption.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/ui/sheetwindow.h"
#include "store/numbers/values.h"
#include "support/keyboard.h"
#include "support/modal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

// Drives the document window through real clicks, typed quota numbers and dispatched menu actions,
// then compares the dialogs, the sheet and the project database with figures worked out by hand.
// Each test starts from its own unit copy, inserts a chapter, a section item and a sub-item, and
// types a quota into the last. Dialogs are modal, so the code that answers one is registered
// before the action that opens it, and a flag shows that it ran. Quantities and costs are read
// back by row id through small SQL helpers. Undo is checked by comparing rows and content lines
// with their earlier state.
AppState& state() { return AppState::instance(); }

// The mnemonic ampersand is stripped before comparing, so "确定(&O)" would have to be asked for as
// "确定(O)"; a tool tip matches as well. The first match is clicked and ends the search. QFAIL
// returns from this helper only, so the caller carries on after a missing button.
void clickButton(QDialog* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    if (b->text().remove(QLatin1Char('&')) == text || b->toolTip() == text) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  }
  QFAIL(qPrintable(QStringLiteral("no button ") + text));
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// each test and initTestCase() and cleanupTestCase() once for the whole run. The private helpers
// below the second label are not slots and so are not taken for tests.
class ForhsTest : public QObject, test::SheetWindow {
  Q_OBJECT

 private slots:
  void initTestCase() { start(QSize(1400, 900)); }
  void cleanupTestCase() { stop(); }
  void init();
  void cleanup() { close(); }
  void aHaulQuotaTypedOpensTheConversionWithFourExtraSteps();
  void aConcreteGradeSwapAndAnOptionAreRestoredOnReopening();
  void aMixClickedOnceIsSwappedInAndTheNameFollowsIt();
  void twoQuotasCombinedIntoOneRow();
  void mainMaterialsChosenFromTheSubItemMenu();
  void aRelatedQuotaInsertedAndMergedIsUndone();

 private:
  // A chapter, a section item and a sub-item inserted by the insert tools; answers the sub-item's row.
  int buildSkeleton() {
    // The order matters: each insert works from where the one before left the cursor, and the row
    // read at the end is the current one after the last insert.
    main->dispatch(QStringLiteral("miEfb"));
    main->dispatch(QStringLiteral("miEqd"));
    main->dispatch(QStringLiteral("miEinsert"));
    return grid().row();
  }
  void clickCell(int row, int col) {
    // The row and cell are brought into view first, because cellRect() must give a point inside
    // the viewport for the click to land. The row is then compared to prove the click hit it, and
    // the focus is set for the typing that follows.
    grid().revealRow(row);
    view()->showCell(row, col);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, view()->cellRect(row, col).center());
    QCOMPARE(grid().row(), row);
    view()->setFocus();
  }
  // Types a quota number into the code cell of a row, then Enter.
  void typeQuota(int row, const QString& code) {
    clickCell(row, kCodeCol);
    test::typeIntoFocus(code);
    // The focused widget is asked for again after the typing, since an editor may have taken the
    // focus from the sheet by then.
    QTest::keyClick(test::focusedWidget(), Qt::Key_Return);
  }
  // Row numbers shift when rows are inserted or undone, so the tests hold on to this id and query
  // by it.
  qint64 rowId(int row) const { return sheet1()->sheet().rowId(row); }
  double shl(qint64 id, const char* code) const {
    return db().scalar(QStringLiteral("SELECT shl * xs FROM hlb WHERE id = ? AND cjid = ?"), {id, QString::fromUtf8(code)}).toDouble();
  }
  // The cost of one resource class at the quota price. Class 1 is compared with the labour cost
  // rgf and class 3 with the machine cost jxf.
  double sumOf(qint64 id, int cjlb) const {
    return db().scalar(QStringLiteral("SELECT sum(shl * xs * dedj) FROM hlb WHERE id = ? AND cjlb = ?"), {id, cjlb}).toDouble();
  }
};

void ForhsTest::init() {
  // A new copy for each test keeps one test's rows and content lines out of the next.
  open(test::makeUnitCopy(*home, QStringLiteral("UPDATE tjb SET bl = 'zzj' WHERE id = 1")));
  main->activateWindow();
  // Key events and focus need an active window, so the test stops here if the window does not get
  // it.
  QVERIFY(QTest::qWaitForWindowActive(main.get()));
  view()->setFocus();
}

void ForhsTest::aHaulQuotaTypedOpensTheConversionWithFourExtraSteps() {
  const int sub = buildSkeleton();
  bool shown = false;
  // Registered before the quota is typed, because the dialog opens out of that typing and the
  // lambda has to be waiting for it. Checks inside a lambda that never ran would go unnoticed,
  // which is why shown is tested afterwards.
  test::whenModal<content::Forhs>(this, [&shown](content::Forhs* dialog) {
    shown = true;
    QCOMPARE(dialog->windowTitle(), QStringLiteral("子目换算[1-1-11-9\\8t以内自卸汽车运土 运距1km\\1000m3]"));
    QVERIFY(dialog->tabs()->isTabVisible(0));
    QVERIFY2(!dialog->tabs()->isTabVisible(2), "no stabilised soil");
    QTableWidget* aux = dialog->grid(0);
    QCOMPARE(aux->item(0, 0)->text(), QStringLiteral("运距km"));
    QCOMPARE(aux->item(0, 1)->text(), QStringLiteral("1-1-11-10"));
    // setText() from code works on a read-only item too, so the flag is checked separately to show
    // that a user could type here.
    QVERIFY(aux->item(0, 4)->flags() & Qt::ItemIsEditable);
    // The cell takes the whole haul in km, not the number of steps: 3 km less the 1 km of the main
    // quota leaves 2 km, and at 0.5 km a step that makes the ×4 expected below.
    aux->item(0, 4)->setText(QStringLiteral("3"));
    clickButton(dialog, QStringLiteral("确定"));
  });
  typeQuota(sub, QStringLiteral("1-1-11-9"));
  QTRY_VERIFY(shown);
  const qint64 id = rowId(sub);
  QTRY_COMPARE(field("deh", id), QStringLiteral("1-1-11-9换"));
  QTRY_COMPARE(grid().text(sub, kCodeCol), QStringLiteral("1-1-11-9换"));
  QCOMPARE(field("nr", id), QStringLiteral("×4"));
  QCOMPARE(field("mc", id), QStringLiteral("8t以内自卸汽车运土 运距3km"));
  // 1 km and 4 × 0.5 km: 11.51 + 4 × 1.46 shifts of the 8 t dump truck per 1000 m3.
  QCOMPARE(shl(id, "1381"), 17.35);
  QCOMPARE(val(field("jxf", id)), 7415.91);  // 17.35 × 427.43 at the quota price
  // The stored machine cost must equal the sum of its own content lines, rounded once to 2
  // decimals after adding up.
  QCOMPARE(val(field("jxf", id)), roundHalfAway(sumOf(id, 3), 2));
}

void ForhsTest::aConcreteGradeSwapAndAnOptionAreRestoredOnReopening() {
  const int sub = buildSkeleton();
  state().slot(slot).xtcs[kNoConversionWindow] = true;  // the quota is taken without the dialog, then converted by the tool
  typeQuota(sub, QStringLiteral("4-6-1-2"));
  QTRY_COMPARE(field("debh", rowId(sub)), QStringLiteral("4-6-1-2"));
  state().slot(slot).xtcs[kNoConversionWindow] = false;
  clickCell(sub, kNameCol);
  const qint64 id = rowId(sub);
  // The click on the name cell has to make this sub-item the current one in the application state
  // before the conversion tool is called.
  QCOMPARE(state().dqid, id);
  // Taken before the conversion, so that the factor 1.2 can be checked against the row's own
  // labour.
  const double labourBefore = sumOf(id, 1);

  bool shown = false;
  test::whenModal<content::Forhs>(this, [&shown](content::Forhs* dialog) {
    shown = true;
    QTableWidget* options = dialog->grid(1);
    // The option is looked up by its text, so its position in the list may change. If it is not
    // found, water stays -1 and the check below stops before item() would return null.
    int water = -1;
    for (int r = 0; r < options->rowCount(); ++r) {
      if (options->item(r, 1)->text() == QStringLiteral("在水中施工时")) water = r;
    }
    QVERIFY(water >= 0);
    options->item(water, 0)->setCheckState(Qt::Checked);
    dialog->tabs()->setCurrentIndex(3);
    QTableWidget* mixes = dialog->grid(3);
    for (int r = 0; r < mixes->rowCount(); ++r) {
      if (mixes->item(r, 0)->text() != QStringLiteral("1813")) continue;
      mixes->setCurrentCell(r, 1);
      // The signal is emitted directly, so this covers what the dialog does on a double click
      // without depending on mouse timing; the single click has its own test.
      emit mixes->cellDoubleClicked(r, 1);
    }
    QCOMPARE(dialog->mixOption()->text(), QStringLiteral("换算1:1813\\C30水泥混凝土\\m3"));
    clickButton(dialog, QStringLiteral("确定"));
  });
  main->dispatch(QStringLiteral("miEhs"));
  QTRY_VERIFY(shown);
  QTRY_COMPARE(grid().text(sub, kCodeCol), QStringLiteral("4-6-1-2换"));
  // The description joins both changes: the labour factor of the footnote option, then the name of
  // the mix swapped in.
  QCOMPARE(field("nr", id), QStringLiteral("人工×1.2;, C30水泥混凝土"));
  QCOMPARE(shl(id, "1813"), 10.2);
  QCOMPARE(shl(id, "833"), 3.815);
  // Both sides are rounded to 2 decimals, so the floating-point order of summing and multiplying
  // does not matter.
  QCOMPARE(roundHalfAway(sumOf(id, 1), 2), roundHalfAway(labourBefore * 1.2, 2));
  QCOMPARE(val(field("rgf", id)), 525.46);  // 8.9 工日 × 1.2 × 49.20

  // Reopened: edit mode, the option ticked again.
  shown = false;
  test::whenModal<content::Forhs>(this, [&shown](content::Forhs* dialog) {
    shown = true;
    QVERIFY(dialog->windowTitle().endsWith(QStringLiteral("修改")));
    QTableWidget* options = dialog->grid(1);
    for (int r = 0; r < options->rowCount(); ++r) {
      // Comparing the two conditions for equality checks both directions: the option chosen before
      // is ticked and no other one is.
      QCOMPARE(options->item(r, 0)->checkState() == Qt::Checked, options->item(r, 1)->text() == QStringLiteral("在水中施工时"));
    }
    clickButton(dialog, QStringLiteral("取消"));
  });
  main->dispatch(QStringLiteral("miEhs"));
  QTRY_VERIFY(shown);
}

// One click on C30 and 确定 swap the mix as a double click would; the row's name "C25混凝土基础"
// follows the new grade.
void ForhsTest::aMixClickedOnceIsSwappedInAndTheNameFollowsIt() {
  const int sub = buildSkeleton();
  state().slot(slot).xtcs[kNoConversionWindow] = true;
  typeQuota(sub, QStringLiteral("4-6-1-2"));
  const qint64 id = rowId(sub);
  QTRY_COMPARE(field("debh", id), QStringLiteral("4-6-1-2"));
  state().slot(slot).xtcs[kNoConversionWindow] = false;
  QCOMPARE(field("mc", id), QStringLiteral("C25混凝土基础"));
  clickCell(sub, kNameCol);
  bool shown = false;
  test::whenModal<content::Forhs>(this, [&shown](content::Forhs* dialog) {
    shown = true;
    dialog->tabs()->setCurrentIndex(3);
    QTableWidget* mixes = dialog->grid(3);
    for (int r = 0; r < mixes->rowCount(); ++r) {
      if (mixes->item(r, 0)->text() != QStringLiteral("1813")) continue;
      // The table must be on the visible tab and scrolled to the item, or visualItemRect() would
      // give a point outside the viewport and the click would miss.
      mixes->scrollToItem(mixes->item(r, 1));
      QTest::mouseClick(mixes->viewport(), Qt::LeftButton, Qt::NoModifier, mixes->visualItemRect(mixes->item(r, 1)).center());
    }
    clickButton(dialog, QStringLiteral("确定"));
  });
  main->dispatch(QStringLiteral("miEhs"));
  QTRY_VERIFY(shown);
  QTRY_VERIFY(shl(id, "1813") > 0);
  // The old mix must be gone, otherwise the concrete would be counted twice, once as 1812 and once
  // as 1813.
  QCOMPARE(shl(id, "1812"), 0.0);
  QCOMPARE(field("mc", id), QStringLiteral("C30混凝土基础"));
  QTRY_COMPARE(grid().text(sub, kNameCol), QStringLiteral("C30混凝土基础"));
}

void ForhsTest::twoQuotasCombinedIntoOneRow() {
  const int sub = buildSkeleton();
  state().slot(slot).xtcs[kNoConversionWindow] = true;
  typeQuota(sub, QStringLiteral("1-1-11-9"));
  const qint64 id = rowId(sub);
  QTRY_COMPARE(field("debh", id), QStringLiteral("1-1-11-9"));
  clickCell(sub, kNameCol);
  bool shown = false;
  test::whenModal<content::Frmdezh>(this, [&shown](content::Frmdezh* dialog) {
    shown = true;
    QCOMPARE(dialog->box(0)->text(), QStringLiteral("1-1-11-9"));
    QCOMPARE(dialog->grid()->rowCount(), 1);
    // The main quota repeated as an auxiliary one is refused.
    dialog->box(1)->setText(QStringLiteral("1-1-11-9"));
    QString message;
    // The answer is prepared before the click, since the message box is modal and would hold up
    // the test. The dialog itself stays open after the refusal, and the next lines correct the
    // number in it.
    test::answerMessage(dialog, QMessageBox::Ok, &message, dialog);
    QTest::mouseClick(dialog->combineButton(), Qt::LeftButton);
    QTRY_COMPARE(message, QStringLiteral("辅助定额号与主定额重复！"));
    dialog->box(1)->setText(QStringLiteral("1-1-11-10"));
    // The factor for the auxiliary quota beside it: 11.51 + 2 × 1.46 = 14.43 shifts, shown in the
    // grid after combining and written to the row only after 确定.
    dialog->box(2)->setText(QStringLiteral("2"));
    QTest::mouseClick(dialog->combineButton(), Qt::LeftButton);
    QCOMPARE(dialog->grid()->item(0, 1)->text(), QStringLiteral("1381"));
    QCOMPARE(dialog->grid()->item(0, 9)->text(), QStringLiteral("14.43"));
    clickButton(dialog, QStringLiteral("确定"));
  });
  main->dispatch(QStringLiteral("miEdezh"));
  QTRY_VERIFY(shown);
  QTRY_COMPARE(shl(id, "1381"), 14.43);
  QCOMPARE(val(field("jxf", id)), 6167.81);  // (11.51 + 2 × 1.46) × 427.43
}

// 子目处理 → 选择相关主材 on a foundation whose 铁件 is a main material: two iron parts of the
// library chosen, each a material row below the sub-item, the first with the quota's consumption,
// and a related quota ticked in the first list, a sub-item after them; one undo takes it all back.
void ForhsTest::mainMaterialsChosenFromTheSubItemMenu() {
  const int sub = buildSkeleton();
  // Typing this quota opens the conversion dialog. Cancelling it still leaves the plain quota in
  // the row, as the wait on debh shows.
  test::whenModal<content::Forhs>(this, [](content::Forhs* dialog) { clickButton(dialog, QStringLiteral("取消")); });
  typeQuota(sub, QStringLiteral("4-6-1-6"));
  const qint64 id = rowId(sub);
  QTRY_VERIFY(field("debh", id) == QStringLiteral("4-6-1-6"));
  // Class 5 marks a content line as main material; the library rows inserted next begin with the
  // same word 铁件, which lets them be offered for it.
  db().execute(QStringLiteral("UPDATE hlb SET cjlb = 5 WHERE id = ? AND cjid = '651'"), {id});
  state().slot(slot).dedb.execute(QStringLiteral("INSERT INTO CJB (cjid, mc, dw, dedj, scdj, cjlb) VALUES ('T1', '铁件 预埋', 'kg', 5, 6, 2), "
                                                 "('T2', '铁件 螺栓', 'kg', 7, 8, 2)"));
  clickCell(sub, kCodeCol);
  bool shown = false;
  QString quota;
  test::whenModal<content::Frmlist>(this, [&shown, &quota](content::Frmlist* dialog) {
    shown = true;
    QCOMPARE(dialog->windowTitle(), QStringLiteral("选择相关主材"));
    QListWidget* quotas = dialog->list();
    QVERIFY(quotas->count() > 0);
    // Nothing may be preselected, so the related quota inserted later can only come from the click
    // below.
    QVERIFY(quotas->selectedItems().isEmpty());
    QTest::mouseClick(quotas->viewport(), Qt::LeftButton, {}, quotas->visualItemRect(quotas->item(0)).center());
    // The list text is number, name and unit joined by backslashes; the part before the first one
    // is the quota number.
    quota = quotas->item(0)->text().section(QLatin1Char('\\'), 0, 0);
    QListWidget* list = dialog->materialList();
    QCOMPARE(list->item(0)->text(), QStringLiteral("T1\\铁件 预埋\\kg"));
    // Plain clicks add to the selection here: after the second one both materials are still
    // chosen, and Return takes the two together.
    for (int r : {0, 1}) QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(r)).center());
    QTest::keyClick(list, Qt::Key_Return);
  });
  main->dispatch(QStringLiteral("miExgzc"));
  QTRY_VERIFY(shown);
  QTRY_COMPARE(grid().text(sub + 1, kCodeCol), QStringLiteral("T1"));
  QCOMPARE(grid().text(sub + 2, kCodeCol), QStringLiteral("T2"));
  const qint64 first = rowId(sub + 1);
  QCOMPARE(field("jsgs", first), QStringLiteral("1*0.86"));  // no bill item above: Q = 1; 8.6 per 10 m3
  QCOMPARE(number("gcl", first), 0.86);
  // The iron now has rows of its own, so its line must leave the sub-item's content or it would be
  // counted twice.
  QVERIFY(!db().queryOne(QStringLiteral("SELECT 1 FROM hlb WHERE id = ? AND cjid = '651'"), {id}));
  const qint64 related = rowId(sub + 3);
  QCOMPARE(field("lb", related), QStringLiteral("子目"));
  QCOMPARE(field("debh", related), quota);
  // Two forms are accepted because the quota is whichever comes first in the list: the formula may
  // or may not carry a divisor.
  QVERIFY(field("jsgs", related).startsWith(QStringLiteral("1*1")) || field("jsgs", related).startsWith(QStringLiteral("(1*1)/")));

  const int rows = grid().rows();
  // Undo asks for confirmation, so the answer is set up before the command. The three rows to
  // disappear are two materials and one quota.
  test::answerMessage(this, QMessageBox::Yes);
  main->dispatch(QStringLiteral("miEundo"));
  QTRY_COMPARE(grid().rows(), rows - 3);
  QVERIFY(db().queryOne(QStringLiteral("SELECT 1 FROM hlb WHERE id = ? AND cjid = '651'"), {id}));
  for (const qint64 added : {first, related}) QVERIFY(!db().queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE id = ?"), {added}));
}

// 子目处理 → 选择相关定额: the chosen quota inserted below the sub-item, then merged into it; each
// is one undo step that gives the sub-item back as it was.
void ForhsTest::aRelatedQuotaInsertedAndMergedIsUndone() {
  const int sub = buildSkeleton();
  test::whenModal<content::Forhs>(this, [](content::Forhs* dialog) { clickButton(dialog, QStringLiteral("取消")); });
  typeQuota(sub, QStringLiteral("4-6-1-6"));
  const qint64 id = rowId(sub);
  QTRY_VERIFY(field("debh", id) == QStringLiteral("4-6-1-6"));
  const int rows = grid().rows();
  const QString name = field("mc", id);
  // Prepares the answer to the next dialog and must be called before the menu command. The merge
  // box is set both ways explicitly, since the dialog keeps its choices from one use to the next.
  const auto choose = [this](bool merge) {
    test::whenModal<content::Frmlist>(this, [merge](content::Frmlist* dialog) {
      QCOMPARE(dialog->windowTitle(), QStringLiteral("选择相关定额"));
      dialog->mergeBox()->setChecked(merge);
      QVERIFY(dialog->list()->count() > 0);
      dialog->list()->setCurrentRow(0);
      clickButton(dialog, QStringLiteral("确定"));
    });
  };

  clickCell(sub, kCodeCol);
  choose(false);
  main->dispatch(QStringLiteral("miExgde"));
  QTRY_COMPARE(grid().rows(), rows + 1);
  const qint64 inserted = rowId(sub + 1);
  QCOMPARE(field("lb", inserted), QStringLiteral("子目"));
  test::answerMessage(this, QMessageBox::Yes);
  main->dispatch(QStringLiteral("miEundo"));
  QTRY_COMPARE(grid().rows(), rows);
  QVERIFY(!db().queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE id = ?"), {inserted}));

  // Counted after the first undo, so it is the baseline for the merge, which works on this row's
  // content lines instead of adding a row.
  const int lines = db().scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = ?"), {id}).toInt();
  clickCell(sub, kCodeCol);
  choose(true);
  main->dispatch(QStringLiteral("miExgde"));
  // The merge shows in the row itself: the number grows by "+" and the second quota, the name by "
  // ^" and its text. The undo must bring back both, and the number of content lines.
  QTRY_VERIFY(field("deh", id).startsWith(QStringLiteral("4-6-1-6+")));
  QVERIFY(field("mc", id).contains(QStringLiteral(" ^")));
  test::answerMessage(this, QMessageBox::Yes);
  main->dispatch(QStringLiteral("miEundo"));
  QTRY_COMPARE(field("deh", id), QStringLiteral("4-6-1-6"));
  QCOMPARE(field("mc", id), name);
  QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = ?"), {id}).toInt(), lines);
}

QTEST_MAIN(ForhsTest)
#include "conversiondialog_test.moc"
