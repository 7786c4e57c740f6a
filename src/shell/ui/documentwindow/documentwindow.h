#pragma once
// The document window: one open project document in its slot, an MDI child of the main window.
// Its frame: the project tree along the left edge with its toggle button, the main tab strip of
// eight pages and, below it, the lower detail pane of ten pages with its collapse button. The
// estimate sheets stand on pages 1 and 7, the fee-rate page on page 2 and the report tab on page
// 6; the panes of the pages are put in with setPageContent and setLowerPageContent and follow the
// document through the signals below. A page without its pane shows an empty placeholder.

#include "calc/figurechange.h"
#include "document/projecttree.h"
#include "sheet/quantities/quantity.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QMdiSubWindow;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel {

namespace store {
class Database;
}

namespace calc {
class FeeRatePage;
class FeeTablePage;
class ResourcePage;
}

namespace report {
class ReportTab;
class RichPageEditor;
}

namespace sheet {
class EstimateSheetView;
class TreesReadAhead;
class FeeProgramEditing;
class InfoPage;
class LibraryPane;
class TypingController;
class LowerPane;
class SheetEditing;
}

class LowerSplit;
class MDIForm1;

class Fortb : public QWidget {
  Q_OBJECT

 public:
  // Main tab pages (SSTab1(0)).
  enum MainPage { kInfoPage = 0, kEstimatePage = 1, kRatePage = 2, kOtherFeePage = 3, kResourcePage = 4,
                  kSummaryPage = 5, kReportPage = 6, kSelfMaterialPage = 7 };
  static constexpr int kMainPageCount = 8;
  static constexpr int kLowerPageCount = 10;

  explicit Fortb(MDIForm1* main);

  // The slot of the document as text ("0" to "3"), set when the window is loaded into the slot.
  QString Tag;
  int slot() const { return Tag.toInt(); }

  // The window's load into its slot (Tag set): the estimate sheets are made; a window loaded into
  // slot 0 switches the document tools on.
  void load();

  // Opens the working copy path as the document of this window's slot: 1 opened and shown, 0
  // refused or the password prompt given up (the window has then reported a refusal, closed and
  // freed its slot; a working copy this program made is deleted, a crash copy kept for recovery).
  int openfile(const QString& path);
  // The same with the working copy already open (PreparedCopy::db), taken over instead of opened again.
  int openfile(const QString& path, const store::Database& opened);

  // Opens a quota library (.gde path) as the document's library; a file that is no library is
  // refused with the system's message and the document keeps its library.
  void opendek(const QString& path);

  // The estimate sheets (made by the load): mstj(1) the estimate, mstj(10) the self-procured
  // material sheet; null for any other index.
  sheet::EstimateSheetView* mstj(int index) const;
  // Fortb.settjb: the columns of both sheets from the layouts of bg and their rows from tjb; the
  // estimate sheet becomes the current sheet. The trees read ahead are taken where they serve.
  void settjb(sheet::TreesReadAhead* ahead = nullptr);
  // sheet::insrow on one of the document's grids with a kind code (1 合计, 2 分部, 3 清单/分项,
  // 5 子目, 6 a material): grids 1 and 10 are the sheets. Answers the new grid row, 0 when nothing
  // was inserted.
  int insrow(int code, int grid);
  // miEzc: a main-material row in the current sheet.
  void insertMainMaterial();
  // One sheet of the unit in use recalculated whole (1 the estimate, 10 the self-procured
  // materials) with every figure computed from it, the grids refreshed, the progress and the total
  // in the status bar.
  void recalculateUnit(int sheet);
  // 造价计算: every figure of the unit in use computed again, the summary first.
  void recalculateAll();
  // The summary page brought up to date and listed; rebuild: the summary is listed anew first.
  void showResourcePage(bool rebuild = false);

  // A command of the document on the write path (calc/operation.h): write runs in an operation of
  // the document, which is committed with the figures of the unit in use (every unit with
  // everyUnit, the summary too with withSummary) brought up to date, the progress shown and 取消
  // offered for a long computation; a cancel or a failure rolls the whole command back and is told
  // (a failure as `failure` + the reason, 造价计算失败 by default). The views follow the commit's
  // announcement. Answers whether the command was committed.
  bool runCommand(const std::function<void(DocSlot&)>& write, const QString& failure = {}, bool withSummary = false,
                  bool everyUnit = false);

  // The library pane on the first page of the lower detail pane (made by the load).
  sheet::LibraryPane* libraryPane() const { return libraryPane_; }
  // The editing loop of the sheets (edits, undo, deletion, current row) and the contents of the
  // lower detail pane that follow the current row (made by the load).
  sheet::SheetEditing* editing() const { return editing_; }
  // The file boxes' lists from the program folder (fee, price and vehicle-tax files) and their
  // texts from the project; after downloads brought new price files.
  void fillFileBoxes();
  sheet::LowerPane* lowerPane() const { return lowerPane_; }
  // The fee program of the sheet in use, edited in the lower pane's fee-program tab (grid 6).
  sheet::FeeProgramEditing* feeProgram() const { return feeProgram_; }

  // The fee-rate page (page 2: rate parameters, rate table, season notes), made by the load. It
  // loads when the document opens and when another unit is opened; on its tab click when rates
  // changed elsewhere.
  calc::FeeRatePage* ratePage() const { return ratePage_; }
  // The fee pages: grid 11 (其他项目, page 3) and grid 13 (工程总价表, page 5); null for another grid.
  calc::FeeTablePage* feePage(int grid) const;

  // The project-information grid (page 0) showing the page chosen in Tree1(0), made by the load.
  sheet::InfoPage* infoPage() const { return infoPage_; }
  report::RichPageEditor* richPage() const { return richPage_; }
  QLineEdit* basisLine() const { return Text4; }

  // The labour-material-machine summary page (page 4, 工料机分析), made by the load. It is rebuilt
  // whenever it is shown and lists the category chosen in Tree1(5).
  calc::ResourcePage* resourcePage() const { return resourcePage_; }

  // The report tab (report tree and viewer) of the document on page 6; made when the document opens.
  report::ReportTab* reportTab() const { return reportTab_; }
  // Shows the report page (on; the row links are rebuilt first) or the estimate page (off).
  void showReports(bool on);
  // The estimate row of a reverse look-up line shown in its sheet, with its content lines on the
  // line of the resource code.
  void showSubItem(qint64 id, const QString& code);
  // The row of a review result made current in the sheet that holds it.
  void showReviewedRow(qint64 id);

  // Frees the slot of the current document dqgc (the caller has made this window's slot current).
  void closegc();

  // Closes the window as the user would: closeQuery may refuse. Answers true when it closed.
  bool unload();

  // The MDI frame around the window (null before the window is placed in the client area).
  QMdiSubWindow* frame() const;

  // --- Project tree -----------------------------------------------------------------------------
  // Rebuilds the project tree from the document and makes its first unit the unit in use.
  void regl();
  // Opens the unit project of the selected node: the document switches to it (library, category,
  // fee set-up, both sheets), the tree's toggle button is pressed, the report page reloads its
  // report, and unitOpened is signalled. A construction project node opens nothing.
  void opendb();
  // 删除合同段: deletes the unit project of the selected node after asking, then opens the tree's
  // last node. Refused for a tree of two nodes or fewer and for a node with children.
  void deleteSelectedUnit();
  // 复制合同段: copies the unit project of the selected node with all its rows into a new unit of
  // the same construction project, then opens the copy. A node that is no unit is refused.
  void copySelectedUnit();
  // The node id of a tree item (xmb.id).
  static qint64 nodeId(const QTreeWidgetItem* item);

  // --- Saving -----------------------------------------------------------------------------------
  // Fortb.save with mode 1 (message on success) or 2 (silent): an untitled project is first given a
  // name. Failures are reported. Answers true when the project file was written.
  bool save(int mode);
  // A command that needs the project under its own name: an untitled project is given one and saved
  // silently first. False when the user gave no name or the save failed (reported).
  bool saveNamed();
  // Saves the document under a new path (the save-as command after the path was chosen).
  bool saveAs(const QString& path);

  // --- Prices and the fee side from outside (documentwindowfiles.cpp) ------------------------------------
  // Each operation reports its refusals and failures to the user and refreshes what it changed.
  // Fortb.drscjg: a price file applied to the unit in use (alternatives chosen in one dialog).
  void drscjg(const QString& path);
  // A weighted or merged price file made for this project: named in the price-file box, applied.
  void applyWeightedPrices(const QString& path);
  // Fortb.drgcjg: the market prices another project changed, for the summary rows listed.
  void drgcjg(const QString& path);
  // Fortb.yyflwj (the source unit asked for when the file holds several), Fortb.saveflwj.
  void yyflwj(const QString& path);
  void saveflwj(const QString& path);
  // Fortb.yyzjwj, yybbwj, yyhzwj: fee programs, report tree, fee summary of another project.
  void yyzjwj(const QString& path);
  void yybbwj(const QString& path);
  void yyhzwj(const QString& path);
  // Fortb.openmbfile: 更换工程模板 (the template's password asked when it has one); every unit is
  // then recalculated.
  void openmbfile(const QString& path);
  // --- Sheet commands (documentwindowsheet.cpp) ----------------------------------------------------------
  // 定额计价 (MDIForm1.zhjjfs): after the user agrees, the bill-priced project becomes quota-priced
  // with the conversion template of its library, a backup of it kept under 备份文件 first; the
  // window is laid out for the new pricing mode and every unit recalculated. A library without a
  // conversion template ends silently.
  void convertToQuotaPricing();
  // 排序: chapter codes and (after the user agrees, sheet 1) chapter rows for the sheet in use
  // (MDIForm1.sczj), or the generated chapter rows removed again (misort2); the sheets are
  // rebuilt and the sheet recalculated.
  void generateChapterRows();
  void removeChapterRows();

  // 引用文件 of the main window: by the page and grid in use, the report tree (report page), the fee
  // rates (rate page), the fee programs (grid 6), the prices (grid 12) or the fee summary (grid 13)
  // of a project chosen in the file dialog.
  void referenceCommand();
  // The buttons 引用价格 (Command1(8)) and 引用取费文件 (Command1(10)): a project file asked for, then
  // drgcjg / yyhzwj.
  void referencePrices();
  void referenceFeeSummary();

  // The file boxes (0 子目取费文件 .qzzj, 1 价格文件 .qzjg, 2 工程取费文件 .qzjf, 3 养路费车船税标准),
  // the boxes 单价小数位 (Combo1(3)) and 辅材系数 (Combo1(5)); made by the load.
  QComboBox* ImageCombo1[4] = {};
  QComboBox* Combo1_3 = nullptr;
  QComboBox* Combo1_5 = nullptr;

  // --- Panes ------------------------------------------------------------------------------------
  QTreeWidget* Tree1_7 = nullptr;    // project tree
  QTreeWidget* Tree1_0 = nullptr;    // project-information outline (page 0)
  QTreeWidget* Tree1_5 = nullptr;    // material categories (page 4)
  QTabWidget* SSTab1_0 = nullptr;    // main tab strip
  QTabWidget* SSTab1_1 = nullptr;    // lower detail pane
  QSplitter* Labre0 = nullptr;       // between the main tab strip and the lower pane
  QToolButton* Command2 = nullptr;   // collapses / opens the lower pane
  QToolButton* Command3 = nullptr;   // hides / shows the project tree

  // The content area of a main page (page 1 holds the estimate sheet mstj(1), page 6 the report
  // tab, page 7 the self-procured material sheet mstj(10)); an empty placeholder until a pane is
  // put in.
  QWidget* mainPage(int page) const;
  // Puts content into a main page (or lower page) in place of its placeholder; the page takes it.
  void setPageContent(int page, QWidget* content);
  void setLowerPageContent(int page, QWidget* content);

  // The main window's tools as they are for a main page of this document (its pricing mode's
  // tools, the row tools of a sheet or fee table); run when a page is chosen and when the document
  // becomes the current one.
  void applyPageTools(int page);
  // Command3: a shown project tree is hidden, a hidden one shown; the button's arrow and tip say
  // which way it goes.
  void toggleProjectTree();
  // Command2: an open lower pane collapses to its tab bar; a collapsed one opens to the height kept
  // for its sheet, else half the height.
  void toggleLowerPane();
  bool lowerPaneCollapsed() const { return lowerCollapsed_; }

  // Hooks of the window, set when it is made (closeQuery) and loaded (estimateRowIds); an empty one
  // is passed over.
  // May the document close? The close question (Yes/No/Cancel) by default.
  std::function<bool()> closeQuery;
  // The ids of the estimate grid's rows in grid order while the estimate page is shown; empty
  // otherwise. Saving, unit switching and the row-order job store their order.
  std::function<std::optional<QList<qint64>>()> estimateRowIds;

  // The figures of the unit in use (or of every unit) brought up to date before anything shows,
  // prints, exports or saves them (calc/uptodate.h): the summary's rows too withSummary. The sheets
  // and fee pages show what changed; a failure is reported (false). Every unit's recalculation
  // shows its progress with 取消; cancelled, nothing is written (false, and *cancelled set when
  // given, the caller then telling the user; otherwise told here).
  bool bringUpToDate(bool withSummary = false, bool everyUnit = false, bool* cancelled = nullptr);

 signals:
  // The document has opened into the slot (settings, tree and set-up applied), just before the
  // window shows: the panes load from the document (sheets, fee grids, report list).
  void documentOpened();
  // Another unit project is in use (dqsy; the sheets are rebuilt already): the other panes reload
  // for it; off the report page the lower pane refreshes for the current row.
  void unitOpened();
  // A main tab page was chosen by the user (after dqgrid, dqbg and the tools were set for it).
  void mainTabChanged(int page);
  // A lower tab page was chosen.
  void lowerTabChanged(int page);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showProjectTreeToggle();
  void buildPanes();
  void buildFileBoxes();
  void imageComboChosen(int index);
  void coefficientChosen();
  void afterFeeSide();
  // The right-click menu of a sheet: the main window's edit menu with its insert tools fitted to
  // the current row.
  void showEditMenu(sheet::EstimateSheetView& sheet, const QPoint& globalPos);
  QWidget* buildLowerPane();
  void wireLibraryPane();
  void showTree(const document::ProjectTree& tree);
  void showOutline(QTreeWidget* tree, const QString& table, int selectRow);
  void applyTabSettings();
  void treeItemChanged(QTreeWidgetItem* item, int column);
  void mainTabClicked(int page);
  bool deleteMaterialCalculation(const QString& code);
  void showReportPage();
  // The lower pane, the status bar's total and a report on show show what a committed computation
  // of the document changed (calc/figurechange.h); the sheets and the pages follow it themselves.
  void showChange(const calc::FigureChange& change);
  // The watch of a recalculation of every unit (the work's progress dialog, unit by unit) or of
  // the unit in use.
  std::function<bool(qint64 elapsedMs, int done, int total)> unitsWatch(bool everyUnit);
  // The sheets, fee pages and total shown again from the project (after work was rolled back).
  void showStoredFigures();
  // The same after a command or a reading was rolled back or cancelled, a failure to read passed over.
  void showKeptFigures();
  void setTool(const char* tool, std::optional<bool> shown, std::optional<bool> enabled);
  // The lower pane shown for a sheet (1 or 10) at the height kept for it, or hidden (0).
  void setLowerPaneShown(int sheet);
  // False when the user cancelled the recalculation of every unit (told then): nothing is saved.
  bool storePending();
  // The basis of compilation (编制依据) of Text4 stored when it changed.
  void storeBasis();
  // True when the project has a name of its own afterwards.
  bool nameUntitled();
  bool queryUnload();

  MDIForm1* main_;
  report::ReportTab* reportTab_ = nullptr;
  calc::FeeRatePage* ratePage_ = nullptr;
  calc::FeeTablePage* otherFeePage_ = nullptr;
  calc::FeeTablePage* feeSummaryPage_ = nullptr;
  calc::ResourcePage* resourcePage_ = nullptr;
  sheet::InfoPage* infoPage_ = nullptr;
  report::RichPageEditor* richPage_ = nullptr;  // the rich-text pages 封面, 填表说明, 总说明
  QStackedWidget* infoStack_ = nullptr;          // infoPage_ or richPage_
  QLineEdit* Text4 = nullptr;                    // 编制依据
  sheet::EstimateSheetView* mstj1_ = nullptr;
  sheet::EstimateSheetView* mstj10_ = nullptr;
  sheet::LibraryPane* libraryPane_ = nullptr;
  QHash<const sheet::EstimateSheetView*, sheet::TypingController*> typings_;  // typing into each sheet
  sheet::LowerPane* lowerPane_ = nullptr;
  sheet::SheetEditing* editing_ = nullptr;
  sheet::FeeProgramEditing* feeProgram_ = nullptr;
  bool failed_ = false;     // the open failed: close without asking
  bool shown_ = false;      // the document is open and its window was shown
  // The project file's changes counted when it was last saved; the same count at closing means
  // nothing changed since, and the window closes without asking.
  std::optional<qint64> savedChanges_;
  qint64 changeCount() const;
  bool filling_ = false;    // the project tree is being filled (no label edits)
  bool lowerCollapsed_ = false;
  // The report on show is to be shown again once the command that changed figures has returned;
  // the report page shown meanwhile takes the place of that.
  bool reportStale_ = false;
  bool showingReport_ = false;  // the report page is being shown (what it computes is in it)
  QWidget* lowerArea_ = nullptr;  // the lower tab strip with its collapse button
  LowerSplit* lowerSplit_ = nullptr;
  QList<QWidget*> mainPages_;
  QList<QWidget*> lowerPages_;
  // What the report page's numbering of the rows left, so that showing the page again after no
  // change numbers nothing.
  std::optional<sheet::RowLinks> rowLinks_;
};

}  // namespace ostrel
