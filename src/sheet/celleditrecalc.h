#pragma once
// Recalculation after a change of estimate rows, as the sheet's edits, undo and deletions run it:
// one row's costs and fees (Compute.jsfy), the row with its ancestors and the unit's totals
// (Compute.jszj), and the redraw of the grid rows that changed. The engine is reached through the
// content operations' engine calls.

#include "shell/appstate.h"

#include <QtGlobal>

namespace ostrel::sheet {

class SheetGrid;

class SheetRecalc {
 public:
  SheetRecalc(DocSlot& doc, SheetGrid& sheet) : doc_(doc), sheet_(sheet) {}

  // Compute.jsfy: the costs and fees of one row (mode 5 rebuilds the row as a leaf), then its grid
  // row is redrawn.
  void row(qint64 id, int mode);
  // Compute.jszj: modes 4 and 5 recompute the row and its ancestors (mode 4 also the unit's
  // totals) and redraw them; any other mode recomputes the whole sheet and refreshes its values.
  void fromRow(qint64 id, int mode);

 private:
  DocSlot& doc_;
  SheetGrid& sheet_;
};

}  // namespace ostrel::sheet
