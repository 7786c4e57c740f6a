#pragma once
// The document window: one open project document in its slot, an MDI child of the main window.
// This is its frame; the document's trees, grids, tabs and commands are added to it by the parts
// that build them.

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QMdiSubWindow;

namespace ostrel {

namespace report {
class ReportTab;
}

class MDIForm1;

namespace sheet {
class EstimateSheetView;
class LibraryPane;
class TypingController;
class LowerPane;
class SheetEditing;
}

class Fortb : public QWidget {
  Q_OBJECT

 public:
  explicit Fortb(MDIForm1* main);

  // The slot of the document as text ("0" to "3"), set when the window is loaded into the slot.
  QString Tag;
  int slot() const { return Tag.toInt(); }

  // The window's load into its slot (Tag set): a window loaded into slot 0 switches the document
  // tools on.
  void load();

  // Opens the working copy path as the document of this window's slot: 1 opened, 0 refused or the
  // password prompt given up (the window has then reported a refusal, closed and freed its slot; a
  // working copy this program made is deleted, a crash copy kept for recovery).
  int openfile(const QString& path);

  // Opens a quota library (.gde path) as the document's library; a file that is no library is
  // refused with the system's message and the document keeps its library.
  void opendek(const QString& path);

  // The estimate sheets (made by the load): mstj(1) the estimate, mstj(10) the self-procured
  // material sheet; null for any other index.
  sheet::EstimateSheetView* mstj(int index) const;
  // Fortb.settjb: the columns of both sheets from the layouts of bg and their rows from tjb; the
  // estimate sheet becomes the current sheet.
  void settjb();
  // Compute.insrow on one of the document's grids with a kind code (1 合计, 2 分部, 3 清单/分项,
  // 5 子目, 6 a material): grids 1 and 10 are the sheets. Answers the new grid row, 0 when nothing
  // was inserted.
  int insrow(int code, int grid);
  // miEzc: a main-material row in the current sheet.
  void insertMainMaterial();

  // The library pane of the lower detail pane (made by the load).
  sheet::LibraryPane* libraryPane() const { return libraryPane_; }
  // The editing loop of the sheets (edits, undo, deletion, current row) and the lower detail pane
  // that follows the current row (made by the load).
  sheet::SheetEditing* editing() const { return editing_; }
  sheet::LowerPane* lowerPane() const { return lowerPane_; }

  // Frees the slot of the current document dqgc (the caller has made this window's slot current).
  void closegc();

  // Closes the window as the user would: closeQuery may refuse. Answers true when it closed.
  bool unload();

  // The MDI frame around the window (null before the window is placed in the client area).
  QMdiSubWindow* frame() const;

  // The report tab (report tree and viewer) of the document; made when the document opens.
  report::ReportTab* reportTab() const { return reportTab_; }
  // Shows the reports in place of the estimate sheet, or the sheet again.
  void showReports(bool on);

  // Abilities the document gains as its parts are built; an empty one is not there yet.
  // May the document close? (the save question); empty = yes.
  std::function<bool()> closeQuery;
  // The ids of the estimate grid's rows in grid order while the estimate tab is shown; empty
  // otherwise. The row-order job stores their order.
  std::function<std::optional<QList<qint64>>()> estimateRowIds;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The right-click menu of a sheet: the main window's edit menu with its insert tools fitted to
  // the current row.
  void showEditMenu(sheet::EstimateSheetView& sheet, const QPoint& globalPos);

  MDIForm1* main_;
  report::ReportTab* reportTab_ = nullptr;
  bool failed_ = false;  // the open failed: close without asking
  sheet::EstimateSheetView* mstj1_ = nullptr;
  sheet::EstimateSheetView* mstj10_ = nullptr;
  sheet::LibraryPane* libraryPane_ = nullptr;
  QHash<const sheet::EstimateSheetView*, sheet::TypingController*> typings_;  // typing into each sheet
  QWidget* sheetArea_ = nullptr;  // the sheets above the lower pane
  sheet::LowerPane* lowerPane_ = nullptr;
  sheet::SheetEditing* editing_ = nullptr;
};

}  // namespace ostrel
