/*
 * Finds the current document's window and sheet from the shared AppState, and files undo steps for
 * commands that change many rows.
 */
#include "shell/ui/activesheet.h"

#include "sheet/editing/undo.h"
#include "sheet/ui/sheetediting.h"
#include "shell/appstate.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"

namespace ostrel {

Fortb* currentWindow(const MDIForm1& w) {
  const AppState& state = AppState::instance();
  return state.dqgc ? w.gcform(*state.dqgc) : nullptr;
}

sheet::EstimateSheetView* currentSheet(const MDIForm1& w) {
  Fortb* window = currentWindow(w);
  if (!window) return nullptr;
  const AppState& state = AppState::instance();
  const int page = window->SSTab1_0->currentIndex();
  // The other pages have no sheet, so callers must expect null here as well as when no document is
  // current.
  if (page != Fortb::kEstimatePage && page != Fortb::kSelfMaterialPage) return nullptr;
  // With dqgrid 10 the view is mstj(10); with a dqgrid other than 1 or 10, dqbg decides.
  return window->mstj(state.dqgrid == 1 || state.dqgrid == 10 ? state.dqgrid : state.dqbg);
}

void recordUndo(int slot, int grid, const QString& question, std::function<void()> revert) {
  sheet::UndoEntry entry;
  entry.slot = slot;
  entry.grid = grid;
  entry.question = question;
  entry.revert = std::move(revert);
  sheet::undoLists().record(entry);
  sheet::SheetEditing::setUndoTool(grid);
}

}  // namespace ostrel
