#pragma once
// The current document window, the sheet the main window's row commands act on, and the undo step
// of such a command.

#include <QString>

#include <functional>

namespace ostrel {

class Fortb;
class MDIForm1;

namespace sheet {
class EstimateSheetView;
}

Fortb* currentWindow(const MDIForm1& w);

// The active grid when it is a sheet, else the current sheet; none off the two sheet pages.
sheet::EstimateSheetView* currentSheet(const MDIForm1& w);

// Records a change of many rows as one undo step of a sheet (grid 1 or 10) of document `slot`:
// the question asked before it is undone and what puts the rows back.
void recordUndo(int slot, int grid, const QString& question, std::function<void()> revert);

}  // namespace ostrel
