#pragma once
// Undo of a cell edit in the document grids other than the sheets and the quantity lines: the fee
// program (grid 6), the other-fee tables (11) and the fee summary (13). An edit is recorded by its
// grid row and column; undoing asks, puts the old text back into the cell and lets the grid store
// it as it stores an edit.

#include <QString>

#include <functional>

class QWidget;

namespace ostrel {
class GridModel;
}

namespace ostrel::sheet {

// Records the edit of cell (row, col) of a grid of document slot `slot`, whose text was oldText,
// and enables the undo tool. context names what the grid showed (the unit, the table or the fee
// program): an edit is undone only while the grid shows the same.
void recordCellEdit(int slot, int grid, const QString& context, int row, int col, const QString& oldText);

// miEundo on such a grid: the newest edit of the document in the grid's list is taken off it; when
// it was made on the same context, its cell is still in the grid and the user agrees, the cell gets its old text back and `store`
// keeps it (the grid's own storing of an edit, not recorded again; `replaced` is the text the cell
// had before). False when there was nothing
// to undo.
bool undoCellEdit(QWidget* owner, int slot, int grid, const QString& context, GridModel& model,
                  const std::function<void(int row, int col, const QString& replaced)>& store);

}  // namespace ostrel::sheet
