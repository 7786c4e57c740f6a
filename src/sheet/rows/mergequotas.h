#pragma once
// 合并相同定额编号 (MDIForm1.hbde): repeated quota sub-items of a sheet merged into the first of
// them. Rows merge only with rows of the same parent, the same name, quota number and unit price
// (grid column 9); a row takes the bare quantity formulas of up to eleven later repeats as the sum
// "(a+b+…)/f" (f the unit factor of its unit) and its quantity becomes that sum's value. The
// absorbed rows are deleted with every detail line, in the same transaction as the new formulas;
// only when the absorbing row is measured by quantity lines do the repeats' lines join its own.
// Which rows are absorbed is kept in memory; the sheet's grid shows the result. The kept rows are
// marked to be costed at their new quantities with their ancestors (which sum the deleted ones no
// more), and the summary to be listed anew.

#include "document/docslot.h"

#include <QString>

#include <functional>
#include <vector>

namespace ostrel::sheet {

class SheetGrid;

// The question asked before merging.
QString mergeQuestion();

// A quantity formula in single units, so that formulas can be summed: "(12)/100" and "12/100"
// give "12" for the factor 100, "(12)*(3)/100" gives "(12)*(3)"; a formula whose ending does not
// divide the whole of it ("12+3/100") or that has no such ending is multiplied by the factor
// (singleUnitFormula). With the factor 1 the formula is taken whole.
QString bareFormula(const QString& formula, double factor);

struct MergeResult {
  std::vector<qint64> kept;     // rows that absorbed repeats, in grid order
  std::vector<qint64> removed;  // rows absorbed and deleted
};

// Merges the repeats of the sheet of the unit in use. progress (value, maximum) follows the rows
// visited. Store failures are raised; nothing is then changed.
MergeResult hbde(DocSlot& doc, SheetGrid& sheet, const std::function<void(int, int)>& progress = {});

}  // namespace ostrel::sheet
