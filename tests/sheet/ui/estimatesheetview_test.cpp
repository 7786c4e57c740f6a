// The estimate sheet of a document window as a user works it: a project opened in the main window
// shows its sheet; a chapter, a section item and sub-items are inserted through the sheet's context
// menu (the main window's edit menu) and through the insert tools run by name; refusals show as
// warnings.

#include "sheet/ui/estimatesheetview.h"

#include "sheetwindow.h"
#include "support/modal.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

AppState& state() { return AppState::instance(); }

}  // namespace

class EstimateSheetViewTest : public QObject, test::SheetWindow {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void cleanupTestCase();
  void openedProjectShowsItsSheet();
  void insertsChapterItemAndSubItemFromTheContextMenu();
  void contextMenuFitsTheCurrentRow();
  void insertToolsRunByName();
  void refusalIsShownAsAWarning();
  void rowOrderJobSeesTheSheet();

 private:
  void rightClick(int row) {
    QTest::mouseClick(view()->viewport(), Qt::RightButton, Qt::NoModifier, view()->cellRect(row, 4).center());
  }
  QMenu* editMenu() const { return main->menuBand(QStringLiteral("popEdit")); }
  QAction* menuEntry(const QString& tool) const {
    for (QAction* a : editMenu()->actions())
      if (a->objectName() == tool) return a;
    return nullptr;
  }
  // Right-clicks a row and chooses the entry of a tool in the menu that opens, as a user would.
  void choose(int row, const QString& tool) {
    rightClick(row);
    QTRY_VERIFY(editMenu()->isVisible());
    QAction* entry = menuEntry(tool);
    QVERIFY(entry && entry->isVisible() && entry->isEnabled());
    QTest::mouseClick(editMenu(), Qt::LeftButton, Qt::NoModifier, editMenu()->actionGeometry(entry).center());
    QTRY_VERIFY(!editMenu()->isVisible());
  }
};

void EstimateSheetViewTest::initTestCase() { start(); }

void EstimateSheetViewTest::cleanupTestCase() { stop(); }

// A working copy of the shipped template whose unit project 2 has its total row; room for the
// sheet above the lower pane.
void EstimateSheetViewTest::init() {
  open(test::makeUnitCopy(*home), 200);
  QCOMPARE(state().slot(slot).dqsy, 2);
}

void EstimateSheetViewTest::cleanup() { close(); }

void EstimateSheetViewTest::openedProjectShowsItsSheet() {
  QCOMPARE(grid().dataRowCount(), 1);
  QCOMPARE(grid().text(0, 4), QStringLiteral("名称"));
  QCOMPARE(grid().displayText(2, 4), QStringLiteral("第一合同段"));
  QCOMPARE(grid().row(), 2);
  QCOMPARE(state().dqbg, 1);
  QCOMPARE(state().dqgrid, 1);
  QCOMPARE(state().dqid, 1);
  QVERIFY(!view()->cellRect(2, 4).isEmpty());
  QCOMPARE(window()->mstj(10)->sheet().grid().dataRowCount(), 0);
  // A new unit shows zeros, yet its columns hold the figures of a project of hundreds of millions
  // and a quota number on the deepest row.
  QVERIFY(grid().colWidth(kTotalCol) >= view()->cellWidthFor(QStringLiteral("999999999.99")));
  QVERIFY(grid().colWidth(kUnitPriceCol) >= view()->cellWidthFor(QStringLiteral("99999999.99")));
  QVERIFY(grid().colWidth(kQuantityCol) >= view()->cellWidthFor(QStringLiteral("9999999.999")));
  QVERIFY(grid().colWidth(kCodeCol) >= view()->cellWidthFor(QStringLiteral("1-1-11-12"), 5));
}

void EstimateSheetViewTest::insertsChapterItemAndSubItemFromTheContextMenu() {
  std::vector<qint64> inserted;
  connect(sheet1(), &EstimateSheetView::rowInserted, this, [&](int, qint64 id) { inserted.push_back(id); });

  choose(2, QStringLiteral("miEfb"));
  QCOMPARE(int(inserted.size()), 1);
  QCOMPARE(grid().row(), 3);
  QCOMPARE(grid().text(3, kKindCol), QStringLiteral("分部"));
  QCOMPARE(grid().text(3, kCodeCol), QStringLiteral("1"));
  QCOMPARE(state().dqid, inserted[0]);

  choose(3, QStringLiteral("miEqd"));
  QCOMPARE(menuEntry(QStringLiteral("miEqd"))->text(), QStringLiteral("插入分项"));
  QCOMPARE(grid().row(), 4);
  QCOMPARE(grid().text(4, kKindCol), QStringLiteral("分项"));
  QCOMPARE(grid().outlineLevel(4), 2);

  choose(4, QStringLiteral("miEinsert"));
  QCOMPARE(grid().row(), 5);
  QCOMPARE(grid().text(5, kKindCol), QStringLiteral("子目"));
  QCOMPARE(grid().outlineLevel(5), 3);
  QVERIFY(grid().isRowVisible(5));

  // A second sub-item beside the first, after clicking the first one.
  QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, view()->cellRect(5, 4).center());
  choose(5, QStringLiteral("miEinsert"));
  QCOMPARE(grid().row(), 6);
  QCOMPARE(int(inserted.size()), 4);

  const qint64 chapter = inserted[0], item = inserted[1];
  QCOMPARE(field("sybh", chapter), QStringLiteral("1"));
  QCOMPARE(field("sybh", item), QString::number(chapter));
  QCOMPARE(field("sybh", inserted[2]), QString::number(item));
  QCOMPARE(field("sybh", inserted[3]), QString::number(item));
  QCOMPARE(field("lbid", inserted[3]), QStringLiteral("4"));

  // Built again, the sheet shows the same tree.
  window()->settjb();
  sheet1()->sheet().grid().revealRow(6);
  QCOMPARE(sheet1()->sheet().rowId(5), inserted[2]);
  QCOMPARE(sheet1()->sheet().rowId(6), inserted[3]);
}

void EstimateSheetViewTest::contextMenuFitsTheCurrentRow() {
  QCOMPARE(sheet1()->insrow(2), 3);
  const struct {
    int row;
    bool chapter, item, subItem;
  } cases[] = {{2, true, true, false}, {3, true, true, false}};
  for (const auto& c : cases) {
    rightClick(c.row);
    QTRY_VERIFY(editMenu()->isVisible());
    QCOMPARE(menuEntry(QStringLiteral("miEfb"))->isVisible(), c.chapter);
    QCOMPARE(menuEntry(QStringLiteral("miEqd"))->isVisible(), c.item);
    QCOMPARE(menuEntry(QStringLiteral("miEinsert"))->isVisible(), c.subItem);
    editMenu()->close();
  }
  QCOMPARE(sheet1()->insrow(3), 4);
  rightClick(4);
  QTRY_VERIFY(editMenu()->isVisible());
  QVERIFY(!menuEntry(QStringLiteral("miEfb"))->isVisible());
  QVERIFY(menuEntry(QStringLiteral("miEqd"))->isVisible());
  QVERIFY(menuEntry(QStringLiteral("miEinsert"))->isVisible());
  for (QAction* a : main->tools(QStringLiteral("miEinsert"))) QVERIFY(a->isVisible());  // both copies
  editMenu()->close();
}

void EstimateSheetViewTest::insertToolsRunByName() {
  main->dispatch(QStringLiteral("miEfb"));
  QCOMPARE(grid().text(3, kKindCol), QStringLiteral("分部"));
  main->dispatch(QStringLiteral("miEqd"));
  QCOMPARE(grid().text(4, kKindCol), QStringLiteral("分项"));
  main->dispatch(QStringLiteral("miEinsert"));
  QCOMPARE(grid().text(5, kKindCol), QStringLiteral("子目"));
  main->dispatch(QStringLiteral("miEzc"));
  QCOMPARE(grid().row(), 6);
  QCOMPARE(grid().text(6, kCodeCol), QStringLiteral("zcb001"));
  QCOMPARE(grid().text(6, kKindCol), QStringLiteral("主材"));
  const qint64 id = sheet1()->sheet().rowId(6);
  QCOMPARE(state().slot(slot).gcdb.scalar(QStringLiteral("SELECT cjlb FROM hlb WHERE id = ?"), {id}).toInt(), 5);
  QVERIFY(main->tool(QStringLiteral("miEinsert"))->isEnabled());
}

void EstimateSheetViewTest::refusalIsShownAsAWarning() {
  QString shown;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  test::whenModal<QMessageBox>(this, [&](QMessageBox* box) {
    shown = box->text();
    icon = box->icon();
    box->accept();
  });
  main->dispatch(QStringLiteral("miEinsert"));  // a sub-item straight under the total row
  QTRY_COMPARE(shown, QStringLiteral("不可跨层增加行！"));
  QCOMPARE(icon, QMessageBox::Warning);
  QCOMPARE(grid().dataRowCount(), 1);
  QCOMPARE(state().slot(slot).gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt(), 1);
}

void EstimateSheetViewTest::rowOrderJobSeesTheSheet() {
  QCOMPARE(sheet1()->insrow(2), 3);
  QCOMPARE(sheet1()->insrow(2), 4);
  const auto ids = window()->estimateRowIds();
  QVERIFY(ids.has_value());
  QCOMPARE(ids->size(), 3);
  QCOMPARE(ids->first(), 1);
}

QTEST_MAIN(EstimateSheetViewTest)
#include "estimatesheetview_test.moc"
