#pragma once
// Editing in the lower pane of a document window: the cells of the characteristics, content,
// adjustment-item, quantity-line and price-adjustment grids (what a cell offers, refusals of wrong
// numbers, the committed edit handed to the core rules), the pane's buttons (deleting a content
// line, inserting, deleting, copying and pasting quantity lines, the review and its restore, the
// adopted work content, the project-fee adjustment and the price adjustment) and 还原定额 for the main window. The rules themselves are in
// detailedit.h, quantitylines.h, review.h and paneactions.h.

#include "sheet/editing/undo.h"
#include "sheet/review/review.h"

#include <QObject>

#include <vector>

class QWidget;

namespace ostrel {

class GridModel;

namespace sheet {

class EstimateSheetView;
class LowerPane;
class SheetEditing;

class PaneEditing : public QObject {
  Q_OBJECT

 public:
  PaneEditing(SheetEditing& editing, LowerPane& pane, QObject* parent = nullptr);

  // cmdqd(1), pressed by 还原定额: the current sub-item back to its library quota, after asking.
  void restoreQuota();
  // Undoes an edit of the quantity lines (grid 9) recorded in the undo list.
  void undoQuantityLine(const UndoEntry& entry);
  // The paste button follows whether lines are copied.
  void updateButtons();

  // The buttons, as their clicks run them.
  void deleteContentLine();      // Command1(3)
  void insertQuantityLine();     // Command1(5)
  void deleteQuantityLines();    // Command1(6)
  void runReview();              // Command1(13)
  void copyQuantityLines();      // Command1(20)
  void pasteQuantityLines();     // Command1(21)
  void referenceQuantityLines(); // Command1(15): the lines of another row (Frmgcl, mode 0)
  // Command1(14) 图形计算, and 简图工程量计算 of the main menu while the quantity tab is shown: the
  // graphic-formula window with the current line's record; its result goes into that line.
  void graphicFormula();
  void runProjectFee();          // cmdqd(2) 工程费调整
  void cancelAdjustmentItems();  // cmdqd(3)
  void addAdjustmentItem();      // cmdqd(4)
  void deleteAdjustmentItem();   // cmdqd(5)
  void adjustPrices();           // cmdqd(6)
  void restorePrices();          // cmdqd(7)
  void restoreReviewed();        // cmdqd(8)
  void adoptWorkContent();       // cmdqd(9)

 signals:
  // The user moved onto a result of the review (grid 17) that names a sheet row.
  void reviewedRowChosen(qint64 id);

 private:
  void attach(int index);
  void cellChanged(int index, int row, int col);
  void cellEdited(int index, int row, int col, const QString& oldText);
  bool beforeEdit(int index, int row, int col);
  EstimateSheetView* sheetView() const;
  QWidget* owner(int index) const;
  void refresh();
  // The ids of the sheet rows from the current row to the end of the selection (sub-items only
  // when subItems).
  std::vector<qint64> selectedRows(bool subItems) const;
  // An adjustment line edited: a chosen rate entry is filled from the library, and the lines are
  // written for the selected sub-items (a new line or a chosen entry) or into their item.
  void adjustmentLineEdited(int row, int col);
  // Redraws the rows a restore rebuilt.
  void showRestored(const std::vector<qint64>& ids);

  SheetEditing& editing_;
  LowerPane& pane_;
  std::vector<ReviewRow> reviewed_;  // the rows of the last review, as grid 17 lists them
};

}  // namespace sheet
}  // namespace ostrel
