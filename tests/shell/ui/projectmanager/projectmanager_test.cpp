// The project manager as a user meets it: new projects made through the wizard and found open with
// their unit project, a further unit project of the open document, the folder and recent tabs, and
// the recent list after a restart.

#include "sheet/grids/sheetgrid.h"
#include "sheet/ui/estimatesheetview.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "base/keys.h"
#include "document/files/saving.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/projectmanager/projectmanager.h"
#include "shell/ui/projectmanager/projectnamedialogs.h"
#include "shell/ui/projectmanager/recoverydialog.h"
#include "store/database.h"
#include "support/keyboard.h"
#include "support/modal.h"
#include "support/testhome.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace ostrel;
using test::whenModal;

namespace {

// Drives the main window and its project manager with real clicks and typing, then checks the
// documents through AppState, their databases and the files on disk. One home and one main window
// serve the whole run, so later tests build on the projects that earlier ones made and on which
// document is current. Modal windows block the call that opens them, so a test first registers a
// whenModal handler and then dispatches the command. Handlers mostly collect values in local
// variables, and the comparisons follow once the window has closed.
AppState& state() { return AppState::instance(); }

// Types text over the text of a box, one character at a time, as an input method delivers Chinese.
void type(QLineEdit* w, const QString& text) {
  // Selecting everything first makes the first typed character replace the old text, so a preset
  // name does not stay in front of the new one.
  w->setFocus();
  w->selectAll();
  test::typeText(w, text);
}

// Clicks a radio button on its indicator (its label may be narrower than the button).
void clickOption(QRadioButton* option) { QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(6, option->height() / 2)); }

void clickItem(QTreeWidget* list, const QString& text) {
  // Without the recursive flag this searches top-level items only, by the text of the first
  // column.
  const QList<QTreeWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  QVERIFY2(!found.isEmpty(), qPrintable(text));
  // visualItemRect() is relative to the viewport, so the item has to be scrolled into view before
  // its centre can be clicked.
  list->scrollToItem(found.first());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found.first()).center());
}

QStringList visibleTabs(const QTabWidget* tabs) {
  QStringList out;
  for (int i = 0; i < tabs->count(); ++i) {
    // A hidden tab still counts in count(), so each one is tested for visibility.
    if (tabs->isTabVisible(i)) out << tabs->tabText(i).trimmed();
  }
  return out;
}

QStringList column(const QTreeWidget* list, int col) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(col);
  return out;
}

}  // namespace

// Qt Test runs the slots in the order declared here, not in the order of the definitions below.
// aFurtherUnitStartsFromItsProjectsTemplate, for example, runs after the recovery test. Moving a
// declaration changes which documents the later tests find open.
class FrmxdTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void newBudgetProjectOpensWithItsUnit();
  void newTenderProjectOpensWithItsUnit();
  void furtherUnitOfTheOpenDocument();
  void namesAreCheckedBeforeAnythingIsMade();
  void openTabsAndTheRecentListAfterARestart();
  void fileCommandsThroughTheirDialogs();
  void recoveryOfALeftoverWorkingCopy();
  void aFurtherUnitStartsFromItsProjectsTemplate();
  void aDamagedSettingsDatabaseIsReported();
  void cleanupTestCase();

 private:
  // Runs miFnew and fills the wizard: the pricing mode, the project and unit names; check runs on
  // the window before OK is pressed.
  void createThroughWizard(int mode, const QString& project, const QString& unit, const std::function<void(Frmxd*)>& check = {});
  // Looked up on each call because two tests install a new manager; a pointer kept from
  // initTestCase() would go stale. The cast gives null for another kind of manager, which
  // initTestCase() checks.
  Frmxd* manager() const { return dynamic_cast<Frmxd*>(main->projectManager()); }

  // Declared before main and so destroyed after it: the window never outlives the files it works
  // on.
  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<MDIForm1> main;
};

void FrmxdTest::initTestCase() {
  home = std::make_unique<test::TestHome>();
  main = std::make_unique<MDIForm1>(loadBranding());
  QVERIFY(manager());
  // Loading the manager is what opens the settings database, as the next check shows; its lists
  // and default choices are then filled.
  main->loadProjectManager(true);
  QVERIFY(state().setdb.isOpen());
  QCOMPARE(manager()->Combo2->currentText(), home->path() + QStringLiteral("/我的工程文件/"));
  QCOMPARE(manager()->ListV1_1->currentItem()->text(0), QStringLiteral("公路工程预算定额2007"));
  QVERIFY(manager()->Optsz[2]->isChecked());
}

void FrmxdTest::cleanupTestCase() {
  for (int s = kSlotCount - 1; s >= 0; --s) {
    // An empty gcfile marks a free slot, which is skipped.
    if (!state().slot(s).gcfile.isEmpty()) {
      // The slot is made the current document before its window is unloaded.
      state().dqgc = s;
      // Closed without the close question (its own test is the document window's).
      if (Fortb* w = main->gcform(s)) {
        w->closeQuery = [] { return true; };
        w->unload();
      }
    }
  }
  // The manager is unloaded while its main window still exists.
  main->projectManager()->unload();
  main.reset();
}

void FrmxdTest::createThroughWizard(int mode, const QString& project, const QString& unit, const std::function<void(Frmxd*)>& check) {
  QString caption;
  QStringList tabs;
  // Capturing by reference works here because dispatch() returns only after the wizard has closed,
  // so the locals are still alive when the handler runs.
  whenModal<Frmxd>(this, [&](Frmxd* w) {
    caption = w->windowTitle();
    tabs = visibleTabs(w->SSTab1);
    // The mode and the library come before the names, and check runs last, so it sees the
    // templates that follow from these choices and may still change them.
    clickOption(w->Optsz[size_t(mode)]);
    clickItem(w->ListV1_1, QStringLiteral("公路工程预算定额2007"));
    type(w->Text1_0, project);
    type(w->Text1_1, unit);
    if (check) check(w);
    QTest::mouseClick(w->Cmdsd0, Qt::LeftButton);
    if (w->isVisible()) w->Cmdsd1->click();  // OK did nothing: the test has failed, leave the window
  });
  main->dispatch(QStringLiteral("miFnew"));
  // Compared out here, because a failing check inside the handler would leave only the handler,
  // with the wizard still open.
  QCOMPARE(caption, QStringLiteral("新建建设项目"));
  QCOMPARE(tabs, QStringList{QStringLiteral("新建")});
  QVERIFY(!manager()->isVisible());
}

void FrmxdTest::newBudgetProjectOpensWithItsUnit() {
  QStringList boxes;
  // Mode 2 is the index of the radio button, and it comes back below as the document's zblx.
  createThroughWizard(2, QStringLiteral("沿江高速"), QStringLiteral("第一合同段"),
                      [&](Frmxd* w) { boxes = QStringList{w->Combo1_4->currentText(), w->Combo1_1->currentText()}; });
  // The template follows the library's "07".
  QCOMPARE(boxes, (QStringList{QStringLiteral("公路工程概预算2007"), QStringLiteral("公路工程概预算项目表(2007)")}));
  const QString path = home->path() + QStringLiteral("/我的工程文件/沿江高速.qzgl");
  QVERIFY(state().dqgc.has_value());
  DocSlot& doc = state().slot(*state().dqgc);
  QCOMPARE(doc.gcfile, path);
  QCOMPARE(main->gcform(*state().dqgc)->windowTitle(), path);
  QVERIFY(doc.gcdb.isOpen());
  // The new unit has id 2 in xmb, and the other tables refer to it by that number: sy in tjb and
  // fl, and fy, as text, in zjb.
  QCOMPARE(doc.dqsy, 2);
  QCOMPARE(doc.zblx, std::optional<int>(2));
  QCOMPARE(doc.dekmc, QStringLiteral("公路工程预算定额2007"));
  QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT mc FROM xmb WHERE id=2")).toString(), QStringLiteral("第一合同段"));
  QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy=2 AND lb='分部'")).toInt(), 4);
  QVERIFY(doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM zjb WHERE fy='2'")).toInt() > 10);
  QVERIFY(doc.gcdb.scalar(QStringLiteral("SELECT djsg FROM fl WHERE sy=2 AND Code=1")).toDouble() > 0);
  QVERIFY2(!QFile::exists(path), "until its first save the project lives in its working copy");
  QVERIFY(QFile::exists(doc.workfile));
  // The project is in the recent list although its file does not exist yet. The test of the recent
  // list relies on that for the tender project, which is never saved.
  QCOMPARE(state().setdb.scalar(QStringLiteral("SELECT count(*) FROM filelist WHERE path=?"), {path}).toInt(), 1);
}

void FrmxdTest::newTenderProjectOpensWithItsUnit() {
  QStringList boxes;
  createThroughWizard(0, QStringLiteral("滨海大道"), QStringLiteral("A1标"),
                      [&](Frmxd* w) { boxes = QStringList{w->Combo1_4->currentText(), w->Combo1_1->currentText()}; });
  // With the same library, mode 0 leads to another template and another item table than mode 2
  // did.
  QCOMPARE(boxes, (QStringList{QStringLiteral("公路工程量清单2016营改增"), QStringLiteral("公路工程标准施工招标文件工程量清单(2009)")}));
  DocSlot& doc = state().slot(*state().dqgc);
  QCOMPARE(doc.gcfile, home->path() + QStringLiteral("/我的工程文件/滨海大道.qzgl"));
  QCOMPARE(doc.dqsy, 2);
  QCOMPARE(doc.zblx, std::optional<int>(0));
  QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT mc FROM tjb WHERE sy=2 AND syid=2")).toString(), QStringLiteral("第100章 总则"));
  // The rates come with the template. QCOMPARE allows for tiny rounding differences between
  // doubles, so the decimal values can be written plainly.
  QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT lr FROM fl WHERE sy=2 AND Code=1")).toDouble(), 7.42);
  QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT sj FROM fl WHERE sy=2 AND Code=1")).toDouble(), 11.0);
  // One window for each project made so far. Later tests compare with this 2 to show that they
  // opened no further document.
  QCOMPARE(main->mdiArea->subWindowList().size(), 2);
}

void FrmxdTest::furtherUnitOfTheOpenDocument() {
  // The tender project from the test before must still be current.
  const int slot = *state().dqgc;
  DocSlot& doc = state().slot(slot);
  QString caption, project;
  bool projectFixed = false;
  QList<bool> enabled;
  bool tenderChosen = false;
  whenModal<Frmxd>(this, [&](Frmxd* w) {
    caption = w->windowTitle();
    project = w->Text1_0->text();
    projectFixed = !w->Text1_0->isEnabled();
    // Reads the state of all mode buttons. The project was made with mode 0, so only the first may
    // stay enabled for its further units.
    for (QRadioButton* o : w->Optsz) enabled << o->isEnabled();
    tenderChosen = w->Optsz[0]->isChecked();
    type(w->Text1_1, QStringLiteral("A2标"));
    QTest::mouseClick(w->Cmdsd0, Qt::LeftButton);
    if (w->isVisible()) w->Cmdsd1->click();
  });
  main->dispatch(QStringLiteral("miFnewdb"));
  QCOMPARE(caption, QStringLiteral("新建单位工程或合同段"));
  QCOMPARE(project, QStringLiteral("滨海大道"));
  QVERIFY(projectFixed);
  QCOMPARE(enabled, (QList<bool>{true, false, false, false, false, false}));
  QVERIFY(tenderChosen);
  // The document stays in its slot and only the current unit moves on, from 2 to 3.
  QCOMPARE(*state().dqgc, slot);
  QCOMPARE(doc.dqsy, 3);
  // Joins three columns into one value, so one query checks the name, id1 = 1 and bh = 3 of the
  // new row.
  QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT mc || '|' || id1 || '|' || bh FROM xmb WHERE id=3")).toString(), QStringLiteral("A2标|1|3"));
  QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT lr FROM fl WHERE sy=3 AND Code=1")).toDouble(), 7.42);
  QCOMPARE(main->mdiArea->subWindowList().size(), 2);  // no other document was opened
  // The document window shows the new unit: in its project tree and in its estimate sheet.
  Fortb* window = main->gcform(slot);
  QTreeWidgetItem* node = window->Tree1_7->currentItem();
  QVERIFY(node);
  QCOMPARE(Fortb::nodeId(node), qint64(3));
  QCOMPARE(node->text(0), QStringLiteral("A2标"));
  const sheet::SheetGrid& estimate = window->mstj(1)->sheet();
  // Makes sure there are data rows at all; with an empty sheet the loop below would pass without
  // checking anything.
  QVERIFY(estimate.grid().rows() > sheet::kFirstDataRow);
  for (int r = sheet::kFirstDataRow; r < estimate.grid().rows(); ++r) {
    // Traces each sheet row back to its record in tjb, so a row left over from unit 2 would show
    // up with sy 2.
    QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT sy FROM tjb WHERE id=?"), {estimate.rowId(r)}).toInt(), 3);
  }
}

void FrmxdTest::aFurtherUnitStartsFromItsProjectsTemplate() {
  const QString vat = QStringLiteral("公路工程概预算2019增值税");
  // The template is changed through the check callback, after the library has set its default;
  // otherwise that choice would overwrite it.
  createThroughWizard(2, QStringLiteral("江北快速路"), QStringLiteral("一标"), [&](Frmxd* w) { w->Combo1_4->setCurrentText(vat); });
  const int slot = *state().dqgc;
  DocSlot& doc = state().slot(slot);
  QStringList boxes;
  whenModal<Frmxd>(this, [&](Frmxd* w) {
    // Read before anything is typed, so these are the wizard's own presets. The third must be the
    // template chosen for the project, not the 2007 default.
    boxes = QStringList{w->Combo1_0->currentText(), w->ListV1_1->currentItem()->text(0), w->Combo1_4->currentText(), w->Combo1_1->currentText()};
    type(w->Text1_1, QStringLiteral("二标"));
    QTest::mouseClick(w->Cmdsd0, Qt::LeftButton);
    if (w->isVisible()) w->Cmdsd1->click();
  });
  main->dispatch(QStringLiteral("miFnewdb"));
  QCOMPARE(boxes, (QStringList{QStringLiteral("路线工程"), QStringLiteral("公路工程预算定额2007"), vat,
                               QStringLiteral("公路工程概预算项目表(2007)")}));
  // The new unit is priced as the first one: the value-added tax of the 2019 rules.
  QCOMPARE(doc.dqsy, 3);
  QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT sj FROM fl WHERE sy=2 AND Code=1")).toDouble(), 9.0);
  QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT sj FROM fl WHERE sy=3 AND Code=1")).toDouble(), 9.0);
  // Closes this extra project again without the question, which frees its slot.
  if (Fortb* w = main->gcform(slot)) {
    w->closeQuery = [] { return true; };
    w->unload();
  }
}

void FrmxdTest::namesAreCheckedBeforeAnythingIsMade() {
  QStringList messages;
  whenModal<Frmxd>(this, [&](Frmxd* w) {
    // The handlers nest in the order of events. OK with no name brings the first box; its handler
    // accepts it, prepares for the second, types a bad name and presses OK again. The second
    // handler then leaves the wizard through Cmdsd1.
    whenModal<QMessageBox>(this, [&](QMessageBox* box) {
      messages << box->text();
      // The box is accepted before the wizard is used again, since a modal box holds back input to
      // the window beneath it.
      box->accept();
      whenModal<QMessageBox>(this, [&](QMessageBox* second) {
        messages << second->text();
        second->accept();
        QTest::mouseClick(w->Cmdsd1, Qt::LeftButton);
      });
      type(w->Text1_0, QStringLiteral("甲/乙"));
      type(w->Text1_1, QStringLiteral("一标"));
      QTest::mouseClick(w->Cmdsd0, Qt::LeftButton);
    });
    QTest::mouseClick(w->Cmdsd0, Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("miFnew"));
  QCOMPARE(messages, (QStringList{QStringLiteral("请输入建设项目名称!"), QStringLiteral("对不起！名称中不能含有\\ / : * ? \" < > |等字符，也不能含有“..”！")}));
  // Used as a path, 甲/乙 would have meant a folder named 甲, so its absence shows that nothing was
  // made.
  QVERIFY(!QFileInfo::exists(home->path() + QStringLiteral("/我的工程文件/甲")));
  QCOMPARE(main->mdiArea->subWindowList().size(), 2);
}

void FrmxdTest::openTabsAndTheRecentListAfterARestart() {
  // Save the budget project; the tender project stays unsaved.
  int budget = -1;
  // Finds the slot by file name rather than assuming a number, and the check after the loop
  // catches a miss.
  for (int s = 0; s < kSlotCount; ++s) {
    if (state().slot(s).gcfile.endsWith(QStringLiteral("沿江高速.qzgl"))) budget = s;
  }
  QVERIFY(budget >= 0);
  // Saving creates the file at the project's path. From here on the two projects differ: one
  // exists on disk, the other only in its working copy.
  QVERIFY(document::save(state(), budget, 2).ok);

  // A restart of the project manager: it writes its settings and reads them back.
  main->projectManager()->unload();
  // Unloading closes the settings database, so what the new manager shows must have been read back
  // from disk.
  QVERIFY(!state().setdb.isOpen());
  auto* again = new Frmxd(main.get());
  main->setProjectManager(again);
  again->load(true);
  // The newest comes first: the tender project was made after the budget one. It stays listed
  // without a file, and its second column says so.
  QCOMPARE(column(again->ListV1_2, 0), (QStringList{QStringLiteral("滨海大道"), QStringLiteral("沿江高速")}));
  QCOMPARE(again->ListV1_2->topLevelItem(0)->text(1), QStringLiteral("文件不存在"));
  QCOMPARE(again->ListV1_2->topLevelItem(1)->text(3), home->path() + QStringLiteral("/我的工程文件/沿江高速.qzgl"));
  // The menu leaves out entries whose file is missing, so file1 is the budget project although it
  // is second in the list.
  QAction* first = main->tool(QStringLiteral("file1"));
  QVERIFY(first->isVisible());
  QCOMPARE(first->data().toString(), home->path() + QStringLiteral("/我的工程文件/沿江高速.qzgl"));
  QVERIFY2(!main->tool(QStringLiteral("file2"))->isVisible(), "the unsaved project cannot be opened from the menu");

  // 打开: the folder and recent tabs; choosing the open budget project makes it current again.
  state().dqgc = 1 - budget;
  QString caption;
  QStringList tabs, listed;
  int current = -1;
  whenModal<Frmxd>(this, [&](Frmxd* w) {
    caption = w->windowTitle();
    tabs = visibleTabs(w->SSTab1);
    current = w->SSTab1->currentIndex();
    // The folder list shows files on disk, so the unsaved tender project is not in it.
    listed = column(w->ListV1_0, 0);
    if (w->ListV1_0->topLevelItemCount() > 0) {
      clickItem(w->ListV1_0, QStringLiteral("沿江高速"));
      // The double click alone should choose the project and close the window; the button press
      // after it is only a way out if that fails.
      QTest::mouseDClick(w->ListV1_0->viewport(), Qt::LeftButton, Qt::NoModifier,
                         w->ListV1_0->visualItemRect(w->ListV1_0->topLevelItem(0)).center());
    }
    if (w->isVisible()) w->Cmdsd1->click();
  });
  main->dispatch(QStringLiteral("miFopen"));
  QCOMPARE(caption, QStringLiteral("打开建设项目"));
  QCOMPARE(tabs, (QStringList{QStringLiteral("现存"), QStringLiteral("最新")}));
  QCOMPARE(current, 1);
  QCOMPARE(listed, QStringList{QStringLiteral("沿江高速")});
  QCOMPARE(state().dqgc, std::optional<int>(budget));
  QCOMPARE(main->mdiArea->subWindowList().size(), 2);

  // A project saved under another name joins the list and the File menu at once.
  const QString copy = home->path() + QStringLiteral("/我的工程文件/沿江高速二期.qzgl");
  QVERIFY(QFile::copy(home->path() + QStringLiteral("/我的工程文件/沿江高速.qzgl"), copy));
  // Puts the copy at the top of the list, which moves the budget project from file1 to file2.
  again->recordRecent(copy);
  QCOMPARE(main->tool(QStringLiteral("file1"))->data().toString(), copy);
  QCOMPARE(main->tool(QStringLiteral("file2"))->data().toString(), home->path() + QStringLiteral("/我的工程文件/沿江高速.qzgl"));
  QCOMPARE(again->ListV1_2->topLevelItem(0)->text(0), QStringLiteral("沿江高速二期"));
  // The next test compares the whole folder list, so the extra file must not stay behind.
  QFile::remove(copy);
}

void FrmxdTest::fileCommandsThroughTheirDialogs() {
  QStringList messages, afterCopy, afterDelete;
  whenModal<Frmxd>(this, [&](Frmxd* w) {
    // A folder name that holds a separator is refused with the reason.
    whenModal<Frmnewgc>(this, [&](Frmnewgc* d) {
      // Registered inside the folder dialog's handler, because the refusal appears while that
      // dialog is still open.
      whenModal<QMessageBox>(this, [&](QMessageBox* box) {
        messages << box->text();
        box->accept();
      });
      type(d->Text1, QStringLiteral("标段/一"));
      QTest::mouseClick(d->cmdex1, Qt::LeftButton);
    });
    QTest::mouseClick(w->Command1_0, Qt::LeftButton);

    // 复制 with a number and a name, then 删除 of the copy.
    whenModal<Frmcopy>(this, [&](Frmcopy* d) {
      // The number and the name together make the new file name: A and 副本 give [A]副本.
      type(d->Text1_0, QStringLiteral("A"));
      type(d->Text1_1, QStringLiteral("副本"));
      QTest::mouseClick(d->cmdex1, Qt::LeftButton);
    });
    clickItem(w->ListV1_0, QStringLiteral("沿江高速"));
    QTest::mouseClick(w->Command1_4, Qt::LeftButton);
    // The click on copy returns only after its dialog has closed, so the list already shows the
    // result.
    afterCopy = column(w->ListV1_0, 0);
    whenModal<QMessageBox>(this, [&](QMessageBox* box) {
      messages << box->text();
      QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    clickItem(w->ListV1_0, QStringLiteral("[A]副本"));
    QTest::mouseClick(w->Command1_1, Qt::LeftButton);
    afterDelete = column(w->ListV1_0, 0);
    QTest::mouseClick(w->Cmdsd1, Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("miFopen"));
  // The doubled bracket in the second text is right: the message puts its own brackets around the
  // name [A]副本.
  QCOMPARE(messages, (QStringList{QStringLiteral("对不起！名称中不能含有\\ / : * ? \" < > |等字符，也不能含有“..”！"),
                                  QStringLiteral("是否删除当前[[A]副本]工程文件？")}));
  QVERIFY(!QFileInfo::exists(home->path() + QStringLiteral("/我的工程文件/标段")));
  QCOMPARE(afterCopy, (QStringList{QStringLiteral("[A]副本"), QStringLiteral("沿江高速")}));
  QCOMPARE(afterDelete, QStringList{QStringLiteral("沿江高速")});
  QVERIFY(!QFileInfo::exists(home->path() + QStringLiteral("/我的工程文件/[A]副本.qzgl")));
  // Deleting takes the file out of the project folder but leaves it in 备份文件 under the same name.
  QVERIFY(QFileInfo::exists(home->path() + QStringLiteral("/备份文件/[A]副本.qzgl")));
}

void FrmxdTest::recoveryOfALeftoverWorkingCopy() {
  // The prefix ~$ marks a working copy. Without it the name is 遗留工程, which is what the dialog
  // lists and what the recovered file is called.
  const QString copy = home->file(QStringLiteral("~$遗留工程.qzgl"));
  // A copy of a template serves as the leftover, so the dialog finds a real project file.
  QVERIFY(QFile::copy(home->file(QStringLiteral("模板文件/公路工程概预算2007.qzgl")), copy));
  QStringList listed;
  whenModal<Frmhf>(this, [&](Frmhf* d) {
    listed = column(d->ListV1, 0);
    QTest::mouseClick(d->cmdqd0, Qt::LeftButton);
  });
  Frmhf dialog(main.get());
  QCOMPARE(dialog.run(), 1);
  // Two documents are still open with working copies of their own, and neither may be offered for
  // recovery.
  QCOMPARE(listed, QStringList{QStringLiteral("遗留工程")});
  QVERIFY(!QFile::exists(copy));
  QVERIFY(QFile::exists(home->file(QStringLiteral("我的工程文件/遗留工程.qzgl"))));
  QCOMPARE(dialog.run(), 0);  // nothing left: the dialog does not show
}

void FrmxdTest::aDamagedSettingsDatabaseIsReported() {
  // Closes the manager's own connection before the test changes the database file. This test is
  // declared last because the dropped tables are not restored.
  main->projectManager()->unload();
  {
    // The inner block ends this connection before the new manager opens the same file.
    auto setdb = store::Database::open(home->file(QStringLiteral("glzj.sys")), QString(), store::OpenMode::ReadWrite);
    setdb.executeScript(QStringLiteral("DROP TABLE demc; DROP TABLE filelist; DROP TABLE filegl;"));
  }
  QStringList messages;
  whenModal<QMessageBox>(this, [&](QMessageBox* box) {
    messages << box->text();
    box->accept();
    // Each handler sets up the next one, so the boxes are recorded in the order they appear.
    whenModal<QMessageBox>(this, [&](QMessageBox* second) {
      messages << second->text();
      second->accept();
      whenModal<QMessageBox>(this, [&](QMessageBox* third) {
        messages << third->text();
        third->accept();
      });
    });
  });
  auto* again = new Frmxd(main.get());
  main->setProjectManager(again);
  again->load(true);
  // Waits with a time limit, as the boxes need not all have come by the time load() returns.
  QTRY_COMPARE(messages.size(), 3);
  QVERIFY2(messages.at(0).startsWith(QStringLiteral("设置数据库 glzj.sys 不能打开：")), qPrintable(messages.at(0)));
  QVERIFY2(messages.at(1).startsWith(QStringLiteral("最新工程列表不能读取：")), qPrintable(messages.at(1)));
  QVERIFY2(messages.at(2).startsWith(QStringLiteral("计价模板不能读取：")), qPrintable(messages.at(2)));
  QVERIFY(!again->Cmdsd0->isEnabled());
  // The damage does not stop the manager from loading: the database stays open and the library
  // list is filled, while the template choices are empty and OK is disabled.
  QVERIFY(state().setdb.isOpen());
  QCOMPARE(again->Combo1_0->count(), 0);
  QCOMPARE(again->ListV1_1->currentItem()->text(0), QStringLiteral("公路工程预算定额2007"));
}

QTEST_MAIN(FrmxdTest)
#include "projectmanager_test.moc"
