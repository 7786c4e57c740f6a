// The estimate sheet as a user works it: the sheet built from a template project, then a chapter,
// a section item and a sub-item inserted through the sheet's context menu, and a refusal shown.

#include "sheet/ui/estimatesheetview.h"

#include "sheet/insrow.h"
#include "shell/grid/ui/gridview.h"
#include "sheet/sheetfixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace ostrel;
using namespace ostrel::sheet;

class EstimateSheetViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void showsTheSheetOfTheTemplate();
  void insertsChapterItemAndSubItemFromTheContextMenu();
  void menuOffersWhatTheCurrentRowAllows();
  void refusalIsShownAsAWarning();
  void mainMaterialRow();

 private:
  void rightClick(int row, int col) {
    QTest::mouseClick(sheet1_->view()->viewport(), Qt::RightButton, Qt::NoModifier,
                      sheet1_->view()->cellRect(row, col).center());
  }
  void leftClick(int row, int col) {
    QTest::mouseClick(sheet1_->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      sheet1_->view()->cellRect(row, col).center());
  }
  QMenu* openMenu() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) return menu;
    return nullptr;
  }
  // Right-clicks the row and chooses the menu entry of that tool, as a user would.
  void choose(int row, const QString& tool) {
    rightClick(row, 4);
    QMenu* menu = openMenu();
    QVERIFY(menu);
    QAction* action = sheet1_->action(tool);
    QVERIFY(action->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
  }
  QString dbText(const QString& sql, qint64 id) const {
    return fixture_->db().scalar(sql, {id}).toString();
  }

  std::unique_ptr<test::SheetFixture> fixture_;
  std::unique_ptr<QWidget> window_;
  EstimateSheetView* sheet1_ = nullptr;
  EstimateSheetView* sheet10_ = nullptr;
};

void EstimateSheetViewTest::init() {
  fixture_ = std::make_unique<test::SheetFixture>();
  fixture_->addRow(1, 0, 1, 1, QStringLiteral("合计"), 1, 2, QStringLiteral("第一合同段"));
  window_ = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(window_.get());
  sheet1_ = new EstimateSheetView(0, 1);
  sheet10_ = new EstimateSheetView(0, 10);
  layout->addWidget(sheet1_);
  layout->addWidget(sheet10_);
  EstimateSheetView::settjb(*sheet1_, *sheet10_);
  window_->resize(900, 600);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void EstimateSheetViewTest::cleanup() {
  window_.reset();
  fixture_.reset();
}

void EstimateSheetViewTest::showsTheSheetOfTheTemplate() {
  const GridModel& g = sheet1_->sheet().grid();
  QCOMPARE(g.dataRowCount(), 1);
  QCOMPARE(g.text(0, 4), QStringLiteral("名称"));
  QCOMPARE(g.displayText(2, 4), QStringLiteral("第一合同段"));
  QCOMPARE(g.row(), 2);
  QCOMPARE(AppState::instance().dqid, 1);
  QVERIFY(!sheet1_->view()->cellRect(2, 4).isEmpty());
  QCOMPARE(sheet10_->sheet().grid().dataRowCount(), 0);
}

void EstimateSheetViewTest::insertsChapterItemAndSubItemFromTheContextMenu() {
  std::vector<std::pair<int, qint64>> inserted;
  connect(sheet1_, &EstimateSheetView::rowInserted, this,
          [&](int row, qint64 id) { inserted.emplace_back(row, id); });
  const GridModel& g = sheet1_->sheet().grid();

  choose(2, QStringLiteral("miEfb"));
  QCOMPARE(int(inserted.size()), 1);
  QCOMPARE(inserted[0].first, 3);
  QCOMPARE(g.row(), 3);
  QCOMPARE(g.text(3, kKindCol), QStringLiteral("分部"));
  QCOMPARE(g.text(3, kCodeCol), QStringLiteral("1"));
  QCOMPARE(AppState::instance().dqid, inserted[0].second);

  choose(3, QStringLiteral("miEqd"));
  QCOMPARE(sheet1_->action(QStringLiteral("miEqd"))->text(), QStringLiteral("插入分项"));
  QCOMPARE(g.row(), 4);
  QCOMPARE(g.text(4, kKindCol), QStringLiteral("分项"));
  QCOMPARE(g.outlineLevel(4), 2);

  choose(4, QStringLiteral("miEinsert"));
  QCOMPARE(g.row(), 5);
  QCOMPARE(g.text(5, kKindCol), QStringLiteral("子目"));
  QCOMPARE(g.outlineLevel(5), 3);
  QVERIFY(g.isRowVisible(5));

  // A second sub-item beside the first, chosen after clicking the first one.
  leftClick(5, 4);
  choose(5, QStringLiteral("miEinsert"));
  QCOMPARE(g.row(), 6);
  QCOMPARE(int(inserted.size()), 4);

  const qint64 chapter = inserted[0].second, item = inserted[1].second, subItem = inserted[2].second;
  QCOMPARE(dbText(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), chapter), QStringLiteral("1"));
  QCOMPARE(dbText(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), item), QString::number(chapter));
  QCOMPARE(dbText(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), subItem), QString::number(item));
  QCOMPARE(dbText(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), inserted[3].second), QString::number(item));
  QCOMPARE(dbText(QStringLiteral("SELECT lbid FROM tjb WHERE id = ?"), subItem), QStringLiteral("4"));

  // The rebuilt sheet shows the same tree.
  EstimateSheetView::settjb(*sheet1_, *sheet10_);
  sheet1_->sheet().grid().revealRow(5);
  QCOMPARE(sheet1_->sheet().rowId(5), subItem);
  QCOMPARE(sheet1_->sheet().rowId(6), inserted[3].second);
}

void EstimateSheetViewTest::menuOffersWhatTheCurrentRowAllows() {
  rightClick(2, 4);
  QMenu* menu = openMenu();
  QVERIFY(menu);
  QVERIFY(sheet1_->action(QStringLiteral("miEfb"))->isVisible());
  QVERIFY(sheet1_->action(QStringLiteral("miEqd"))->isVisible());
  QVERIFY(!sheet1_->action(QStringLiteral("miEinsert"))->isVisible());
  menu->close();
  QCOMPARE(insertTools(10, QStringLiteral("合计"), 2).chapter, false);
  QCOMPARE(insertTools(10, QStringLiteral("合计"), 2).subItem, true);
}

void EstimateSheetViewTest::refusalIsShownAsAWarning() {
  QString shown;
  QTimer::singleShot(0, this, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      QCOMPARE(box->icon(), QMessageBox::Warning);
      box->accept();
    }
  });
  QCOMPARE(sheet1_->insrow(5), 0);  // a sub-item straight under the total row
  QCOMPARE(shown, QStringLiteral("不可跨层增加行！"));
  QCOMPARE(fixture_->rowCount(), 1);
  QCOMPARE(sheet1_->sheet().grid().dataRowCount(), 1);
}

void EstimateSheetViewTest::mainMaterialRow() {
  QCOMPARE(sheet1_->insrow(2), 3);
  QCOMPARE(sheet1_->insrow(3), 4);
  choose(4, QStringLiteral("miEzc"));
  const GridModel& g = sheet1_->sheet().grid();
  QCOMPARE(g.row(), 5);
  QCOMPARE(g.text(5, kCodeCol), QStringLiteral("zcb001"));
  QCOMPARE(g.text(5, kKindCol), QStringLiteral("主材"));
}

QTEST_MAIN(EstimateSheetViewTest)
#include "estimatesheetview_test.moc"
