#pragma once
// An estimate sheet of the document window (mstj(1) or mstj(10)): the grid view over one sheet
// grid of a document slot, built from the project database, with the commands that insert rows.
//
// The document window hosts two of them and builds both with settjb. The insert commands (the main
// window's tools miEgc, miEfb, miEqd, miEinsert and miEzc, also offered by the grid's context
// menu) run through insrow and insertMainMaterial. A refusal is shown as a warning; the new row
// becomes the current row and, while the document is the current one, dqid. Store failures are
// shown as warnings; the sheet then keeps what it showed.

#include "sheet/grids/sheetgrid.h"

#include <QWidget>

#include <functional>

namespace ostrel {

struct DocSlot;
namespace store {
class StoreError;
}
class GridView;

namespace sheet {
class TreesReadAhead;

struct InsertResult;

class EstimateSheetView : public QWidget {
  Q_OBJECT

 public:
  // slot: the document slot (0..3); bg: 1 the estimate, 10 the self-procured material sheet.
  EstimateSheetView(int slot, int bg, QWidget* parent = nullptr);
  ~EstimateSheetView() override;

  int slot() const { return slot_; }
  DocSlot& doc() const;
  SheetGrid& sheet() { return sheet_; }
  GridView* view() const { return view_; }

  // Fortb.settjb for a document's two sheets: columns from bg, both sheets rebuilt. The current
  // sheet becomes 1 and, when the document is the current one, dqid the current row of sheet 1.
  // The trees read ahead are taken where they serve (sheet::readTreesAhead).
  static void settjb(EstimateSheetView& sheet1, EstimateSheetView& sheet10, TreesReadAhead* ahead = nullptr);
  // Fortb.rexmb: 0 rebuilds the rows, 2 refreshes their values. Answers the current row's id.
  qint64 rexmb(int mode);

  // sheet::insrow on this sheet with a kind code (1 合计, 2 分部, 3 清单/分项, 4 内容, 5 子目, 6
  // and above 材料). Answers the new grid row, 0 when nothing was inserted.
  int insrow(int code);
  // miEzc: a main-material row ("zcb001", 主材) with its resource line.
  int insertMainMaterial();

  // Progress of rebuilds (the main window's progress bar): value, maximum; 0 at the end.
  std::function<void(int value, int maximum)> progress;

 signals:
  // A row was inserted; the caller fills it (code, name, content) and recalculates as needed.
  void rowInserted(int row, qint64 id);
  // The current row moved to another row (its id, 0 when none).
  void currentRowChanged(qint64 id);
  // A right click on a data cell, which became the current cell: the host shows its menu.
  void contextMenuRequested(const QPoint& globalPos);

 public:
  // A failure of the store while the sheet was read or a row inserted, shown as a warning.
  void readFailed(const store::StoreError& e);

 private:
  // The kept width of a column of sheet bg, and the widths kept for this sheet applied.
  static QString widthKey(int bg, int col);
  void restoreWidths();
  // Default widths that hold the figures of a large project (a total of 999999999.99) and a quota
  // number on the deepest row.
  void fitFigures();
  bool isCurrentDocument() const;
  void currentMoved();
  int finishInsert(const InsertResult& result);
  void insertFailed(const store::StoreError& e);

  int slot_;
  SheetGrid sheet_;
  GridView* view_;
  qint64 currentId_ = 0;
};

}  // namespace sheet
}  // namespace ostrel
