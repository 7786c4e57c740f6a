#pragma once
// Undo entries of the estimate sheets: made for a cell by its row id and its column's field, found
// again wherever the row stands now, and restored as an edit of that cell.

#include "sheet/editing/celledit.h"
#include "sheet/editing/undo.h"

#include <optional>
#include <utility>

namespace ostrel::sheet {

// The entry recording an edit of cell (row, col) of a sheet of document slot `slot`.
UndoEntry sheetUndoEntry(int slot, const SheetGrid& sheet, int row, int col, const QString& oldText);

// The grid row and column the entry's cell has now; none when its row is no longer in the sheet or
// the column is gone.
std::optional<std::pair<int, int>> locateUndo(const SheetGrid& sheet, const UndoEntry& entry);

// Restores the entry's old text into its cell and commits it as an edit of that cell, with what
// the edit calls for (the rows it marks to be costed). The edit is not recorded again. Nothing
// happens when the cell cannot be found.
SheetEdit undoSheetCell(DocSlot& doc, SheetGrid& sheet, const UndoEntry& entry, const QuantityEntry& quantity = {});

}  // namespace ostrel::sheet
