#pragma once
// The editing loop of a document window's estimate sheets: cell edits committed with their
// consequences and recorded for undo, the current row and cell tracked (current-document state,
// drop-down lists, tool tips, enabled tools, the pending recalculation question) with the lower
// pane following the current row, and the undo and delete commands of the main window run on the
// active grid.

#include "sheet/editing/celledit.h"
#include "sheet/library/lookuptake.h"

#include <QObject>

namespace ostrel {

class GridModel;

namespace sheet {

class EstimateSheetView;
class LowerPane;
class PaneEditing;
class SheetGrid;

class SheetEditing : public QObject {
  Q_OBJECT

 public:
  // sheet1 and sheet10: the document's two sheets; pane: its lower pane (may be null).
  SheetEditing(EstimateSheetView* sheet1, EstimateSheetView* sheet10, LowerPane* pane, QObject* parent = nullptr);

  // The current sheet of the document (the one the tracking last made current), and the sheet of a
  // grid index (1 or 10).
  EstimateSheetView* currentSheet() const;
  EstimateSheetView* sheet(int bg) const;
  LowerPane* pane() const { return pane_; }
  // Editing in the lower pane and its buttons (null without a pane).
  PaneEditing* paneEditing() const { return paneEditing_; }

  // A quantity or formula typed into column 7 or 8 (quantity propagation); empty: the typed text
  // is stored and the row and the unit recalculated.
  QuantityEntry quantityEntry;

  // miEundo: undoes the newest edit of the active grid (a sheet or the quantity lines) after asking.
  void undo();
  // miEDelete: deletes on the active grid (a sheet's rows, a characteristic line, a fee-program
  // line) after asking.
  void deleteCurrent();
  // 插入 on the characteristics grid: a new line of the bill item's own characteristics (tznr), or
  // an empty line at the end while the grid shows the library's suggestions.
  void insertCharacteristicLine();
  // Fortb.loaddown: the library pane's look-up list taken into the current sheet (new rows shown
  // and recalculated, refusals shown); a replaced row waits with its quantity cell open for typing.
  // Answers what was taken (addChosen: the pane's add choice is to be selected).
  TakenEntries loaddown(const LookupList& list);
  // Fortb.settabmc and Fortb.seletab for the current row of the current sheet.
  void refreshPane();
  // The undo tool for the grid's list.
  static void setUndoTool(int grid);
  // The tools of a quota sub-item (换算, 定额组合, 取消换算), enabled for a row that holds a quota.
  static void setQuotaTools(bool enabled);

 signals:
  // A cell of a sheet was committed (after its consequences).
  void cellCommitted(int bg, int row, int col);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void attach(EstimateSheetView* view);
  void cellChanged(EstimateSheetView* view, int row, int col, int oldRow);
  void cellEdited(EstimateSheetView* view, int row, int col, const QString& oldText);
  void deleteSheetRows(EstimateSheetView* view);
  // A row dragged onto another row of the sheet: moved there (or refused), both places summed.
  void dropRow(EstimateSheetView* view, int from, int target);
  void deleteFeeLine();
  void deleteCharacteristicLine();
  bool isCurrentDocument() const;
  int slot() const;

  EstimateSheetView* sheet1_;
  EstimateSheetView* sheet10_;
  LowerPane* pane_;
  PaneEditing* paneEditing_ = nullptr;
  int bg_ = 1;
  bool feeQuestionAsked_ = false;  // the fee-changed question was answered for the pending change
};

}  // namespace sheet
}  // namespace ostrel
