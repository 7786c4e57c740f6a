// The document window as a user meets it: a sample project opened through 打开, its unit projects in
// the tree, switching units, renaming a node, the tree's popup, saving, save-as, the close question
// with each answer, the password prompt given up, the command-line open, and the work of a killed
// run given back by the recovery dialog at the next start.

#include "base/ui/workprogress.h"
#include "calc/enginestate.h"
#include "calc/staleness.h"
#include "calc/uptodate.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "grid/ui/gridview.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "shell/commandline.h"
#include "document/files/recovery.h"
#include "document/files/workingcopy.h"
#include "document/password.h"
#include "document/projectfile.h"
#include "shell/documentfixture.h"
#include "shell/slottable.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/projectmanager/recoverydialog.h"
#include "document/ui/passwordprompt.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/openproject.h"
#include "support/keyboard.h"
#include "support/modal.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>

using namespace ostrel;

using test::answerMessage;
using test::typeText;
using test::whenModal;

namespace {

AppState& state() { return AppState::instance(); }

// Owner of the watching timers of one test; deleting it stops those that never fired.
QObject* watchers = nullptr;

// Puts a path into the file dialog's name box and presses Enter (the text is set whole: typed
// character by character, the dialog's completer would take the Enter).
void chooseFile(const QString& path) {
  whenModal<QFileDialog>(watchers, [path](QFileDialog* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setFocus();
    edit->setText(path);
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

// Answers the next message boxes in turn, keeping their texts.
void answerInTurn(QList<QMessageBox::StandardButton> buttons, QStringList* texts) {
  if (buttons.isEmpty()) return;
  whenModal<QMessageBox>(watchers, [buttons, texts](QMessageBox* box) mutable {
    texts->append(box->text());
    QAbstractButton* b = box->button(buttons.takeFirst());
    QVERIFY(b);
    answerInTurn(buttons, texts);
    QTest::mouseClick(b, Qt::LeftButton);
  });
}

// A double click as the window system delivers it: click, then the double click and its release.
void doubleClick(QWidget* w, const QPoint& at) {
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &dbl);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
}

QStringList treeTexts(const QTreeWidget* tree) {
  QStringList out;
  std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
    out << QString(depth, QLatin1Char(' ')) + item->text(0);
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
  return out;
}

QTreeWidgetItem* findNode(const QTreeWidget* tree, const QString& text) {
  const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

QString nodeName(const QString& file, int id) {
  store::Database db = test::openKeyed(file);
  return db.scalar(QStringLiteral("SELECT mc FROM xmb WHERE id=?"), {id}).toString();
}

// The killed run: opens a project, changes it and dies without closing anything.
constexpr const char* kCrashTask = "OSTREL_CRASH_PROJECT";

int crashChild() {
  ProgramFolder::setHome(qEnvironmentVariable("OSTREL_CHILD_HOME"));
  MDIForm1 main(loadBranding());
  const OpenedProject opened = opengcfile(main, qEnvironmentVariable(kCrashTask));
  if (opened.status != OpenedProject::Status::Opened) return 2;
  state().slot(opened.slot).gcdb.execute(QStringLiteral("UPDATE xmb SET mc='崩溃前的修改' WHERE id=2"));
  std::raise(SIGKILL);
  return 3;
}

}  // namespace

class DocumentWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init() { watchers = new QObject; }
  void cleanup() {
    delete watchers;
    watchers = nullptr;
  }
  void opensThroughTheFileCommand();
  void openingAgainShowsTheOpenWindow();
  void windowMenuListsTheDocuments();
  void mainTabsSetTheCurrentGrid();
  void rowCommandsActOnTheShownGrid();
  void unitsSwitchFromTheTree();
  void nodeNamesAreEditedInPlace();
  void popupOffersTheProjectCommands();
  void openingARateFileBringsTheFiguresUpToDate();
  void saveWritesTheProjectFile();
  void saveCancelledInItsRecalculationWritesNothing();
  void saveStoresTheBasisBeingTyped();
  void saveAsMovesTheDocument();
  void closeCancelKeepsTheDocument();
  void closeNoKeepsABackup();
  void closeYesWritesBack();
  void closingRightAfterASaveDoesNotAsk();
  void passwordPromptGivenUp();
  void commandLineOpensAProject();
  void unitsAreDeletedFromThePopup();
  void unitsAreCopiedFromThePopup();
  void workOfAKilledRunIsRecovered();
  void cleanupTestCase();

 private:
  Fortb* window(int slot) const { return main->gcform(slot); }
  // Closes every open document without the question.
  void closeAll();

  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<MDIForm1> main;
  QString project;  // 我的工程文件/示例工程.qzgl
};

void DocumentWindowTest::initTestCase() {
  home = std::make_unique<test::TestHome>();
  test::makeLibrary(QStringLiteral("公路预算2018"), QStringLiteral("18"));
  // Captions of the first three main tabs renamed, the third hidden.
  project = test::makeProject(home->file(QStringLiteral("我的工程文件/示例工程.qzgl")),
                              QStringLiteral("UPDATE xtxx SET nr='概况\\套用定额\\费率\\|True\\True\\False\\' WHERE mc='选项页';"));
  main = std::make_unique<MDIForm1>(loadBranding());
  main->show();
}

void DocumentWindowTest::closeAll() {
  for (int s = kSlotCount - 1; s >= 0; --s) {
    if (Fortb* w = window(s)) {
      w->closeQuery = [] { return true; };
      w->unload();
    }
  }
  QTRY_VERIFY(!SlotTable(state()).anyOpen());
  // The clean-up of the closed documents' working copies has run.
  QTRY_VERIFY(!main->Timer2->isActive());
}

void DocumentWindowTest::cleanupTestCase() {
  closeAll();
  main.reset();
}

void DocumentWindowTest::opensThroughTheFileCommand() {
  QVERIFY(main->tool(QStringLiteral("miFopenfile"))->isEnabled());
  chooseFile(project);
  main->dispatch(QStringLiteral("miFopenfile"));

  QCOMPARE(state().dqgc, std::optional<int>(0));
  const DocSlot& doc = state().slot(0);
  QCOMPARE(doc.gcfile, project);
  QCOMPARE(doc.workfile, home->file(QStringLiteral("~$示例工程.qzgl")));
  QVERIFY(doc.worklock);
  QVERIFY(QFile::exists(doc.workfile));
  Fortb* w = window(0);
  QVERIFY(w && w->isVisible());
  QCOMPARE(w->windowTitle(), project);
  QVERIFY(w->frame()->isMaximized());

  // The project tree: the construction project, its units, the first unit in use.
  QCOMPARE(treeTexts(w->Tree1_7), (QStringList{"某高速公路", " 第一合同段", " 第二合同段"}));
  QCOMPARE(w->Tree1_7->currentItem()->text(0), QStringLiteral("第一合同段"));
  QCOMPARE(doc.dqsy, 2);
  QCOMPARE(main->comdek->currentText(), QStringLiteral("公路工程预算定额2007"));

  // Eight main pages with the captions and visibility the settings give; the estimate pane waits
  // on page 1; the lower pane belongs to the sheet pages.
  QCOMPARE(w->SSTab1_0->count(), 8);
  QStringList captions;
  for (int i = 0; i < 8; ++i) captions << w->SSTab1_0->tabText(i);
  QCOMPARE(captions, (QStringList{"概况", "套用定额", "费率", "其他项目", "工料机分析", "工程总价表", "报表输出", "自采材料计算"}));
  QVERIFY(w->SSTab1_0->isTabVisible(1));
  QVERIFY(!w->SSTab1_0->isTabVisible(2));
  QVERIFY(w->mainPage(Fortb::kEstimatePage)->findChild<QWidget*>(QStringLiteral("mstj(1)")));
  QCOMPARE(w->SSTab1_1->count(), 10);
  QCOMPARE(w->SSTab1_1->tabText(9), QStringLiteral("工程审查"));
  QVERIFY(w->Tree1_0->topLevelItemCount() > 0);

  // The document tools are on.
  for (const char* tool : {"miFSave", "miFSaveAs", "miFname"}) QVERIFY2(main->tool(QLatin1String(tool))->isEnabled(), tool);
}

void DocumentWindowTest::openingAgainShowsTheOpenWindow() {
  main->openProjectFile(project);
  QCOMPARE(main->mdiArea->subWindowList().size(), 1);
  QCOMPARE(state().dqgc, std::optional<int>(0));
  QCOMPARE(main->mdiArea->activeSubWindow(), window(0)->frame());
}

void DocumentWindowTest::windowMenuListsTheDocuments() {
  QMenu* menu = main->menuBand(QStringLiteral("popWindows"));
  QVERIFY(menu);
  for (int round = 0; round < 2; ++round) {  // opened again, the menu lists each document once
    emit menu->aboutToShow();
    QList<QAction*> entries;
    for (QAction* a : menu->actions()) {
      if (a->property("documentEntry").toBool()) entries << a;
    }
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0]->text(), QStringLiteral("&1 ") + project);
    QVERIFY(entries[0]->isChecked());
  }
}

void DocumentWindowTest::mainTabsSetTheCurrentGrid() {
  Fortb* w = window(0);
  // The document opens on its estimate page: sheet 1 in use, the lower pane under it.
  QCOMPARE(w->SSTab1_0->currentIndex(), Fortb::kEstimatePage);
  QVERIFY(w->mstj(1)->isVisible());
  QCOMPARE(state().dqgrid, 1);
  QVERIFY(w->SSTab1_1->isVisibleTo(w));
  QVERIFY(main->tool(QStringLiteral("miEqd"))->isVisible());

  QSignalSpy changed(w, &Fortb::mainTabChanged);
  w->SSTab1_0->setCurrentIndex(Fortb::kSummaryPage);
  QCOMPARE(state().dqgrid, 13);
  QVERIFY(!w->SSTab1_1->isVisibleTo(w));
  QVERIFY(main->tool(QStringLiteral("miEopen"))->isVisible());
  QVERIFY(!main->tool(QStringLiteral("miEqd"))->isVisible());
  QVERIFY(!w->estimateRowIds());

  w->SSTab1_0->setCurrentIndex(Fortb::kSelfMaterialPage);
  QCOMPARE(state().dqbg, 10);
  QCOMPARE(state().dqgrid, 10);
  QVERIFY(w->mstj(10)->isVisible());

  w->SSTab1_0->setCurrentIndex(Fortb::kEstimatePage);
  QCOMPARE(state().dqbg, 1);
  QCOMPARE(state().dqgrid, 1);
  QVERIFY(w->estimateRowIds());
  QCOMPARE(changed.count(), 3);

  // The lower pane collapses to its tab bar and opens again at half the height.
  QTest::mouseClick(w->Command2, Qt::LeftButton);
  QVERIFY(w->lowerPaneCollapsed());
  QTest::mouseClick(w->Command2, Qt::LeftButton);
  QVERIFY(!w->lowerPaneCollapsed());

  // 项目属性 shows the information page.
  main->dispatch(QStringLiteral("miFname"));
  QCOMPARE(w->SSTab1_0->currentIndex(), Fortb::kInfoPage);
  QCOMPARE(state().dqgrid, 0);
}

void DocumentWindowTest::rowCommandsActOnTheShownGrid() {
  Fortb* w = window(0);
  const store::Database& db = state().slot(0).gcdb;
  const auto rowCount = [&db] { return db.scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt(); };
  const int rows = rowCount();
  // A stale total that a recalculation would rewrite.
  const auto total = [&db] { return db.scalar(QStringLiteral("SELECT hj FROM tjb WHERE id = 1")).toDouble(); };
  db.execute(QStringLiteral("UPDATE tjb SET hj = 999 WHERE id = 1"));
  const QStringList rowTools{"miEgc", "miEfb", "miEqd", "miEinsert", "miEzc", "miEDelete"};
  const auto enabled = [this](const QString& tool) { return main->tool(tool)->isEnabled(); };

  // The other-fee and fee-summary pages: 插入, 删除 and 造价计算 act on the page's fee table, the
  // estimate's row tools are off, and nothing reaches the estimate (no hidden row, no recalculation).
  const QStringList sheetTools{"miEgc", "miEfb", "miEqd", "miEzc"};
  for (const int page : {Fortb::kOtherFeePage, Fortb::kSummaryPage}) {
    w->SSTab1_0->setCurrentIndex(page);
    // (Leaving a fee page runs the recalculation its fee totals made pending: the stale total is
    // set again on each page.)
    db.execute(QStringLiteral("UPDATE tjb SET hj = 999 WHERE id = 1"));
    for (const QString& tool : sheetTools) QVERIFY2(!enabled(tool), qPrintable(tool));
    for (const char* tool : {"miEinsert", "miEDelete", "miEzjs"}) QVERIFY2(enabled(QString::fromLatin1(tool)), tool);
    for (const QString& tool : sheetTools + QStringList{"miEzjs"}) main->dispatch(tool);
    QCOMPARE(rowCount(), rows);
    QCOMPARE(total(), 999.0);
  }
  w->SSTab1_0->setCurrentIndex(Fortb::kResourcePage);
  for (const QString& tool : rowTools) QVERIFY2(!enabled(tool), qPrintable(tool));
  QVERIFY(enabled(QStringLiteral("miEzjs")));
  for (const QString& tool : rowTools) main->dispatch(tool);
  QCOMPARE(rowCount(), rows);

  // The estimate page: the tools are on; 插入 inserts into the sheet.
  w->SSTab1_0->setCurrentIndex(Fortb::kEstimatePage);
  for (const char* tool : {"miEinsert", "miEDelete", "miEzjs"}) QVERIFY2(enabled(QString::fromLatin1(tool)), tool);
  GridView* sheet = w->mstj(1)->view();
  const int chapter = w->mstj(1)->sheet().findRow(2);
  QTest::mouseClick(sheet->viewport(), Qt::LeftButton, Qt::NoModifier, sheet->cellRect(chapter, 4).center());
  QCOMPARE(state().dqgrid, 1);

  // In the characteristics grid 插入 adds a characteristic line, never a sheet row: an empty line
  // at the end while the grid shows suggestions, a stored line once the row has lines of its own.
  // (The sample unit has no bill item, whose characteristics the grid shows: the pane's own
  // announcement stands for the user's click into it.)
  GridModel* characteristics = w->lowerPane()->grid(3);
  QVERIFY(characteristics);
  emit w->lowerPane()->gridActivated(3);
  QCOMPARE(state().dqgrid, 3);
  QVERIFY(enabled(QStringLiteral("miEinsert")));
  const int lines = characteristics->rows();
  main->dispatch(QStringLiteral("miEinsert"));
  QCOMPARE(characteristics->rows(), lines + 1);
  QCOMPARE(rowCount(), rows);
  const auto ownLines = [&db] { return db.scalar(QStringLiteral("SELECT count(*) FROM tznr WHERE id = 2")).toInt(); };
  db.execute(QStringLiteral("INSERT INTO tznr (id, mc) VALUES (2, '土质')"));
  main->dispatch(QStringLiteral("miEinsert"));
  QCOMPARE(ownLines(), 2);
  QCOMPARE(rowCount(), rows);
  // Back in the sheet (the same cell, the keyboard coming from elsewhere) it is on again.
  main->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(main.get()));
  main->comdek->setFocus();
  QTRY_VERIFY(main->comdek->hasFocus());
  QTest::mouseClick(sheet->viewport(), Qt::LeftButton, Qt::NoModifier, sheet->cellRect(chapter, 4).center());
  QCOMPARE(state().dqgrid, 1);
  QVERIFY(enabled(QStringLiteral("miEinsert")));

  main->dispatch(QStringLiteral("miEzjs"));
  QVERIFY(total() != 999.0);
}

void DocumentWindowTest::unitsSwitchFromTheTree() {
  Fortb* w = window(0);
  const DocSlot& doc = state().slot(0);
  QSignalSpy switched(w, &Fortb::unitOpened);

  // The popup's 打开合同段 on the second unit switches library, category and unit.
  w->Tree1_7->setCurrentItem(findNode(w->Tree1_7, QStringLiteral("第二合同段")));
  QVERIFY(w->Tree1_7->isVisibleTo(w));
  main->dispatch(QStringLiteral("miFopendb"));
  QCOMPARE(doc.dqsy, 3);
  QCOMPARE(doc.dekmc, QStringLiteral("公路预算2018"));
  QCOMPARE(doc.gclbmc, QStringLiteral("独立桥梁工程"));
  QCOMPARE(doc.dedb.path(), home->file(QStringLiteral("定额文件/公路预算2018.gde")));
  QCOMPARE(main->comdek->currentText(), QStringLiteral("公路预算2018"));
  QCOMPARE(switched.count(), 1);
  // The sheet shows the unit's rows.
  QCOMPARE(w->mstj(1)->sheet().grid().displayText(2, 4), QStringLiteral("第二合同段"));
  // Opening a unit presses the tree's toggle button, which stays in sight with an arrow that
  // points the way back to the tree.
  QVERIFY(!w->Tree1_7->isVisibleTo(w));
  QVERIFY(w->Command3->isVisibleTo(w));
  QVERIFY(w->Command3->width() >= 12);
  QCOMPARE(w->Command3->arrowType(), Qt::RightArrow);
  QCOMPARE(w->Command3->toolTip(), QStringLiteral("打开左边工程目录"));
  QTest::mouseClick(w->Command3, Qt::LeftButton);
  QVERIFY(w->Tree1_7->isVisibleTo(w));
  QCOMPARE(w->Command3->arrowType(), Qt::LeftArrow);
  QCOMPARE(w->Command3->toolTip(), QStringLiteral("关闭左边工程目录"));

  // The construction project opens nothing.
  w->Tree1_7->setCurrentItem(findNode(w->Tree1_7, QStringLiteral("某高速公路")));
  main->dispatch(QStringLiteral("miFopendb"));
  QCOMPARE(doc.dqsy, 3);
  QCOMPARE(switched.count(), 1);

  // A double click on the first unit goes back to it.
  QTreeWidgetItem* first = findNode(w->Tree1_7, QStringLiteral("第一合同段"));
  QTRY_VERIFY(w->Tree1_7->isVisible() && w->Tree1_7->viewport()->width() > 0);
  const QRect r = w->Tree1_7->visualItemRect(first);
  doubleClick(w->Tree1_7->viewport(), r.center());
  QCOMPARE(doc.dqsy, 2);
  QCOMPARE(doc.dekmc, QStringLiteral("公路工程预算定额2007"));
  QCOMPARE(switched.count(), 2);
  QCOMPARE(w->mstj(1)->sheet().grid().displayText(2, 4), QStringLiteral("第一合同段"));
  QTest::mouseClick(w->Command3, Qt::LeftButton);
}

void DocumentWindowTest::nodeNamesAreEditedInPlace() {
  Fortb* w = window(0);
  QTreeWidgetItem* unit = findNode(w->Tree1_7, QStringLiteral("第一合同段"));
  QVERIFY(unit);
  auto edit = [&](const QString& text) {
    w->Tree1_7->setCurrentItem(unit);
    w->Tree1_7->setFocus();
    QTest::keyClick(w->Tree1_7, Qt::Key_F2);
    auto* editor = w->Tree1_7->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit is committed once the editor has closed.
    QTRY_VERIFY(!w->Tree1_7->indexWidget(w->Tree1_7->currentIndex()));
  };
  edit(QStringLiteral("路基合同段"));
  QCOMPARE(unit->text(0), QStringLiteral("路基合同段"));
  QCOMPARE(state().slot(0).gcdb.scalar(QStringLiteral("SELECT mc FROM xmb WHERE id=2")).toString(), QStringLiteral("路基合同段"));

  // An empty name is not stored: the node shows its stored name again.
  edit(QString());
  QCOMPARE(unit->text(0), QStringLiteral("路基合同段"));
  QCOMPARE(state().slot(0).gcdb.scalar(QStringLiteral("SELECT mc FROM xmb WHERE id=2")).toString(), QStringLiteral("路基合同段"));
}

void DocumentWindowTest::popupOffersTheProjectCommands() {
  Fortb* w = window(0);
  QMenu* popup = main->menuBand(QStringLiteral("popgl"));
  QVERIFY(popup);
  const QPoint at = w->Tree1_7->visualItemRect(w->Tree1_7->topLevelItem(0)).center();
  QTest::mousePress(w->Tree1_7->viewport(), Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseRelease(w->Tree1_7->viewport(), Qt::RightButton, Qt::NoModifier, at);
  QTRY_VERIFY(popup->isVisible());
  QStringList entries;
  for (QAction* a : popup->actions()) entries << a->text();
  QCOMPARE(entries, (QStringList{"新建合同段", "打开合同段", "删除合同段", "复制合同段"}));
  QVERIFY(main->tool(QStringLiteral("miFopendb"))->isEnabled());
  popup->close();
}

// 打开费率 takes the rates of a rate file and the figures (and with them the status bar's total)
// follow at once: nothing is left stale.
void DocumentWindowTest::openingARateFileBringsTheFiguresUpToDate() {
  DocSlot& doc = state().slot(0);
  auto* openRates = window(0)->findChild<QAbstractButton*>(QStringLiteral("Command1(22)"));
  QVERIFY(openRates);
  chooseFile(home->file(QStringLiteral("费用文件/公路工程概预算2007.qzfl")));
  openRates->click();
  QVERIFY(!calc::isStale(doc, doc.dqsy, calc::Derived::Estimate));
  QVERIFY(!calc::isStale(doc, doc.dqsy, calc::Derived::FeeTables));
}

void DocumentWindowTest::saveWritesTheProjectFile() {
  QString message;
  answerMessage(watchers, QMessageBox::Ok, &message);
  main->dispatch(QStringLiteral("miFSave"));
  QCOMPARE(message, QStringLiteral("保存当前[示例工程]文件成功!"));
  QCOMPARE(nodeName(project, 2), QStringLiteral("路基合同段"));
  // The document stays open on its working copy.
  QVERIFY(state().slot(0).gcdb.isOpen());
  QVERIFY(QFile::exists(state().slot(0).workfile));
}

// A save brings every unit up to date first; 取消 in that recalculation's progress stops the save:
// the file keeps its last saved state and the user is told.
void DocumentWindowTest::saveCancelledInItsRecalculationWritesNothing() {
  DocSlot& doc = state().slot(0);
  doc.gcdb.execute(QStringLiteral("UPDATE xmb SET mc='取消前的修改' WHERE id=2"));
  calc::markEveryUnitStale(doc, calc::Derived::Estimate);
  const auto staleBefore = calc::engine(doc).stale;
  setWorkProgressDelay(0);
  test::cancelWorkProgress(watchers);
  QString message;
  answerMessage(watchers, QMessageBox::Ok, &message);
  main->dispatch(QStringLiteral("miFSave"));
  setWorkProgressDelay(700);
  QCOMPARE(message, calc::kSaveCancelled);
  QCOMPARE(nodeName(project, 2), QStringLiteral("路基合同段"));
  QCOMPARE(calc::engine(doc).stale, staleBefore);
  doc.gcdb.execute(QStringLiteral("UPDATE xmb SET mc='路基合同段' WHERE id=2"));
}

void DocumentWindowTest::saveStoresTheBasisBeingTyped() {
  Fortb* w = window(0);
  w->SSTab1_0->setCurrentIndex(Fortb::kInfoPage);
  QLineEdit* basis = w->basisLine();
  QTRY_VERIFY(basis->isVisible());
  basis->setFocus();
  basis->selectAll();
  test::typeText(basis, QStringLiteral("新的编制依据"));
  // Saved while the line still has the focus (Ctrl+S): the text reaches the file.
  answerMessage(watchers, QMessageBox::Ok);
  main->dispatch(QStringLiteral("miFSave"));
  store::Database db = test::openKeyed(project);
  QCOMPARE(db.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc='编制依据'")).toString(), QStringLiteral("新的编制依据"));
}

void DocumentWindowTest::saveAsMovesTheDocument() {
  const QString copy = home->file(QStringLiteral("我的工程文件/示例工程副本.qzgl"));
  state().slot(0).gcdb.execute(QStringLiteral("UPDATE xmb SET mc='另存前的修改' WHERE id=3"));
  QString message;
  chooseFile(copy);
  answerMessage(watchers, QMessageBox::Ok, &message);
  main->dispatch(QStringLiteral("miFSaveAs"));
  QCOMPARE(message, QStringLiteral("保存当前[示例工程副本]文件成功!"));
  QCOMPARE(state().slot(0).gcfile, copy);
  QCOMPARE(window(0)->windowTitle(), copy);
  QCOMPARE(nodeName(copy, 3), QStringLiteral("另存前的修改"));
  // The file saved before keeps its last saved state.
  QCOMPARE(nodeName(project, 3), QStringLiteral("第二合同段"));
}

void DocumentWindowTest::closeCancelKeepsTheDocument() {
  state().slot(0).gcdb.execute(QStringLiteral("UPDATE xmb SET mc='另存后的修改' WHERE id=3"));
  QString question;
  answerMessage(watchers, QMessageBox::Cancel, &question);
  QVERIFY(!window(0)->unload());
  // Closing a document is not leaving the program.
  QCOMPARE(question, QStringLiteral("关闭工程，请保存[示例工程副本]工程文件！"));
  QVERIFY(state().slot(0).isTaken());
  QVERIFY(state().slot(0).gcdb.isOpen());
  QVERIFY(window(0)->isVisible());
}

void DocumentWindowTest::closeNoKeepsABackup() {
  const QString copy = state().slot(0).gcfile;
  const QString workfile = state().slot(0).workfile;
  state().slot(0).gcdb.execute(QStringLiteral("UPDATE xmb SET mc='未保存的修改' WHERE id=3"));
  answerMessage(watchers, QMessageBox::No, nullptr);
  QVERIFY(window(0)->unload());
  QVERIFY(!state().slot(0).isTaken());
  QVERIFY(!state().dqgc.has_value());
  QTRY_VERIFY(!window(0));
  QVERIFY(!QFile::exists(workfile));
  // The project file is as last saved; the work is kept under 备份文件.
  QCOMPARE(nodeName(copy, 3), QStringLiteral("另存前的修改"));
  QCOMPARE(nodeName(home->file(QStringLiteral("备份文件/示例工程副本.qzgl")), 3), QStringLiteral("未保存的修改"));
  QVERIFY(!main->tool(QStringLiteral("miFSave"))->isEnabled());
}

void DocumentWindowTest::closeYesWritesBack() {
  main->openProjectFile(project);
  QCOMPARE(state().dqgc, std::optional<int>(0));
  const QString workfile = state().slot(0).workfile;
  state().slot(0).gcdb.execute(QStringLiteral("UPDATE xmb SET mc='关闭时保存' WHERE id=3"));
  QString question;
  answerMessage(watchers, QMessageBox::Yes, &question);
  QVERIFY(window(0)->unload());
  QCOMPARE(question, QStringLiteral("关闭工程，请保存[示例工程]工程文件！"));
  QVERIFY(!state().slot(0).isTaken());
  QCOMPARE(nodeName(project, 3), QStringLiteral("关闭时保存"));
  QVERIFY(!QFile::exists(workfile));
  QTRY_VERIFY(!window(0));
}

void DocumentWindowTest::closingRightAfterASaveDoesNotAsk() {
  main->openProjectFile(project);
  QCOMPARE(state().dqgc, std::optional<int>(0));
  state().slot(0).gcdb.execute(QStringLiteral("UPDATE xmb SET mc='保存后关闭' WHERE id=3"));
  main->text->setText(QStringLiteral("工程造价:1元"));
  answerMessage(watchers, QMessageBox::Ok);
  main->dispatch(QStringLiteral("miFSave"));
  QCOMPARE(nodeName(project, 3), QStringLiteral("保存后关闭"));
  // Any question would be answered Cancel, which keeps the window open.
  QString question;
  answerMessage(watchers, QMessageBox::Cancel, &question);
  QVERIFY(window(0)->unload());
  QCOMPARE(question, QString());
  QVERIFY(!state().slot(0).isTaken());
  QCOMPARE(nodeName(project, 3), QStringLiteral("保存后关闭"));
  QTRY_VERIFY(!window(0));
  // The status bar no longer shows the closed document's total.
  QCOMPARE(main->text->text(), QString());
}

void DocumentWindowTest::passwordPromptGivenUp() {
  const QString locked = test::makeProject(home->file(QStringLiteral("我的工程文件/加密工程.qzgl")));
  {
    store::Database db = test::openKeyed(locked);
    QVERIFY(document::ProjectPassword::write(db, QStringLiteral("Pw9")));
  }
  const QString workfile = document::workingCopyPath(locked);
  auto giveUp = [] {
    whenModal<Frmmm>(watchers, [](Frmmm* prompt) {
      QCOMPARE(prompt->windowTitle(), QStringLiteral("要求输入密码"));
      QTest::mouseClick(prompt->cmdqx, Qt::LeftButton);
    });
  };

  // A fresh working copy goes with the cancelled prompt; the project file stays.
  giveUp();
  QCOMPARE(opengcfile(*main, locked).status, OpenedProject::Status::Refused);
  QVERIFY(!SlotTable(state()).anyOpen());
  QVERIFY(!QFile::exists(workfile));
  QVERIFY(document::isProjectFile(locked));
  QTRY_COMPARE(main->mdiArea->subWindowList().size(), 0);

  // A copy left by a killed run holds unsaved work: giving up the prompt leaves it.
  QVERIFY(QFile::copy(locked, workfile));
  document::recordOrigin(workfile, locked);
  test::openKeyed(workfile).execute(QStringLiteral("UPDATE xmb SET mc='未保存的工作' WHERE id=2"));
  giveUp();
  QCOMPARE(opengcfile(*main, locked).status, OpenedProject::Status::Refused);
  QVERIFY(QFile::exists(workfile));
  QCOMPARE(nodeName(workfile, 2), QStringLiteral("未保存的工作"));

  // With the right password the same copy opens, work and all.
  whenModal<Frmmm>(watchers, [](Frmmm* prompt) {
    typeText(prompt->Text1, QStringLiteral("Pw9"));
    QTest::keyClick(prompt->Text1, Qt::Key_Return);
  });
  const OpenedProject opened = opengcfile(*main, locked);
  QCOMPARE(opened.status, OpenedProject::Status::Opened);
  QVERIFY(findNode(window(opened.slot)->Tree1_7, QStringLiteral("未保存的工作")));
  answerMessage(watchers, QMessageBox::Yes, nullptr);
  QVERIFY(window(opened.slot)->unload());
  QCOMPARE(nodeName(locked, 2), QStringLiteral("未保存的工作"));
  QVERIFY(!QFile::exists(workfile));
}

void DocumentWindowTest::commandLineOpensAProject() {
  const QString path = test::makeProject(home->file(QStringLiteral("工程/命令行工程.qzgl")));
  main->handleCommandLine(classifyCommandLine(QLatin1Char('"') + path + QLatin1Char('"')));
  QCOMPARE(state().dqgc, std::optional<int>(0));
  QCOMPARE(state().slot(0).gcfile, path);
  QCOMPARE(window(0)->windowTitle(), path);
  QCOMPARE(treeTexts(window(0)->Tree1_7).size(), 3);
  closeAll();
}

void DocumentWindowTest::unitsAreDeletedFromThePopup() {
  const QString path = test::makeProject(home->file(QStringLiteral("我的工程文件/删除工程.qzgl")));
  const OpenedProject opened = opengcfile(*main, path);
  QCOMPARE(opened.status, OpenedProject::Status::Opened);
  Fortb* w = window(opened.slot);
  const DocSlot& doc = state().slot(opened.slot);
  QStringList messages;
  auto deleteNode = [&](const QString& node, QList<QMessageBox::StandardButton> buttons) {
    messages.clear();
    w->Tree1_7->setCurrentItem(findNode(w->Tree1_7, node));
    answerInTurn(buttons, &messages);
    main->dispatch(QStringLiteral("miFdeldb"));
  };

  deleteNode(QStringLiteral("某高速公路"), {QMessageBox::Yes, QMessageBox::Ok});
  QCOMPARE(messages, (QStringList{"重要提示！删除当前[某高速公路]数据将不能恢复！", "不能在上层节点中删除本项目！"}));
  deleteNode(QStringLiteral("第二合同段"), {QMessageBox::No});
  QCOMPARE(treeTexts(w->Tree1_7).size(), 3);

  w->Tree1_7->setCurrentItem(findNode(w->Tree1_7, QStringLiteral("第二合同段")));
  main->dispatch(QStringLiteral("miFopendb"));
  QCOMPARE(doc.dqsy, 3);
  {
    // Another program writes to the file: the deletion fails, says so and changes nothing.
    store::Database other = test::openKeyed(doc.workfile);
    other.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    deleteNode(QStringLiteral("第二合同段"), {QMessageBox::Yes, QMessageBox::Ok});
    other.executeScript(QStringLiteral("ROLLBACK"));
  }
  QCOMPARE(messages.size(), 2);
  QVERIFY2(messages.at(1).startsWith(QStringLiteral("删除合同段失败：")), qPrintable(messages.at(1)));
  QCOMPARE(treeTexts(w->Tree1_7).size(), 3);
  deleteNode(QStringLiteral("第二合同段"), {QMessageBox::Yes});
  QCOMPARE(treeTexts(w->Tree1_7), (QStringList{"某高速公路", " 第一合同段"}));
  // The tree's last node is opened in its place.
  QCOMPARE(w->Tree1_7->currentItem()->text(0), QStringLiteral("第一合同段"));
  QCOMPARE(doc.dqsy, 2);
  QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy=3")).toInt(), 0);

  deleteNode(QStringLiteral("第一合同段"), {QMessageBox::Ok});
  QCOMPARE(messages, QStringList{"对不起！本节点不可删除！"});
  QCOMPARE(treeTexts(w->Tree1_7).size(), 2);
  closeAll();

  // A unit whose row has gone from the file meanwhile: said so, and the tree is read again.
  const OpenedProject again = opengcfile(*main, test::makeProject(home->file(QStringLiteral("我的工程文件/删除工程2.qzgl"))));
  QCOMPARE(again.status, OpenedProject::Status::Opened);
  w = window(again.slot);
  QCOMPARE(treeTexts(w->Tree1_7).size(), 3);
  state().slot(again.slot).gcdb.execute(QStringLiteral("DELETE FROM xmb WHERE mc='第二合同段'"));
  deleteNode(QStringLiteral("第二合同段"), {QMessageBox::Yes, QMessageBox::Ok});
  QCOMPARE(messages.size(), 2);
  QCOMPARE(messages.at(1), QStringLiteral("当前[第二合同段]已不在工程文件中，项目树已重新读取！"));
  QCOMPARE(treeTexts(w->Tree1_7), (QStringList{"某高速公路", " 第一合同段"}));
  closeAll();
}

void DocumentWindowTest::unitsAreCopiedFromThePopup() {
  const QString path = test::makeProject(home->file(QStringLiteral("我的工程文件/复制工程.qzgl")));
  const OpenedProject opened = opengcfile(*main, path);
  QCOMPARE(opened.status, OpenedProject::Status::Opened);
  Fortb* w = window(opened.slot);
  const DocSlot& doc = state().slot(opened.slot);
  const auto rows = [&doc](int unit) { return doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy=?"), {unit}).toInt(); };

  // The construction project is no unit: refused.
  QStringList messages;
  w->Tree1_7->setCurrentItem(findNode(w->Tree1_7, QStringLiteral("某高速公路")));
  answerInTurn({QMessageBox::Ok}, &messages);
  main->dispatch(QStringLiteral("miFpasedb"));
  QCOMPARE(messages, QStringList{"请选择要复制的合同段！"});
  QCOMPARE(treeTexts(w->Tree1_7).size(), 3);

  // The second unit copied: the copy shows at the end of the tree and is the unit in use.
  w->Tree1_7->setCurrentItem(findNode(w->Tree1_7, QStringLiteral("第二合同段")));
  main->dispatch(QStringLiteral("miFpasedb"));
  QCOMPARE(treeTexts(w->Tree1_7), (QStringList{"某高速公路", " 第一合同段", " 第二合同段", " 第二合同段(复制)"}));
  QCOMPARE(w->Tree1_7->currentItem()->text(0), QStringLiteral("第二合同段(复制)"));
  QVERIFY(doc.dqsy > 3);
  QCOMPARE(rows(doc.dqsy), rows(3));
  QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hzb WHERE sy=?"), {doc.dqsy}).toInt(),
           doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hzb WHERE sy=3")).toInt());
  QCOMPARE(w->mstj(1)->sheet().grid().displayText(2, 4), QStringLiteral("第二合同段"));
  closeAll();
}

void DocumentWindowTest::workOfAKilledRunIsRecovered() {
  // A project outside 我的工程文件, opened and changed by a run that is then killed.
  const QString path = test::makeProject(home->file(QStringLiteral("工程/甲/崩溃工程.qzgl")));
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QLatin1String(kCrashTask), path);
  env.insert(QStringLiteral("OSTREL_CHILD_HOME"), home->path());
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {});
  QVERIFY(child.waitForFinished(60000));
  QCOMPARE(child.exitStatus(), QProcess::CrashExit);
  const QString workfile = document::workingCopyPath(path);
  QVERIFY(QFile::exists(workfile));
  QCOMPARE(nodeName(path, 2), QStringLiteral("第一合同段"));

  // The next start without a command line offers the copy and puts it back where it came from.
  QStringList offered, targets;
  QList<Qt::CheckState> checks;
  QString title;
  whenModal<Frmhf>(watchers, [&](Frmhf* dialog) {
    title = dialog->windowTitle();
    for (int i = 0; i < dialog->ListV1->topLevelItemCount(); ++i) {
      offered << dialog->ListV1->topLevelItem(i)->text(0);
      checks << dialog->ListV1->topLevelItem(i)->checkState(0);
      targets << dialog->ListV1->topLevelItem(i)->text(3);
    }
    QTest::mouseClick(offered == QStringList{"崩溃工程"} ? dialog->cmdqd0 : dialog->cmdqd1, Qt::LeftButton);
  });
  main->loadProjectManager(false);
  QCOMPARE(title, QStringLiteral("恢复上次文件"));
  QCOMPARE(offered, QStringList{"崩溃工程"});
  QCOMPARE(checks, QList<Qt::CheckState>{Qt::Checked});
  QCOMPARE(targets, QStringList{path});
  QCOMPARE(nodeName(path, 2), QStringLiteral("崩溃前的修改"));
  QVERIFY(!QFile::exists(workfile));

  // Nothing is left to offer.
  QVERIFY(document::findLeftoverCopies().isEmpty());
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsSet(kCrashTask)) return crashChild();
  DocumentWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "documentwindow_test.moc"
