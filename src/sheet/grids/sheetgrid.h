#pragma once
// One estimate sheet grid of a document: the grid of sheet 1 (the estimate) or of sheet 10 (the
// self-procured material sheet) together with the column layout it was built from.
//
// Shape: rows 0 and 1 are the header rows, data rows begin at row 2; column 0 is the fixed
// row-header column; grid column k shows the k-th column of the layout; the last column holds the
// row id (tjb.id). Every data row is an outline node of level lbid - 1.

#include "document/docslot.h"
#include "sheet/grids/sheetlayout.h"
#include "grid/gridmodel.h"

#include <QHash>

#include <QVariant>

#include <memory>

namespace ostrel::store {
class TableWatch;
}

namespace ostrel::sheet {

inline constexpr int kFirstDataRow = 2;
// Layout positions the sheets rely on: 2 code (deh), 3 kind (lb), 4 name (mc), 5 unit (dw), 6 fee
// class (fy), 7 quantity formula (jsgs), 8 quantity (gcl), 9 unit price (dj), 10 total (hj), 11
// model and size (xhgg), 12 price of a resource row (zc), 13 consumption of a resource row's line.
inline constexpr int kCodeCol = 2;
inline constexpr int kKindCol = 3;
inline constexpr int kNameCol = 4;
inline constexpr int kUnitCol = 5;
inline constexpr int kFeeClassCol = 6;
inline constexpr int kFormulaCol = 7;
inline constexpr int kQuantityCol = 8;
inline constexpr int kUnitPriceCol = 9;
inline constexpr int kTotalCol = 10;
inline constexpr int kSpecCol = 11;
inline constexpr int kPriceCol = 12;
inline constexpr int kConsumptionCol = 13;

class SheetGrid {
 public:
  explicit SheetGrid(int bg);
  SheetGrid(const SheetGrid&) = delete;
  SheetGrid& operator=(const SheetGrid&) = delete;

  int bg() const { return bg_; }  // 1 or 10
  GridModel& grid() { return grid_; }
  const GridModel& grid() const { return grid_; }
  const SheetLayout& layout() const { return layout_; }
  void setLayout(SheetLayout layout) {
    layout_ = std::move(layout);
    changedRows_.reset();
  }

  // The four row colours (Windows colours 0x00BBGGRR) the rows are painted with: entry 0 total rows,
  // 1 chapter rows, 2 item rows, 3 sub-item rows. The window points them at the program's colours.
  const RowColours& rowColours() const { return *colours_; }
  void setRowColours(const RowColours* colours) { colours_ = colours ? colours : &ProgramValues::defaultRowColours(); }

  // The row id in the last column of a grid row; 0 when empty or not a data row.
  qint64 rowId(int row) const;
  // The grid row showing the id (from row 2 on), -1 when none does. The row an id was last found
  // in is tried first and then its neighbours (an insert or delete elsewhere moves it by a few
  // rows), so the sheet is searched whole only for an id not seen before or moved far.
  int findRow(qint64 id) const;
  // The same near the row the id was last found in only; -1 when it is not there.
  int rememberedRow(qint64 id) const;
  // Tells findRow where a row was just shown (a row inserted or refreshed by its grid row).
  void remember(qint64 id, int row) { lastFound_.insert(id, row); }
  // The kind text (tjb.lb) of a grid row.
  QString kind(int row) const;
  // The tjb rows changed since the made rows last showed what is stored: set and taken by the
  // refresh of the figures (rexmb), none until its first one.
  std::shared_ptr<store::TableWatch>& changedRows() { return changedRows_; }

 private:
  int bg_;
  const RowColours* colours_ = &ProgramValues::defaultRowColours();
  GridModel grid_;
  SheetLayout layout_;
  mutable QHash<qint64, int> lastFound_;  // id -> the grid row it was last found in
  std::shared_ptr<store::TableWatch> changedRows_;
};

// The text a grid cell shows for a value read from the database: null gives "", numbers their
// canonical text, texts themselves.
QString gridText(const QVariant& value);
// gridText(st.value(column)) appended to text, without making a QVariant or, for a number or a
// plain ASCII text, a string of its own: for readers of a whole sheet.
void appendGridText(QString& text, const store::Statement& st, int column);

// The row picture for a depth (1 a book, 2 a green bent arrow, 3 a blue bent arrow, 4 a page of
// text): picture numbers 4, 1, 2 and 6; 0 for any other depth.
int depthPicture(int depth);

}  // namespace ostrel::sheet
