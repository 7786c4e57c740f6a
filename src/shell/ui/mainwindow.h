#pragma once
// The main window: menus, tool bars and status bar of named tools, one dispatcher keyed by tool
// name, the four document slots as MDI children, the row-order and clean-up timers, and the
// orderly shutdown.

#include "base/ui/mainwindowaccess.h"
#include "shell/branding.h"
#include "shell/commandline.h"
#include "shell/roworder.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;

namespace ostrel {

namespace store {
class Database;
}

class HelpBrowser;
class Forgy;
class Fortb;
class LibraryWindow;
class ProjectManager;
class Updater;

class MDIForm1 : public QMainWindow, public MainWindowAccess {
  Q_OBJECT

 public:
  // The main-window load. splash (may be null) is the splash window used as the about box.
  explicit MDIForm1(const Branding& branding, Forgy* splash = nullptr);
  ~MDIForm1() override;

  // The main window of the program (null before it is made and after it is gone).
  static MDIForm1* instance();
  // Every instance of the tool on or off (MainWindowAccess); a tool without a command stays off.
  void enableTool(const QString& toolName, bool enabled) override;

  // --- Commands -------------------------------------------------------------------------------
  // Runs the command of a tool: recent projects ("fi…"), help documents ("…gfwj…"), then the
  // handler registered under the exact name. A name without a handler does nothing.
  void dispatch(const QString& toolName);
  // The one way to give a tool its command (see registerCommands in commands.cpp): the tool is
  // enabled from now on, subject to the document tool state of closecd.
  void registerCommand(const QString& toolName, std::function<void()> handler);
  bool hasCommand(const QString& toolName) const;
  // Every instance of a tool in the bands (a tool may stand in a menu and a tool bar).
  QList<QAction*> tools(const QString& toolName) const;
  QAction* tool(const QString& toolName) const;
  // Menus and tool bars by band name (popFile, popEdit, popgl, barTable, …).
  QMenu* menuBand(const QString& bandName) const;
  QToolBar* toolBand(const QString& bandName) const;

  // Switches the document tools: on = a document can take them. Mode 1 also switches the
  // menu-only entries.
  void closecd(int mode, bool on);

  // --- Document slots -------------------------------------------------------------------------
  // Opens a working copy into the first free slot; the result of Fortb::openfile (1 opened, 0
  // failed), or empty when refused.
  std::optional<int> xjck(const QString& path);
  // The same with the working copy already open (PreparedCopy::db), which the window takes over.
  std::optional<int> xjck(const QString& path, const store::Database& opened);
  // Opens a project file (Frmxd.opengcfile): through the project manager when there is one (it
  // keeps the recent list), otherwise straight through opengcfile of openproject.h.
  void openProjectFile(const QString& path);
  // Save-as of the current document: asks for the path, then saves the document there.
  void saveas();
  // The document window of a slot (null when none).
  Fortb* gcform(int slot) const;
  // A document window became current (its activation).
  // The status-bar total of a document's unit in use, as its last calculation left it.
  void showDocumentTotal(int slot);
  void makeCurrent(int slot);
  // The last document has closed: document tools off, clean-up of the working copies.
  void lastDocumentClosed();

  // Window arrangement: one above the other, side by side, cascade, all minimised.
  void arrangess();
  void arrangezy();
  void arrangecd();
  void arrangezc();

  // The about box: the splash window shown modally.
  void about();
  // Help file (kind 0) and the news of the web site (kind 1).
  void openhelp(int kind);
  // 设置为XP菜单: the tool bars' raised (XP) buttons instead of flat ones, with the check mark of
  // mifxp following.
  void setXpLook(bool on);
  bool xpLook() const { return xpLook_; }
  // The update check, upgrade and news of the web site (made on first use); a started upgrade
  // closes the main window.
  Updater* updater();

  // --- Start-up and neighbours ----------------------------------------------------------------
  void loadProjectManager(bool commandLineGiven);
  void handleCommandLine(const CommandLine& commandLine);
  // Imports a quantity-takeoff file (kind 1 .slqd, 2 .slbj, 3 .slys).
  void zhwj(const QString& path, std::optional<int> kind);

  void setProjectManager(ProjectManager* manager);
  ProjectManager* projectManager() const { return projectManager_; }
  void setLibraryWindow(int kind, LibraryWindow* window);
  // MDIForm1.xzdek, before a library window is shown: the library for the library windows (the
  // library box's text, else its first entry, else a file the user picks) is loaded by every
  // registered library window whose tree is empty; a window that shows a library keeps it. The
  // document tools go to the no-document state only while no document is open. Answers whether a
  // library was chosen.
  bool xzdek();
  void setTakeoffImporter(std::function<void(const QString&, std::optional<int>)> importer);

  // Opens a file or web address with the desktop's associated program.
  static void shellOpen(const QString& fileOrUrl);

  // "close" while the program is closing or the last document's auxiliary windows go; else empty.
  QString Tag;

  QMdiArea* mdiArea = nullptr;
  QProgressBar* PrgBar1 = nullptr;
  QComboBox* comdek = nullptr;  // library box
  QLabel* text = nullptr;       // the project total after a recalculation ("工程造价:...元")
  QLabel* text1 = nullptr;      // status text
  QTimer* Timer1 = nullptr;     // row-order job
  QTimer* Timer2 = nullptr;     // clean-up

 signals:
  // The program is to end.
  void ended();

 protected:
  // The unit total of a recalculation ("工程造价:" + total + "元") shown in the status bar (text);
  // every recalculation of a document window reports its total through MainWindowAccess::showTotal.
  void setTotalText(const QString& statusText) override;
  QWidget* mainWidget() override { return this; }
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildBands();
  void buildHelpDocuments();
  QAction* makeTool(const QString& name, const QString& caption, const QString& tooltip);
  void applyToolState(const QString& onlyTool);
  void Timer1_Timer();
  void Timer2_Timer();
  void comdek_Change(const QString& name);
  void subWindowActivated(QMdiSubWindow* window);
  // The 窗口 menu's entries of the open documents, made afresh each time it opens.
  void listDocuments(QMenu& menu);
  QList<QMdiSubWindow*> arrangeableWindows() const;

  Branding branding_;
  Updater* updater_ = nullptr;
  QPointer<Forgy> splash_;
  QPointer<HelpBrowser> helpBrowser_;  // the user manual's window while it is open
  QHash<QString, std::function<void()>> handlers_;
  QMultiHash<QString, QAction*> tools_;
  QHash<QString, QMenu*> menus_;
  QHash<QString, QToolBar*> toolBars_;
  int closecdMode_ = 1;
  bool closecdOn_ = false;
  RowOrderClock rowOrderClock_;
  bool arranging_ = false;
  bool finishing_ = false;
  bool progressWidened_ = false;
  bool xpLook_ = false;
  ProjectManager* projectManager_ = nullptr;
  std::array<LibraryWindow*, 4> libraryWindows_{};
  std::function<void(const QString&, std::optional<int>)> takeoffImporter_;
};

// Hooks every tool whose command exists up to the dispatcher; the one place where commands are
// registered (commands.cpp).
void registerCommands(MDIForm1& window);
// The commands on the rows of the current document's sheet (documentcommands.cpp), registered by
// registerCommands.
void registerDocumentCommands(MDIForm1& window);
// The content commands 定额换算调整 and 多条定额组合 (contentcommands.cpp), registered by registerCommands.
void registerContentCommands(MDIForm1& window);
// The imports into the current document (importcommands.cpp), registered by registerCommands.
void registerImportCommands(MDIForm1& window);
// 导入公路工程文件 with the estimate sheet in use: rows of another project (Frmgcl); false when the
// sheet is not in use, so that the command takes other data.
bool importProjectRows(MDIForm1& window, Fortb& document);
// The commands on the estimate as a whole (sheetcommands.cpp): locate, supplementary entries, the
// pricing-mode conversion, chapter rows, find, columns and symbols; registered by registerCommands.
void registerSheetCommands(MDIForm1& window);
// The price-file commands 管理价格文件, 加权价格文件, 合并价格文件 and the guide-price lookups
// 在线材料询价 and 网上材料询价 (pricecommands.cpp), registered by registerCommands.
void registerPriceCommands(MDIForm1& window);
// The question before a weighted or merged price file changes the prices of a project whose window
// the command was not started from.
QString weightedPricesQuestion(const QString& file, const QString& project);

}  // namespace ostrel
