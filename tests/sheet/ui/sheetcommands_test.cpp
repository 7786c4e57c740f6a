// The commands on the estimate as a whole, as a cost engineer uses them in the document window:
// 查找 with its restart, 工程特殊符号 into a name (undone like a typed edit), 列显示/隐藏 and 定位子目.

#include "sheet/lowerpane/detail.h"
#include "sheet/ui/finddialog.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/symboldialog.h"
#include "sheet/ui/columnvisibilitydialog.h"
#include "sheet/ui/infopage.h"
#include "sheet/ui/lowerpane/librarypane.h"

#include "sheetwindow.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "support/modal.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::sheet;
using test::answerMessage;
using test::whenModal;

class SheetCommandsTest : public QObject, test::SheetWindow {
  Q_OBJECT

 private slots:
  void initTestCase() { start(); }
  void cleanupTestCase() { stop(); }
  void init() {
    open(test::makeSubItemCopy(*home), 150);
    grid().outline(-1);
  }
  void cleanup() { close(); }
  void findRestartsFromTheTop();
  void findOpensACollapsedBranch();
  void findFindsAQuotaNumberFromTheNameColumn();
  void aSymbolGoesIntoTheNameAndIsUndone();
  void aSymbolGoesIntoAContentLineNote();
  void aColumnIsHiddenFromTheDialog();
  void aColumnOfTheProjectInformationIsHidden();
  void hiddenInformationColumnsStayHiddenWhenTheProjectOpens();
  void locateSelectsTheQuotaChapter();

 private:
  // One 查找下一个 for a text through the dialog of 查找; answers the row found (-1: none).
  int findOnce(const QString& text) {
    int found = -2;
    whenModal<Frmcz>(this, [&](Frmcz* dialog) {
      dialog->Combo1_0->setEditText(text);
      found = dialog->findNext();
      dialog->close();
    });
    main->dispatch(QStringLiteral("miEfind"));
    return found;
  }
};

// Searching from the last row for a name above it offers the restart, which finds it; the search
// is case-sensitive and a text searched twice is kept once.
void SheetCommandsTest::findRestartsFromTheTop() {
  clickCell(4, kNameCol);
  QString asked;
  int found = -2;
  int history = 0;
  whenModal<Frmcz>(this, [&](Frmcz* dialog) {
    dialog->Combo1_0->setEditText(QStringLiteral("挖土方"));
    answerMessage(this, QMessageBox::Yes, &asked, dialog);
    found = dialog->findNext();
    // Enter searches too (nothing more below: the restart is declined).
    for (int i = 0; i < 2; ++i) {
      dialog->Combo1_0->setEditText(QStringLiteral("挖土方"));
      answerMessage(this, QMessageBox::No, nullptr, dialog);
      QTest::keyClick(dialog, Qt::Key_Return);
    }
    history = dialog->Combo1_0->count();
    dialog->Combo1_0->setEditText(QStringLiteral("C30"));
    QString none;
    answerMessage(this, QMessageBox::No, &none, dialog);
    QCOMPARE(dialog->findNext(), -1);
    QCOMPARE(none, QStringLiteral("没有查找到相关内容，是否重新查找！"));
    dialog->close();
  });
  main->dispatch(QStringLiteral("miEfind"));
  QCOMPARE(asked, QStringLiteral("没有查找到相关内容，是否重新查找！"));
  QCOMPARE(found, rowOf(3));
  QCOMPARE(history, 1);
  QCOMPARE(grid().col(), kNameCol);
}

// A row inside a collapsed branch is found, and its branch opened.
void SheetCommandsTest::findOpensACollapsedBranch() {
  const int target = rowOf(4);
  const QString name = grid().text(target, kNameCol);
  QVERIFY(!name.isEmpty());
  const int parent = grid().parentRow(target);
  QVERIFY(parent >= grid().fixedRows());
  clickCell(rowOf(1), kNameCol);
  grid().setCollapsed(parent, true);
  QVERIFY(!grid().isRowVisible(target));
  QCOMPARE(findOnce(name), target);
  QVERIFY(grid().isRowVisible(target));
  QCOMPARE(grid().row(), target);
}

// With the name column current, a quota number is found in the code column as well (and a name
// from the code column); the cell found becomes current.
void SheetCommandsTest::findFindsAQuotaNumberFromTheNameColumn() {
  const int target = rowOf(4);
  const QString code = grid().text(target, kCodeCol);
  QVERIFY(!code.isEmpty());
  clickCell(1, kNameCol);
  QCOMPARE(findOnce(code), target);
  QCOMPARE(grid().col(), kCodeCol);

  const QString name = grid().text(target, kNameCol);
  clickCell(1, kCodeCol);
  QCOMPARE(findOnce(name), target);
  QCOMPARE(grid().col(), kNameCol);
}

void SheetCommandsTest::aSymbolGoesIntoTheNameAndIsUndone() {
  clickCell(4, kNameCol);
  whenModal<Frmfh>(this, [](Frmfh* dialog) {
    dialog->Combo1_1->setCurrentIndex(16);
    const QList<QTableWidgetItem*> items = dialog->VSfh->findItems(QStringLiteral("㎡"), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    dialog->VSfh->setCurrentItem(items.first());
    QTest::mouseClick(dialog->Cmdqd_0, Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("miffh"));
  QCOMPARE(field("mc", 4), QStringLiteral("人工挖运普通土㎡"));
  QCOMPARE(grid().text(rowOf(4), kNameCol), QStringLiteral("人工挖运普通土㎡"));
  answerMessage(this, QMessageBox::Yes);
  main->dispatch(QStringLiteral("miEundo"));
  QTRY_COMPARE(field("mc", 4), QStringLiteral("人工挖运普通土"));
}

// Outside the sheets a symbol is typed into the current cell of the grid in use and stored by that
// grid's own edit handling: here the note of a content line.
void SheetCommandsTest::aSymbolGoesIntoAContentLineNote() {
  clickCell(4, kNameCol);
  window()->SSTab1_1->setCurrentIndex(kContentTab);
  GridView* lines = window()->lowerPane()->view(4);
  QTRY_VERIFY(lines->isVisible());
  const int line = lines->model()->fixedRows();
  QVERIFY(lines->model()->rows() > line);
  lines->showCell(line, 8);
  QTest::mouseClick(lines->viewport(), Qt::LeftButton, Qt::NoModifier, lines->cellRect(line, 8).center());
  QCOMPARE(AppState::instance().dqgrid, 4);
  const QString code = lines->model()->text(line, 0);
  const QString before = lines->model()->text(line, 8);
  bool hidden = false;
  whenModal<Frmfh>(this, [&hidden](Frmfh* dialog) {
    // 字母编号 and 拉丁语扩充B list their letters like every other subset.
    for (const auto& [subset, symbol] : {std::pair{1, QStringLiteral("ⓐ")}, std::pair{3, QStringLiteral("ǎ")}}) {
      dialog->Combo1_1->setCurrentIndex(subset);
      QVERIFY(dialog->VSfh->rowCount() > 0);
      QCOMPARE(dialog->VSfh->findItems(symbol, Qt::MatchExactly).size(), 1);
    }
    dialog->Combo1_1->setCurrentIndex(16);
    dialog->VSfh->setCurrentItem(dialog->VSfh->findItems(QStringLiteral("㎡"), Qt::MatchExactly).first());
    QTest::mouseClick(dialog->Cmdqd_0, Qt::LeftButton);
    hidden = !dialog->isVisible();
  });
  main->dispatch(QStringLiteral("miffh"));
  QVERIFY(hidden);
  QCOMPARE(db().scalar(QStringLiteral("SELECT note FROM hlb WHERE id = 4 AND cjid = ?"), {code}).toString(), before + QStringLiteral("㎡"));
}

void SheetCommandsTest::aColumnIsHiddenFromTheDialog() {
  QVERIFY(!grid().isColHidden(kFormulaCol));
  whenModal<Frmsetl>(this, [](Frmsetl* dialog) {
    QListWidgetItem* formula = dialog->List1->item(kFormulaCol - 1);
    QCOMPARE(formula->text(), QStringLiteral("计算式"));
    formula->setCheckState(Qt::Checked);
    QTest::mouseClick(dialog->cmdex_1, Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("miEycl"));
  QVERIFY(grid().isColHidden(kFormulaCol));
  QVERIFY(val(db().scalar(QStringLiteral("SELECT yc FROM bg WHERE bgid = 1 AND col = 7"))) != 0);
}

// On the project information page the dialog lists that grid's columns (layout 0) and hides at once.
void SheetCommandsTest::aColumnOfTheProjectInformationIsHidden() {
  window()->SSTab1_0->setCurrentIndex(Fortb::kInfoPage);
  const GridModel& info = window()->infoPage()->grid();
  QVERIFY(!info.isColHidden(1));
  int listed = 0;
  whenModal<Frmsetl>(this, [&listed](Frmsetl* dialog) {
    listed = dialog->List1->count();
    dialog->List1->item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(dialog->cmdex_1, Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("miEycl"));
  QTRY_VERIFY(listed > 0);
  QCOMPARE(listed, info.cols() - 1);
  QVERIFY(info.isColHidden(1));
  QVERIFY(val(db().scalar(QStringLiteral("SELECT yc FROM bg WHERE bgid = 0 AND col = 1"))) != 0);
  window()->SSTab1_0->setCurrentIndex(Fortb::kEstimatePage);
}

// A project whose layout 0 hides 名称 opens with that column of the project information hidden,
// the other columns shown.
void SheetCommandsTest::hiddenInformationColumnsStayHiddenWhenTheProjectOpens() {
  close();
  const QString copy = test::makeSubItemCopy(*home);
  {
    store::Database saved = store::Database::open(copy, Keys::current().project, store::OpenMode::ReadWrite);
    saved.execute(QStringLiteral("INSERT INTO bg (bgid, col, mc, yc) VALUES (0, 1, '代号', 0), (0, 2, '名称', -1), (0, 3, '内容', 0)"));
    saved.close();
  }
  open(copy, 150);
  const GridModel& info = window()->infoPage()->grid();
  QVERIFY(info.isColHidden(InfoPage::kName));
  QVERIFY(!info.isColHidden(InfoPage::kCode));
  QVERIFY(!info.isColHidden(InfoPage::kValue));
}

void SheetCommandsTest::locateSelectsTheQuotaChapter() {
  LibraryPane* pane = window()->libraryPane();
  QVERIFY(pane);
  pane->showSource(2);
  clickCell(4, kNameCol);
  main->dispatch(QStringLiteral("miEfindde"));
  QVERIFY(pane->Tree1_2->currentItem());
  QCOMPARE(pane->Tree1_2->currentItem()->text(0), QStringLiteral("1-1-6.人工挖运土方"));
  // On the bill tree a sub-item is refused with the tree's message.
  pane->showSource(1);
  QString message;
  answerMessage(this, QMessageBox::Ok, &message);
  main->dispatch(QStringLiteral("miEfindde"));
  QCOMPARE(message, QStringLiteral("对不起！清单窗口只能定位清单项目!"));
}

QTEST_MAIN(SheetCommandsTest)
#include "sheetcommands_test.moc"
