#pragma once
// The recalculation after an edit of a row whose children cannot carry its sum up.

#include "calc/engine.h"

namespace ostrel::calc {

// jszj over a branch (Recalc::BranchAndTotals or Recalc::Branch) for a row that sums children none
// of which is costed content or has children of its own (a chapter over bills without sub-items),
// where the current-row step cannot start from a child: the children and the row are summed as the
// whole sheet sums them, then its ancestors, then (BranchAndTotals) the variable rows and totals.
// The figures are those of a whole-sheet recalculation; only the row's lineage and what the totals
// need are read.
CalcResult jszjSummed(DocSlot& doc, int unit, int sheet, Recalc mode, qint64 rowId, const CalcHooks& hooks = {});

}  // namespace ostrel::calc
