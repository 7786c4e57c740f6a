#pragma once
// A fee page of the document window: 其他项目 (grid 11, one other-fee table at a time, chosen by the
// tools butjsf, butcsf, butqtxmf and butgrf) or 工程总价表 (grid 13, the fee summary). The grid shows
// the unit's rows of its table; every edit is checked against its column and stored as a command of
// the document's write path (calc/operation.h), which computes all fee tables of the unit again and
// the estimate's totals that read them; the page shows the stored table again after every
// computation of the document (calc/figurechange.h), or, hidden meanwhile, once it shows or its grid
// is read. The rate cell's
// button opens the rate dialog (Frmfl) with the row's class-rate list; the base cell's button the
// system-variable picker (Frmgcbl).

#include "shell/appstate.h"
#include "grid/gridmodel.h"

#include <QWidget>

#include <functional>

class QAction;
class QToolBar;

namespace ostrel {

class GridView;

namespace calc {

class FeeTablePage : public QWidget {
  Q_OBJECT

 public:
  // summary: the 工程总价表 page (grid 13); otherwise the 其他项目 page (grid 11).
  FeeTablePage(int slot, bool summary, QWidget* parent = nullptr);

  int gridNumber() const { return summary_ ? 13 : 11; }
  // What the grid shows: the unit and, on the 其他项目 page, the table.
  QString shown() const;
  // The fee-table kind shown: 1..4 on the 其他项目 page, kFeeSummaryKind on the summary page.
  int kind() const;
  // The grid, showing the stored table.
  GridModel& grid();
  GridView* view() const { return view_; }
  QToolBar* tools() const { return tools_; }  // null on the summary page

  // The tools' captions and visibility from the document (after it opened).
  void applySettings();
  // Shows the unit's table as stored.
  void load();
  // Computes every fee table of the unit (loadqtfy), then shows the table; cycle reports and
  // failures reach the user as messages.
  void recompute();
  // Chooses the other-fee table shown (fylx 1..4), computed and shown.
  void showKind(int fylx);

  // Inserts an empty row before the current row (on the last row the user may choose to append
  // after it) / deletes the current row after asking; the table is then computed again. Their
  // store operations are given by the document window.
  void insertRow();
  void deleteRow();
  // A variable chosen in the system-variable picker opened from the main window: its name goes into
  // the base cell of the current row (the one cell of a row that takes a name), and the tables are
  // computed again.
  void takeVariable(const QString& name);
  std::function<int(DocSlot& doc, const QString& table, int sy, int current, bool append)> insertStore;
  // Deletes and answers the refusal text (empty when deleted).
  std::function<QString(DocSlot& doc, const QString& table, int sy, int row)> deleteStore;

  // The grid as shown stored for the unit and every fee table computed again (what an edit does).
  void storeAndCompute();

  // Replaces the unit's table by a grid opened from a fee-sheet file, then computes (true when stored).
  bool applySheet(const GridModel& sheet);

 private:
  DocSlot& doc() const;
  void showEvent(QShowEvent* event) override;
  void dress();
  void becameActive();
  bool validate(int row, int col, QString& text);
  void cellEdited(int row, int col, const QString& oldText);
  void cellButton(int row, int col);
  // Runs write as a command of the document; a failure is told as failure + the reason (false).
  bool command(const std::function<void(DocSlot&)>& write, const QString& failure);
  // Tries write first: when it would part the fee summary from the estimate it is told, nothing is
  // stored and the table is shown as stored (true); a failure of the trial is told the same way.
  bool refused(const std::function<void(DocSlot&)>& write, const QString& failure);

  int slot_;
  bool summary_;
  GridModel grid_;
  bool stale_ = false;  // the figures were computed while the page did not show
  GridView* view_ = nullptr;
  QToolBar* tools_ = nullptr;
  QList<QAction*> kindTools_;  // butjsf, butcsf, butqtxmf, butgrf
};

}  // namespace calc
}  // namespace ostrel
