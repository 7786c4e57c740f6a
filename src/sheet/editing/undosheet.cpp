/*
 * Records a sheet edit under its row id and column field, finds that cell in the grid as it stands
 * now, and replays the old text through afterEdit like an ordinary edit. undoSheetCell takes its
 * position from locateUndo and changes nothing when there is none.
 */
#include "sheet/editing/undosheet.h"

#include "document/projectoption.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/quantities/quantity.h"
#include "store/numbers/values.h"

namespace ostrel::sheet {

UndoEntry sheetUndoEntry(int slot, const SheetGrid& sheet, int row, int col, const QString& oldText) {
  UndoEntry e;
  e.slot = slot;
  e.grid = sheet.bg();
  e.rowId = sheet.rowId(row);
  e.col = col;
  const auto& columns = sheet.layout().columns;
  if (col >= 1 && col <= int(columns.size())) e.field = columns[size_t(col - 1)].gs;
  e.oldText = oldText;
  return e;
}

std::optional<std::pair<int, int>> locateUndo(const SheetGrid& sheet, const UndoEntry& entry) {
  const int row = sheet.findRow(entry.rowId);
  if (row < kFirstDataRow || entry.rowId == 0) return std::nullopt;
  const auto& columns = sheet.layout().columns;
  const auto same = [&](int col) {
    return col >= 1 && col <= int(columns.size()) &&
           columns[size_t(col - 1)].gs.compare(entry.field, Qt::CaseInsensitive) == 0;
  };
  // The recorded column is tried first, so when two columns show the same field the undo lands in
  // the one that was edited; otherwise the first match from the left is taken.
  if (same(entry.col)) return std::make_pair(row, entry.col);
  for (int col = 1; col <= int(columns.size()); ++col)
    if (same(col)) return std::make_pair(row, col);
  return std::nullopt;
}

SheetEdit undoSheetCell(DocSlot& doc, SheetGrid& sheet, const UndoEntry& entry, const QuantityEntry& quantity) {
  const auto cell = locateUndo(sheet, entry);
  if (!cell) return {};
  const auto [row, col] = *cell;
  GridModel& grid = sheet.grid();
  // Read before the overwrite, because afterEdit needs the text being replaced.
  const QString current = grid.text(row, col);
  grid.setText(row, col, entry.oldText);
  QuantityEntry replay = quantity;
  if (quantity && col == kQuantityCol) {
    // The old text is a stored quantity, in the row's unit; the propagation takes a quantity as
    // typed, in base units (unless quantities are typed in quota units).
    const double factor = doc.xtcs[kQuantityInQuotaUnits] ? 1.0 : unitFactor(grid.text(row, kUnitCol));
    // With a unit factor of 100, a stored 2 is passed on as 200; text that is not numeric goes
    // through unscaled.
    replay = [quantity, factor](int r, int c, const QString& text) {
      quantity(r, c, factor == 1.0 || !isNumeric(text) ? text : numberText(val(text) * factor));
    };
  }
  return afterEdit(doc, sheet, row, col, current, replay);
}

}  // namespace ostrel::sheet
