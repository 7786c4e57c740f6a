#pragma once
// The on-demand recalculation of a document before its results are shown or written out: when
// rates, fee tables, prices or resources changed, the material sheet, the material prices, the
// labour-material-machine summary and the estimate are brought up to date, in that order.

#include "document/docslot.h"

#include <QString>

#include <functional>

namespace ostrel::calc {

// The engine operations the recalculation runs; unset operations are skipped.
struct RecalculationSteps {
  // Recalculates the whole given sheet (1 or 10) of the unit; the sheet becomes the one in use.
  std::function<void(int sheet)> jszj;
  // Recomputes the unit price of a self-procured material from its row of sheet 10 (unit price
  // dj, material code debh).
  std::function<void(double dj, const QString& debh)> jsclj;
  // Rebuilds the labour-material-machine summary of the unit.
  std::function<void()> rcj;
};

// The recalculation part of switching the document's main tab, and of the commands that need
// up-to-date results (kind 1):
// 1. fee data changed (fygx) and the unit has self-procured material rows on sheet 10: sheet 10 is
//    recalculated;
// 2. stale-view flag 2: every such row's material price is recomputed; then flag 0 is raised and
//    flag 2 cleared;
// 3. stale-view flag 0: the labour-material-machine summary is rebuilt;
// 4. fygx or jsbz: sheet 1 is recalculated and both flags are cleared.
void loadjs(DocSlot& doc, int unit, const RecalculationSteps& steps);

}  // namespace ostrel::calc
