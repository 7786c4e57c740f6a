/*
 * Records cell edits in the shared undo lists and takes the newest one back on request. The old
 * text goes into the model first and is then handed to the caller's store function, which keeps
 * it.
 */
#include "sheet/ui/cellundo.h"

#include "grid/gridmodel.h"
#include "sheet/editing/undo.h"
#include "sheet/ui/sheetediting.h"

#include <QApplication>
#include <QMessageBox>

namespace ostrel::sheet {

void recordCellEdit(int slot, int grid, const QString& context, int row, int col, const QString& oldText) {
  UndoEntry entry;
  entry.slot = slot;
  entry.grid = grid;
  entry.field = context;
  entry.row = row;
  entry.col = col;
  entry.oldText = oldText;
  undoLists().record(entry);
  SheetEditing::setUndoTool(grid);
}

bool undoCellEdit(QWidget* owner, int slot, int grid, const QString& context, GridModel& model,
                  const std::function<void(int row, int col, const QString& replaced)>& store) {
  // The entry leaves the list before any check, so it is used up even when the context differs or
  // the user declines. True therefore means that an entry was taken, not that the cell changed.
  const std::optional<UndoEntry> entry = undoLists().pop(grid, slot);
  SheetEditing::setUndoTool(grid);
  if (!entry) return false;
  if (entry->field != context) return true;
  if (entry->row < model.fixedRows() || entry->row >= model.rows() || entry->col < 0 || entry->col >= model.cols()) return true;
  // Read before setText overwrites it, since store needs the replaced text.
  const QString current = model.text(entry->row, entry->col);
  if (QMessageBox::question(owner, QApplication::applicationDisplayName(), undoQuestion(current, entry->oldText),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return true;
  model.setCurrent(entry->row, entry->col);
  model.setText(entry->row, entry->col, entry->oldText);
  store(entry->row, entry->col, current);
  return true;
}

}  // namespace ostrel::sheet
