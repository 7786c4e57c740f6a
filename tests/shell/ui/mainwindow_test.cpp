// The application started as a user starts it (splash, then the main window), its command bars,
// commands run by tool name, four documents in their slots, and a clean exit.

#include "shell/appstate.h"
#include "shell/commandtable.h"
#include "document/files/workingcopy.h"
#include "document/password.h"
#include "base/keys.h"
#include "shell/slottable.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/projectmanager/recoverydialog.h"
#include "shell/ui/splashwindow.h"
#include "document/ui/passwordprompt.h"
#include "shell/ui/helpbrowser.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/openproject.h"
#include "shell/ui/projectmanager/projectmanageraccess.h"
#include "support/modal.h"
#include "support/testhome.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QLockFile>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTextBrowser>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ostrel;

namespace {

using test::whenModal;

// Creates the missing parent folders first, so a path like 帮助文件/x.txt works in an empty home, and
// replaces existing content. A failed QVERIFY here marks the running test as failed but returns
// only from this helper, so the caller carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Returns the process-wide instance, so whatever one test changes in it (slots, current document,
// registered working copies) is still there for the next.
AppState& state() { return AppState::instance(); }

// A project manager that records what the main window asks of it.
struct RecordingProjectManager : ProjectManager {
  // The requests in the order they came, as text with their argument, so one list comparison
  // checks both content and order.
  QStringList calls;
  // The bool is formatted as a number: a call with false is recorded as "load 0".
  void load(bool commandLineGiven) override { calls << QStringLiteral("load %1").arg(commandLineGiven); }
  void opengcfile(const QString& path) override { calls << QStringLiteral("open ") + path; }
  void recordRecent(const QString& path) override { calls << QStringLiteral("recent ") + path; }
  // Reports hidden even after showModal, so the main window cannot learn from this recorder that a
  // manager is on the screen.
  bool isShown() const override { return false; }
  void showModal(QWidget*) override { calls << QStringLiteral("show"); }
  void hideWindow() override { calls << QStringLiteral("hide"); }
  void unload() override { calls << QStringLiteral("unload"); }
};

}  // namespace

// Runs one application session in steps. Qt Test calls the private slots in the order they are
// declared, and later ones use what earlier ones left behind: the main window from
// startsWithSplashThenMainWindow, the documents from fourDocumentsThenRefusal, the free slot 3
// from refusedFiles. Moving a slot, or running one alone, breaks those that rely on it. openUrl is
// a public slot so that the desktop services can call it without Qt Test taking it for a test.
class MainWindowTest : public QObject {
  Q_OBJECT

 public slots:
  // Receives what the program opens with the desktop's programs.
  void openUrl(const QUrl& url) { opened << url; }

 private slots:
  void initTestCase();
  void startsWithSplashThenMainWindow();
  void everyToolIsANamedAction();
  void everyCommandHasItsHandlerUnlessItsWorkIsOpen();
  void menusAndToolBarsCarryTheirCaptions();
  void statusBarAndBranding();
  void helpDocumentsOpenByName();
  void theManualOpensFromTheHelpMenuAndF1();
  void xpLookToggles();
  void aboutBoxIsTheSplash();
  void fourDocumentsThenRefusal();
  void refusedFiles();
  void aRefusedProjectIsNamed();
  void passwordIsAskedUntilRight();
  void aPasswordCheckThatCannotBeMadeIsReported();
  void windowArrangementByName();
  void closingMakesTheLastActiveDocumentCurrent();
  void closingTheLastDocumentCleansUpButKeepsRunning();
  void exitIsCancelledWhenADocumentRefuses();
  void exitClosesEverythingAndLeavesNoStrayFiles();
  void commandLineGoesToItsHandlers();
  void cleanupTestCase();

 private:
  // Returns the path of the working copy, not of a project file; with valid set to false the file
  // opens with the project key but holds no project.
  QString makeProject(const QString& name, bool valid = true);
  // Returns the slot number, -1 when the main window did not open the copy, or -2 when the
  // password could not be written.
  int openDocument(const QString& name, const QString& password = {});

  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<Forgy> splash;
  // Does not own the window. The pointer turns null when the window is destroyed, which is how the
  // exit test sees that it has gone.
  QPointer<MDIForm1> main;
  QList<QUrl> opened;
  // Two working copies present before the start. The program did not make them, so both must
  // outlast its cleanups.
  QString crashCopy, otherInstanceCopy;
  // Held as long as the test object lives, so that otherInstanceCopy counts as in use during the
  // whole run.
  std::shared_ptr<QLockFile> otherInstanceLock;
};

// A working copy: the shipped template project, or a keyed file that is no project file.
QString MainWindowTest::makeProject(const QString& name, bool valid) {
  // The ~$ prefix marks a working copy, which lies directly in the home folder: 工程0 becomes
  // ~$工程0.qzgl.
  const QString path = home->file(QStringLiteral("~$") + name + QStringLiteral(".qzgl"));
  if (valid) {
    // QFile::copy does not overwrite. If the path exists already, the old file stays and is
    // returned, so tests use a new name for each copy they need.
    QFile::copy(home->file(QStringLiteral("模板文件/公路工程概预算2007.qzgl")), path);
    // The copy takes over the template's permissions; without the added write permission a
    // read-only template would give a working copy that cannot be changed.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
  } else {
    // Uses the same key as a real project, so opening the file succeeds and the refusal has to
    // come from its content, a single unrelated table.
    auto db = store::Database::open(path, Keys::current().project, store::OpenMode::Create);
    db.executeScript(QStringLiteral("create table other (x integer);"));
  }
  return path;
}

// Does what the project manager does: makes the working copy, opens it into a slot, records the file.
int MainWindowTest::openDocument(const QString& name, const QString& password) {
  const QString copy = makeProject(name);
  // The password goes into the copy before the main window sees it, so that opening has to ask for
  // it. The block ends first, which closes this connection before the window opens the same file.
  if (!password.isEmpty()) {
    auto db = store::Database::open(copy, Keys::current().project, store::OpenMode::ReadWrite);
    if (!document::ProjectPassword::write(db, password)) return -2;
  }
  // Registers the copy as made by this program. Registered copies are deleted in the cleanup after
  // the last document closes; crashCopy is not registered and stays.
  state().workcopies.add(copy);
  const std::optional<int> result = main->xjck(copy);
  // xjck answers 1 for an opened document, 0 for a file refused as no project, and nothing when it
  // does not get that far. An empty optional also differs from 1, so both failures end here.
  if (result != 1) return -1;
  // After a successful open the current document is the new one, so dqgc has a value and names its
  // slot.
  const int slot = *state().dqgc;
  // Gives the document the path of its project file. That file is not created here; only the
  // working copy exists.
  state().slot(slot).gcfile = home->file(QStringLiteral("我的工程文件/") + name + QStringLiteral(".qzgl"));
  // The close question has its own test (document window); here documents close without it.
  main->gcform(slot)->closeQuery = [] { return true; };
  return slot;
}

// Prepares the home folder before the splash test starts the program, because the later checks
// read these values back: fjg and Tel in the status bar test, the help files in the 帮助文件 menu, the
// .gde file in the library list, and the numbers of 设置.ini as row colours.
void MainWindowTest::initTestCase() {
  home = std::make_unique<test::TestHome>();
  writeFile(home->file(QStringLiteral("GLMainPro.ini")), QStringLiteral("fjg=0\r\nTel=服务电话 020-1234\r\n").toUtf8());
  writeFile(home->file(QStringLiteral("帮助文件/广东省补充规定.txt")), "x");
  writeFile(home->file(QStringLiteral("帮助文件/编制办法 2018 说明.txt")), "x");
  writeFile(home->file(QStringLiteral("定额文件/公路工程预算定额2018.gde")), "x");
  writeFile(home->file(QStringLiteral("设置.ini")), "255\r\n65280\r\n16711680\r\n0\r\n");
  // Working copies that are not this instance's: left by a crashed run, and of another running instance.
  crashCopy = makeProject(QStringLiteral("崩溃前工程"));
  otherInstanceCopy = makeProject(QStringLiteral("他人工程"));
  // The lock makes the copy count as open in another program, so the recovery list must leave it
  // out.
  otherInstanceLock = document::lockWorkingCopy(otherInstanceCopy);
  QVERIFY(otherInstanceLock);
  // From here on links and files the program opens arrive in the opened list instead of starting a
  // browser or viewer on the test machine.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
  QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
  QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
}

void MainWindowTest::cleanupTestCase() {
  // The handlers point at this object, so they are removed before it is destroyed.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  splash.reset();
}

void MainWindowTest::startsWithSplashThenMainWindow() {
  // Without a command line the project manager first offers to recover the working copies left in
  // the program folder (the crash copy, not the copy another program has in use), then shows
  // itself; both are dismissed.
  QStringList dialogs, offered;
  // Set up before start, because a modal dialog runs its own event loop and the code that opened
  // it does not continue until the dialog closes. The handler for the second dialog is set up
  // inside the first for the same reason: it must be waiting before recovery is rejected.
  whenModal<QDialog>(this, [&](QDialog* recovery) {
    dialogs << recovery->objectName();
    // If some other dialog comes first, offered stays empty and the comparison further down fails.
    if (auto* list = qobject_cast<Frmhf*>(recovery)) {
      for (int i = 0; i < list->ListV1->topLevelItemCount(); ++i) offered << list->ListV1->topLevelItem(i)->text(0);
    }
    whenModal<QDialog>(this, [&](QDialog* manager) {
      dialogs << manager->objectName();
      manager->reject();
    });
    recovery->reject();
  });
  splash = std::make_unique<Forgy>(loadBranding());
  splash->start(CommandLine{});
  QVERIFY(splash->isVisible());
  // start shows only the splash; the main window is created later, from the event loop.
  QVERIFY(!splash->mainWindow());
  // The main window comes as soon as the splash is on the screen, not after a fixed wait.
  QVERIFY(QTest::qWaitForWindowExposed(splash.get()));
  // At most three rounds of events are allowed. A main window that waited for a timer of
  // noticeable length would not exist yet, and the next check would fail.
  for (int i = 0; i < 3 && !splash->mainWindow(); ++i) QCoreApplication::processEvents();
  QVERIFY(splash->mainWindow());
  QTRY_VERIFY_WITH_TIMEOUT(splash->mainWindow() && splash->mainWindow()->isVisible(), 5000);
  QVERIFY(!splash->isVisible());
  main = splash->mainWindow();
  QCOMPARE(offered, QStringList{"崩溃前工程"});
  QVERIFY2(QFile::exists(crashCopy), "cancelled recovery leaves the copy");
  QCOMPARE(MDIForm1::instance(), main.data());
  // Repeated until it holds, since the project manager may open only after the main window is
  // visible. The list also proves the order: recovery first, then the manager.
  QTRY_COMPARE(dialogs, (QStringList{"Frmhf", "Frmxd"}));
  QCOMPARE(main->windowTitle(), state().apptitle);
  QCOMPARE(state().setdbname, QStringLiteral("glzj.sys"));
  QVERIFY(!state().idzd.toString().isEmpty());
  QVERIFY(state().xtdb.isReadOnly());
  // The second line of 设置.ini, 65280, comes back at index 1, so the colours are counted from 0 in
  // the order of the lines.
  QCOMPARE(state().rowcolor[1], 65280u);
  QCOMPARE(state().fymc.size(), 8);
  QVERIFY(!state().dqgc.has_value());
}

// Walks the same band tables the main window is built from and looks for an action for each entry,
// leaving out the status bar and the separators.
void MainWindowTest::everyToolIsANamedAction() {
  for (const Band& band : mainBands()) {
    for (const ToolEntry& e : band.tools) {
      if (band.kind == Band::Kind::StatusBar || dispatchRule(e.tool) == DispatchRule::Separator) continue;
      QAction* a = nullptr;
      // One tool name can have several actions, in menus and in tool bars, with different
      // captions, so the name alone does not find the right one. An entry without a tooltip
      // accepts an action with any tooltip.
      for (QAction* candidate : main->tools(e.tool)) {
        if (candidate->text() == e.caption && (e.tooltip.isEmpty() || candidate->toolTip() == e.tooltip)) a = candidate;
      }
      QVERIFY2(a, qPrintable(band.name + QStringLiteral(": ") + e.tool + QStringLiteral(" ") + e.caption));
      QCOMPARE(a->objectName(), e.tool);
      if (!e.tooltip.isEmpty()) QCOMPARE(a->toolTip(), e.tooltip);
    }
  }
  QVERIFY(main->findChild<QAction*>(QStringLiteral("miFopen")));
}

// Every command of the command bars reaches its action, but for those that have none by design.
void MainWindowTest::everyCommandHasItsHandlerUnlessItsWorkIsOpen() {
  // Names that may lack a handler. A tool listed here is not reported, so an entry should go once
  // the tool has an action.
  static const QStringList openWork = {
      // No action by design: the 窗口 entry of the window menu.
      "miWck",
  };
  QStringList missing;
  for (const Band& band : mainBands()) {
    if (band.kind == Band::Kind::StatusBar) continue;
    for (const ToolEntry& e : band.tools) {
      // An entry with a submenu opens that menu instead of running a command, and only tools under
      // the Named rule are looked up by their own name.
      if (!e.submenu.isEmpty() || dispatchRule(e.tool) != DispatchRule::Named) continue;
      // Gathers all the missing names before failing, so one run shows the whole list; a tool
      // found in several bands is listed once.
      if (!main->hasCommand(e.tool) && !openWork.contains(e.tool) && !missing.contains(e.tool)) missing << e.tool;
    }
  }
  QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("commands without a handler: ") + missing.join(QLatin1Char(' '))));
  // Checked by name whether or not a band lists them, so neither the filters nor the exception
  // list above can hide a missing handler.
  for (const char* tool : {"miECut", "miECopy", "miEPaste", "miEmove1", "miEmove2", "miEmove3", "miEmove4", "miEhb", "miEdw", "miEzdj", "miEsetbq", "miEsetbq1", "miEsetbq2", "miEzc",
                           "miEhs", "miEqx", "miEdezh", "middek", "midjgk", "midyhk", "midjgwj", "midjq", "midhb", "midxj", "miExj"})
    QVERIFY2(main->hasCommand(QString::fromLatin1(tool)), tool);
}

void MainWindowTest::menusAndToolBarsCarryTheirCaptions() {
  QStringList titles;
  for (QAction* a : main->menuBar()->actions()) titles << a->text();
  QCOMPARE(titles, (QStringList{"工程(&F)", "编辑(&E)", "数据维护(&X)", "数据接口(&S)", "工具箱(&G)", "窗口(&W)", "帮助(&H)"}));
  QCOMPARE(main->menuBar()->objectName(), QStringLiteral("mnuMain"));

  QMenu* file = main->menuBand(QStringLiteral("popFile"));
  QVERIFY(file);
  QCOMPARE(file->menuAction()->objectName(), QStringLiteral("mnufile"));
  QStringList fileCaptions;
  for (QAction* a : file->actions()) {
    // Separators and hidden entries are skipped, so first and last mean what the user sees at the
    // two ends of the menu.
    if (!a->isSeparator() && a->isVisible()) fileCaptions << a->text();
  }
  QCOMPARE(fileCaptions.first(), QStringLiteral("新建"));
  QCOMPARE(fileCaptions.last(), QStringLiteral("退出系统(&E)"));
  QVERIFY(fileCaptions.contains(QStringLiteral("导入公路工程文件")));

  QCOMPARE(main->menuBand(QStringLiteral("popde"))->menuAction()->text(), QStringLiteral("子目处理"));
  // The submenu's own action carries the tool name miEdw, so looking the tool up by name finds the
  // entry that opens the menu.
  QCOMPARE(main->menuBand(QStringLiteral("popdw"))->menuAction()->objectName(), QStringLiteral("miEdw"));
  QVERIFY(main->menuBand(QStringLiteral("popgl")));

  QToolBar* table = main->toolBand(QStringLiteral("barTable"));
  QToolBar* help = main->toolBand(QStringLiteral("barbz"));
  QVERIFY(table && help);
  QCOMPARE(table->windowTitle(), QStringLiteral("表格"));
  QStringList helpTools;
  for (QAction* a : help->actions()) helpTools << a->objectName();
  QVERIFY(helpTools.contains(QStringLiteral("miWss")));
  QVERIFY(helpTools.contains(QStringLiteral("miHbl")));

  // Commands that need no document work; those that need one wait, disabled, for it.
  for (const char* on : {"miWss", "miWzy", "miWcd", "miWzc", "miFExit", "miHabout", "miHbz", "miHwz", "miFnew", "miFopen"}) {
    for (QAction* a : main->tools(QLatin1String(on))) QVERIFY2(a->isEnabled(), on);
  }
  for (const char* off : {"miFSave", "miEzjs", "miFdcwj"}) {
    for (QAction* a : main->tools(QLatin1String(off))) QVERIFY2(!a->isEnabled(), off);
  }
  // No document yet: the document-only menu entries are hidden.
  for (const char* hidden : {"miEopen", "miEbc", "miEgc", "miEqd", "miEde", "miEbl", "miEycl", "miFdctb"}) {
    for (QAction* a : main->tools(QLatin1String(hidden))) QVERIFY2(!a->isVisible(), hidden);
  }
  // Unlike miFdctb above, this entry stays visible without a document;
  // closingTheLastDocumentCleansUpButKeepsRunning checks the same pair again.
  QVERIFY(main->tool(QStringLiteral("miFdc"))->isVisible());
}

void MainWindowTest::statusBarAndBranding() {
  QVERIFY(main->PrgBar1 && main->PrgBar1->isVisible());
  QCOMPARE(main->comdek->objectName(), QStringLiteral("comdek"));
  QCOMPARE(main->comdek->toolTip(), QStringLiteral("在此更换定额库"));
  QStringList libraries;
  for (int i = 0; i < main->comdek->count(); ++i) libraries << main->comdek->itemText(i);
  // The names appear without the .gde ending. The 2018 library is the file written in
  // initTestCase, the 2007 one comes with the test home.
  QCOMPARE(libraries, (QStringList{"公路工程预算定额2007", "公路工程预算定额2018"}));
  QCOMPARE(main->text1->text(), QStringLiteral("服务电话 020-1234"));
  // fjg=0 hides both price-inquiry tools.
  for (const char* hidden : {"miExj", "midxj"}) {
    // Without this check the loop below would pass on an empty list, even if the tools did not
    // exist at all.
    QVERIFY(!main->tools(QLatin1String(hidden)).isEmpty());
    for (QAction* a : main->tools(QLatin1String(hidden))) QVERIFY2(!a->isVisible(), hidden);
  }
  QVERIFY(main->tool(QStringLiteral("miEwt"))->isVisible());
}

// 设置为XP菜单 switches the tool bars between flat and raised buttons, its check mark following,
// whether it is clicked in the menu or run by name.
void MainWindowTest::xpLookToggles() {
  QAction* xp = main->tool(QStringLiteral("mifxp"));
  QVERIFY(xp && xp->isEnabled() && xp->isCheckable());
  // The look is switched twice, once by each route, so the test ends in the state it found.
  const bool before = main->xpLook();
  const auto raised = [this] {
    const auto buttons = main->toolBand(QStringLiteral("barTable"))->findChildren<QToolButton*>();
    // none_of is true for an empty list, so the bar must have buttons before the answer means
    // anything.
    return !buttons.isEmpty() && std::none_of(buttons.begin(), buttons.end(), [](QToolButton* b) { return b->autoRaise(); });
  };
  xp->trigger();
  QCOMPARE(main->xpLook(), !before);
  QCOMPARE(xp->isChecked(), !before);
  QCOMPARE(raised(), !before);
  main->dispatch(QStringLiteral("mifxp"));
  QCOMPARE(main->xpLook(), before);
  QCOMPARE(xp->isChecked(), before);
}

void MainWindowTest::theManualOpensFromTheHelpMenuAndF1() {
  QAction* help = main->tool(QStringLiteral("miHbz"));
  QVERIFY(help && help->isEnabled());
  bool f1 = false;  // the menu entry carries the key
  // Several actions share the name miHbz, and it is enough that one of them has the shortcut.
  for (const QAction* a : main->tools(QStringLiteral("miHbz"))) f1 = f1 || a->shortcut() == QKeySequence(Qt::Key_F1);
  QVERIFY(f1);
  opened.clear();
  // A shortcut works only in the active window, so the main window is activated before the key is
  // sent.
  main->activateWindow();
  QTest::keyClick(main, Qt::Key_F1);
  auto* browser = main->findChild<HelpBrowser*>(QStringLiteral("HelpBrowser"));
  QVERIFY(browser);
  QTRY_VERIFY(browser->isVisible());
  QVERIFY2(opened.isEmpty(), "the manual is shown by the program itself");
  QCOMPARE(browser->windowTitle(), QStringLiteral("软件使用帮助"));
  QCOMPARE(browser->text()->source().toLocalFile(), home->file(QStringLiteral("程序文件/用户手册.html")));
  const QString text = browser->text()->toPlainText();
  for (const char* chapter : {"新建工程", "套用子目：输入定额与工程量", "定额换算与子目工料机", "设置费率与取费程序",
                              "工料机分析、市场价与价格文件", "其他项目与工程总价表", "报表输出与导出", "保存、备份与恢复"}) {
    QVERIFY2(text.contains(QString::fromUtf8(chapter)), chapter);
  }
  // A contents link jumps within the manual.
  browser->text()->setSource(QUrl(QStringLiteral("#save")));
  QCOMPARE(browser->text()->source().fragment(), QStringLiteral("save"));
  // The menu entry brings the same window back.
  browser->hide();
  main->dispatch(QStringLiteral("miHbz"));
  // Still one browser after the second call: the hidden window is shown again rather than a new
  // one made.
  QCOMPARE(main->findChildren<HelpBrowser*>().size(), 1);
  QVERIFY(browser->isVisible());
  browser->close();
}

void MainWindowTest::helpDocumentsOpenByName() {
  QMenu* docs = main->menuBand(QStringLiteral("filelist"));
  QVERIFY(docs);
  QCOMPARE(main->tool(QStringLiteral("miHdoc1"))->menu(), docs);
  // Sorted by name as the menu is, because the tool name is built from the position: the file at
  // index 1 is run as gfwj1. The test home may bring files of its own, so the index is looked up
  // and not assumed.
  const QStringList files = QDir(home->file(QStringLiteral("帮助文件"))).entryList(QDir::Files, QDir::Name);
  QCOMPARE(docs->actions().size(), files.size());
  const int i = static_cast<int>(files.indexOf(QStringLiteral("编制办法 2018 说明.txt")));
  QVERIFY(i >= 0);
  const QString tool = QStringLiteral("gfwj%1").arg(i);
  QCOMPARE(docs->actions().at(i)->objectName(), tool);
  QCOMPARE(docs->actions().at(i)->text(), QStringLiteral("编制办法 2018 说明.txt"));

  opened.clear();
  main->dispatch(tool);
  QCOMPARE(opened.size(), 1);
  QCOMPARE(opened.first().toLocalFile(), home->file(QStringLiteral("帮助文件/编制办法 2018 说明.txt")));

  // 排序 run by name opens its submenu of the chapter-row commands.
  QMenu* sort = main->menuBand(QStringLiteral("popsort"));
  QVERIFY(sort);
  main->dispatch(QStringLiteral("miEsort"));
  QTRY_VERIFY(sort->isVisible());
  // Closes the popup, which would otherwise take the mouse and keyboard input of the following
  // steps.
  sort->hide();

  opened.clear();
  main->dispatch(QStringLiteral("miHwz"));
  QCOMPARE(opened, QList<QUrl>{QUrl(state().wzurl + QStringLiteral("/"))});

  // Unknown names and separators do nothing.
  opened.clear();
  main->dispatch(QStringLiteral("miNothing"));
  main->dispatch(QStringLiteral("miSep"));
  main->dispatch(QStringLiteral("file1"));
  QVERIFY(opened.isEmpty());
}

void MainWindowTest::aboutBoxIsTheSplash() {
  bool shown = false, pictureHidden = false;
  whenModal<Forgy>(this, [&](Forgy* box) {
    shown = true;
    // Read while the box is open; once it is closed, isVisible would be false for any picture. The
    // click then closes the box, and only after that does dispatch return, so both flags are set
    // when they are checked.
    pictureHidden = !box->Image1->isVisible();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  });
  main->dispatch(QStringLiteral("miHabout"));
  QVERIFY(shown);
  QVERIFY(pictureHidden);
  QVERIFY(!splash->isVisible());
}

void MainWindowTest::fourDocumentsThenRefusal() {
  for (int i = 0; i < 4; ++i) {
    // Slots are filled from 0 upwards, so document i lands in slot i, becomes the current one and
    // has its number as text in Tag.
    QCOMPARE(openDocument(QStringLiteral("工程%1").arg(i)), i);
    QCOMPARE(state().dqgc, std::optional<int>(i));
    QCOMPARE(main->gcform(i)->Tag, QString::number(i));
  }
  QCOMPARE(main->mdiArea->subWindowList().size(), 4);
  // The window loaded into slot 0 switched the document tools on.
  QVERIFY(main->tool(QStringLiteral("miFdctb"))->isVisible());

  QString message;
  whenModal<QMessageBox>(this, [&](QMessageBox* box) {
    message = box->text();
    box->accept();
  });
  // A fifth copy, made directly and not registered, because openDocument would expect it to open.
  // The test therefore removes the file itself.
  const QString fifth = makeProject(QStringLiteral("工程4"));
  QCOMPARE(main->xjck(fifth), std::optional<int>());
  QCOMPARE(message, QStringLiteral("打开过多窗口，请关闭部分窗口！"));
  // The refused open leaves gcs at 3, the index of the last of the four slots.
  QCOMPARE(state().gcs, std::optional<int>(3));
  QFile::remove(fifth);
}

void MainWindowTest::refusedFiles() {
  // Free slot 3 for the failing open.
  state().dqgc = 3;
  QVERIFY(main->gcform(3)->unload());
  QString message;
  whenModal<QMessageBox>(this, [&](QMessageBox* box) {
    message = box->text();
    box->accept();
  });
  // Refused with an empty result, while the bad project below gives 0: here no document window got
  // as far as reading a project.
  QCOMPARE(main->xjck(home->file(QStringLiteral("a.txt"))), std::optional<int>());
  QCOMPARE(message, QStringLiteral("当前文件格式不对,不能打开!"));

  message.clear();
  whenModal<QMessageBox>(this, [&](QMessageBox* box) {
    message = box->text();
    box->accept();
  });
  const QString bad = makeProject(QStringLiteral("坏文件"), false);
  // Registering the copy is what lets the program delete it on refusal, as checked below.
  state().workcopies.add(bad);
  QCOMPARE(main->xjck(bad), std::optional<int>(0));
  QCOMPARE(message, QStringLiteral("工程文件格式不对，请与当地代理商联系！"));
  QVERIFY(!state().slot(3).isTaken());
  QVERIFY2(!QFile::exists(bad), "the refused working copy this program made is deleted");
  // The window of the failed open disappears only when the event loop runs, so the count is polled
  // until the three documents in slots 0 to 2 are left.
  QTRY_COMPARE(main->mdiArea->subWindowList().size(), 3);
}

// A file that is no project (here one without its table of projects and unit projects) is refused
// with the system's message and the file's path under it.
void MainWindowTest::aRefusedProjectIsNamed() {
  QVERIFY(main);
  const QString path = home->file(QStringLiteral("我的工程文件/没有项目表.qzgl"));
  QDir().mkpath(QFileInfo(path).absolutePath());
  QVERIFY(QFile::copy(home->file(QStringLiteral("模板文件/公路工程概预算2007.qzgl")), path));
  QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
  // The database object is a temporary and closes at the end of this statement, before the program
  // opens the same file. Removing one table leaves an otherwise genuine project.
  store::Database::open(path, Keys::current().project, store::OpenMode::ReadWrite).execute(QStringLiteral("DROP TABLE xmb"));
  // Compared with the count afterwards, so the test does not depend on how many documents happen
  // to be open.
  const int windows = int(main->mdiArea->subWindowList().size());
  QString message, file;
  whenModal<QMessageBox>(this, [&](QMessageBox* box) {
    message = box->text();
    file = box->informativeText();
    box->accept();
  });
  QCOMPARE(opengcfile(*main, path).status, OpenedProject::Status::Refused);
  QCOMPARE(message, QStringLiteral("工程文件格式不对，请与当地代理商联系！"));
  QCOMPARE(file, QDir::toNativeSeparators(path));
  QCOMPARE(int(main->mdiArea->subWindowList().size()), windows);
  // The project file lies in 我的工程文件, and its working copy must be gone after the refusal, or the
  // file would look as if it were still open.
  QVERIFY(!QFile::exists(document::workingCopyPath(path)));

  // The same message from the document window names the file too (slot 3 is free since refusedFiles).
  message.clear();
  file.clear();
  whenModal<QMessageBox>(this, [&](QMessageBox* box) {
    message = box->text();
    file = box->informativeText();
    box->accept();
  });
  // A different name from the one in refusedFiles, so that this refusal is about a fresh file.
  const QString bad = makeProject(QStringLiteral("坏文件2"), false);
  state().workcopies.add(bad);
  QCOMPARE(main->xjck(bad), std::optional<int>(0));
  QCOMPARE(message, QStringLiteral("工程文件格式不对，请与当地代理商联系！"));
  QCOMPARE(file, QDir::toNativeSeparators(bad));
  QTRY_COMPARE(int(main->mdiArea->subWindowList().size()), windows);
}

void MainWindowTest::passwordIsAskedUntilRight() {
  QStringList prompts, messages;
  // Notes the title at each try, so the length of prompts tells how often the password was asked.
  auto typeInto = [&](Frmmm* dialog, const char* text) {
    prompts << dialog->windowTitle();
    QCOMPARE(dialog->Text1->echoMode(), QLineEdit::Password);
    QTest::keyClicks(dialog->Text1, QLatin1String(text));
    QTest::keyClick(dialog->Text1, Qt::Key_Return);
  };
  whenModal<Frmmm>(this, [&](Frmmm* prompt) {
    // Has to be waiting before the wrong password is typed: the Return key opens the message box
    // at once, and keyClick does not return until the box is closed.
    whenModal<QMessageBox>(this, [&, prompt](QMessageBox* box) {
      messages << box->text();
      box->accept();
      // The prompt stays open with an empty box for another try.
      QTimer::singleShot(0, prompt, [&, prompt] {
        QVERIFY(prompt->Text1->text().isEmpty());
        typeInto(prompt, "Abc1");
      });
    });
    // Differs from the right password Abc1 only in the case of its first letter, so the comparison
    // must be case-sensitive.
    typeInto(prompt, "abc1");
  });
  QCOMPARE(openDocument(QStringLiteral("密码工程"), QStringLiteral("Abc1")), 3);
  QCOMPARE(prompts, (QStringList{"要求输入密码", "要求输入密码"}));
  QCOMPARE(messages, QStringList{"输入密码无效！"});
  QVERIFY(state().slot(3).gcdb.isOpen());
}

void MainWindowTest::aPasswordCheckThatCannotBeMadeIsReported() {
  QStringList messages;
  bool stillAsking = false;
  whenModal<Frmmm>(this, [&](Frmmm* prompt) {
    whenModal<QMessageBox>(this, [&, prompt](QMessageBox* box) {
      messages << box->text();
      box->accept();
      QTimer::singleShot(0, prompt, [&, prompt] {
        stillAsking = prompt->isVisible();
        prompt->Text1->setText(QStringLiteral("x"));
        QTest::keyClick(prompt->Text1, Qt::Key_Return);
      });
    });
    prompt->Text1->setText(QStringLiteral("x"));
    QTest::keyClick(prompt->Text1, Qt::Key_Return);
  });
  int tries = 0;
  // Calls the prompt directly with a check of its own, so no document is needed. The first try
  // throws, the second returns true. The exception must become a message with its text and leave
  // the prompt open; it must not count as a wrong password or leave ask.
  const bool right = Frmmm::ask(main, [&tries](const QString&) {
    if (++tries == 1) throw store::StoreError(QStringLiteral("文件不能读取"));
    return true;
  });
  QVERIFY(right);
  QVERIFY(stillAsking);
  QCOMPARE(messages, QStringList{QStringLiteral("文件不能读取")});
}

void MainWindowTest::windowArrangementByName() {
  const QRect area = main->mdiArea->viewport()->rect();
  main->dispatch(QStringLiteral("miWss"));
  QList<int> tops;
  for (QMdiSubWindow* w : main->mdiArea->subWindowList()) {
    QCOMPARE(w->x(), 0);
    QCOMPARE(w->width(), area.width());
    tops << w->y();
  }
  // subWindowList is not ordered by position, so the tops are sorted before they are compared;
  // strictly rising values mean that no two windows start at the same height.
  std::sort(tops.begin(), tops.end());
  QCOMPARE(tops.size(), 4);
  QVERIFY(tops[0] < tops[1] && tops[1] < tops[2] && tops[2] < tops[3]);

  main->dispatch(QStringLiteral("miWzy"));
  for (QMdiSubWindow* w : main->mdiArea->subWindowList()) {
    QCOMPARE(w->y(), 0);
    QCOMPARE(w->height(), area.height());
  }

  main->dispatch(QStringLiteral("miWcd"));
  // A set keeps equal values once, so a size of 4 proves that the four windows have different left
  // edges.
  QSet<int> lefts;
  for (QMdiSubWindow* w : main->mdiArea->subWindowList()) lefts << w->x();
  QCOMPARE(lefts.size(), 4);

  main->dispatch(QStringLiteral("miWzc"));
  for (QMdiSubWindow* w : main->mdiArea->subWindowList()) QVERIFY(w->isMinimized());
  // The current document is 0 at this point, so the change to 2 below can only come from the
  // activation.
  QCOMPARE(state().dqgc, std::optional<int>(0));

  // Activating a document window makes it current.
  main->mdiArea->setActiveSubWindow(main->gcform(2)->frame());
  QCOMPARE(state().dqgc, std::optional<int>(2));
  main->dispatch(QStringLiteral("miWcd"));
}

void MainWindowTest::closingMakesTheLastActiveDocumentCurrent() {
  // Activates 1 and then 3, so that closing 3 must lead back to 1, the one used before it, and not
  // to the neighbouring slot 2 or the first slot 0.
  main->mdiArea->setActiveSubWindow(main->gcform(1)->frame());
  main->mdiArea->setActiveSubWindow(main->gcform(3)->frame());
  QCOMPARE(state().dqgc, std::optional<int>(3));
  QVERIFY(main->gcform(3)->unload());
  QCOMPARE(state().dqgc, std::optional<int>(1));
  QVERIFY(!state().slot(3).isTaken());
  // unload frees the slot at once, but the window object is deleted later by the event loop, so
  // this check is repeated until it holds.
  QTRY_VERIFY(!main->gcform(3));
  // The closed document's working copy goes only when no document is left.
  QVERIFY(QFile::exists(home->file(QStringLiteral("~$密码工程.qzgl"))));
}

void MainWindowTest::closingTheLastDocumentCleansUpButKeepsRunning() {
  // Each document is made current before it is unloaded; the cleanup may start only after the last
  // one, slot 0.
  for (int s : {2, 1, 0}) {
    state().dqgc = s;
    QVERIFY(main->gcform(s)->unload());
  }
  QVERIFY(!state().dqgc.has_value());
  // Polled because the files are deleted after the last unload returns.
  QTRY_VERIFY(!QFile::exists(home->file(QStringLiteral("~$工程0.qzgl"))));
  // Includes 工程3, whose document was closed back in refusedFiles; its copy had to wait until no
  // document was left.
  for (int i = 0; i < 4; ++i) QVERIFY(!QFile::exists(home->file(QStringLiteral("~$工程%1.qzgl").arg(i))));
  QVERIFY(!QFile::exists(home->file(QStringLiteral("~$密码工程.qzgl"))));
  QVERIFY(!QFile::exists(home->file(QStringLiteral("~$坏文件.qzgl"))));
  // Both foreign copies survive because the cleanup goes by what was registered, not by every ~$
  // file in the folder.
  QVERIFY(QFile::exists(crashCopy));
  QVERIFY(QFile::exists(otherInstanceCopy));
  QVERIFY(main->isVisible());
  QVERIFY(!main->tool(QStringLiteral("miEopen"))->isVisible());
  QVERIFY(!main->tool(QStringLiteral("miFdctb"))->isVisible());
  QVERIFY(main->tool(QStringLiteral("miFdc"))->isVisible());
}

void MainWindowTest::exitIsCancelledWhenADocumentRefuses() {
  QCOMPARE(openDocument(QStringLiteral("甲")), 0);
  QCOMPARE(openDocument(QStringLiteral("乙")), 1);
  int asked = 0;
  // Replaces the answer openDocument installed, so that the second document refuses to close.
  main->gcform(1)->closeQuery = [&] {
    ++asked;
    return false;
  };
  QSignalSpy ended(main.data(), &MDIForm1::ended);
  main->dispatch(QStringLiteral("miFExit"));
  QCOMPARE(asked, 1);
  QVERIFY(state().slot(1).isTaken());
  // The documents are closed one after the other: slot 0 is closed before slot 1 refuses, and it
  // is not reopened when the exit is cancelled.
  QVERIFY(!state().slot(0).isTaken());
  QVERIFY(main->Tag.isEmpty());
  // Gives a close that was merely postponed time to happen, so that the next two checks really
  // show the exit was given up.
  QTest::qWait(50);
  QVERIFY(main->isVisible());
  QCOMPARE(ended.count(), 0);
  QVERIFY(QFile::exists(home->file(QStringLiteral("~$乙.qzgl"))));
}

void MainWindowTest::exitClosesEverythingAndLeavesNoStrayFiles() {
  // Continues with the document 乙 that the cancelled exit left in slot 1, which now agrees to
  // close.
  main->gcform(1)->closeQuery = [] { return true; };
  QSignalSpy ended(main.data(), &MDIForm1::ended);
  main->dispatch(QStringLiteral("miFExit"));
  QTRY_COMPARE(ended.count(), 1);
  QTRY_VERIFY(!main);  // the main window closed and went
  QVERIFY(!SlotTable(state()).anyOpen());
  // Hidden files are included, so a working copy with the hidden attribute would be counted as
  // well.
  const QStringList left = QDir(home->path()).entryList({QStringLiteral("~$*.qzgl")}, QDir::Files | QDir::Hidden);
  // The list comes sorted by name, which puts 他人工程 before 崩溃前工程. These are the two copies made
  // before the start.
  QCOMPARE(left, (QStringList{QFileInfo(otherInstanceCopy).fileName(), QFileInfo(crashCopy).fileName()}));
}

void MainWindowTest::commandLineGoesToItsHandlers() {
  // A window of its own on the stack, since the earlier test has already closed and destroyed the
  // main one.
  MDIForm1 window(loadBranding());
  RecordingProjectManager manager;
  window.setProjectManager(&manager);
  QStringList imports;
  window.setTakeoffImporter([&](const QString& path, std::optional<int> kind) {
    // A missing kind is written as 0, so the 3 expected below shows that the .slys file was passed
    // on with a kind.
    imports << path + QStringLiteral(" ") + QString::number(kind.value_or(0));
  });

  window.loadProjectManager(false);
  // An empty command line leads to the project manager, recorded as "show".
  window.handleCommandLine(classifyCommandLine(QString()));
  // The quotes are removed and the blanks inside the path kept. The manager is hidden before the
  // project is opened, giving "hide" and then "open".
  window.handleCommandLine(classifyCommandLine(QStringLiteral("\"/p/my projects/路基 一.qzgl\"")));
  window.handleCommandLine(classifyCommandLine(QStringLiteral("/p/slbj.slys")));
  QCOMPARE(manager.calls, (QStringList{"load 0", "show", "hide", "open /p/my projects/路基 一.qzgl"}));
  QCOMPARE(imports, QStringList{"/p/slbj.slys 3"});

  // Without a takeoff import the user is told so and starts from the project manager, not from an
  // empty window.
  window.setTakeoffImporter({});
  manager.calls.clear();
  QString told;
  whenModal<QMessageBox>(this, [&](QMessageBox* box) {
    told = box->text();
    box->accept();
  });
  window.handleCommandLine(classifyCommandLine(QStringLiteral("/p/路基.slqd")));
  QCOMPARE(told, QStringLiteral("算量文件[路基]的导入功能尚未提供，请在工程管理中打开或新建工程。"));
  QCOMPARE(manager.calls, QStringList{"show"});

  // A project whose working copy exists is taken to be open elsewhere: the program ends.
  const QString copy = makeProject(QStringLiteral("已打开"));
  QString message;
  whenModal<QMessageBox>(this, [&](QMessageBox* box) {
    message = box->text();
    box->accept();
  });
  QSignalSpy ended(&window, &MDIForm1::ended);
  manager.calls.clear();
  window.handleCommandLine(classifyCommandLine(QStringLiteral("/p/已打开.qzgl")));
  QCOMPARE(message, QStringLiteral("对不起![已打开]的文件不能直接打开,可能此文件已打开"));
  QCOMPARE(ended.count(), 1);
  // The project must not reach the manager, neither to be opened nor to show the manager instead.
  QVERIFY(manager.calls.isEmpty());
  QVERIFY2(QFile::exists(copy), "the existing working copy stays");
  // The recorder was declared after the window and is destroyed before it, so the window must let
  // go of the pointer first.
  window.setProjectManager(nullptr);
}

// Creates the QApplication that the widgets need and runs the slots in order. The class with
// Q_OBJECT is defined in a source file, which is why the generated moc code is included after it.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
