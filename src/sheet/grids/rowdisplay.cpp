/*
 * Finds, refills and paints single sheet rows from the tjb table. rerow is the main path: it finds
 * the grid row, reads the record through the layout's select list, writes the texts in one call,
 * then sets picture, colour and outline level from the depth. It needs a layout set on the sheet
 * whose column order is also the order of the grid columns.
 */
#include "sheet/grids/rowdisplay.h"

#include "sheet/grids/sheetgrid.h"
#include "store/numbers/values.h"
#include "base/wincolor.h"
#include "store/database.h"

#include <algorithm>
#include <vector>

namespace ostrel::sheet {

void colourRow(GridModel& grid, int row, int entry, const RowColours& colours) {
  // The index into the colour table below relies on this range check.
  if (entry < 0 || entry >= int(colours.size()) || grid.cols() <= kCodeCol) return;
  const QColor colour = winColor(colours[size_t(entry)]);
  // The grid is written only when some cell has another colour, so refreshing a row already
  // painted right changes nothing.
  bool same = true;
  for (int c = kCodeCol; same && c < grid.cols(); ++c) same = grid.cellBackColor(row, c) == colour;
  if (!same) grid.setBackColor({row, kCodeCol, row, grid.cols() - 1}, colour);
}

void setcolor(GridModel& grid, int row, int firstCol, int lastCol, int kind, const RowColours& colours) {
  const int entry = kind >= 1 && kind <= 3 ? kind : 0;
  grid.setBackColor({row, firstCol, row, lastCol}, winColor(colours[size_t(entry)]));
}

void setlevel(GridModel& grid, int row, int level) { grid.setOutlineLevel(row, level); }

qint64 newid(const store::Database& db) {
  // The id is not reserved: two calls without an insert between them give the same number.
  return qint64(val(db.scalar(QStringLiteral("SELECT max(id) FROM tjb")))) + 1;
}

int rerow(const store::Database& db, sheet::SheetGrid& sheet, int row, qint64 id) {
  GridModel& grid = sheet.grid();
  const sheet::SheetLayout& layout = sheet.layout();
  if (layout.isEmpty()) return -1;
  if (row < 0) row = sheet.findRow(id);
  if (row < sheet::kFirstDataRow || row >= grid.rows()) return -1;
  // The place is noted before tjb is read, so it stays noted even when the record is gone;
  // rememberedRow compares the cell text before it trusts it.
  sheet.remember(id, row);
  // lbid and lb come after the n layout columns, so they are record values n and n + 1 whatever
  // the layout selects.
  const auto record = db.queryOne(
      QStringLiteral("SELECT %1, tjb.lbid, tjb.lb FROM tjb WHERE tjb.id = ?").arg(layout.selectList()), {id});
  if (!record) return -1;
  const int n = int(layout.columns.size());
  // The row's cells written at once (a cell at a time would pack the row's texts again for each);
  // the cells after the layout's keep what they hold.
  std::vector<QString> cells(size_t(std::max(grid.cols(), 0)));
  for (int c = 1; c < grid.cols(); ++c) cells[size_t(c)] = c <= n ? sheet::gridText((*record)[c - 1]) : grid.text(row, c);
  grid.setRowCells(row, GridRowTexts::fromTexts(cells.data(), int(cells.size())), 1);
  const int lbid = int(val((*record)[n]));
  const QString lb = (*record)[n + 1].toString().trimmed();
  if (lbid >= 1 && lbid <= 4) grid.setRowPicture(row, sheet::depthPicture(lbid));
  // For example lbid 3 gives colour entry 2 and outline level 2; lbid 0 gives entry -1, which
  // colourRow ignores, and level 0.
  if (lbid <= 3 && lb != QStringLiteral("子目")) sheet::colourRow(grid, row, lbid - 1, sheet.rowColours());
  setlevel(grid, row, std::max(lbid - 1, 0));
  return row;
}

}  // namespace ostrel::sheet
