#pragma once
// The stored variables of a project file and how they reach a document's evaluator: the variable
// table xtbl, the profit rate, the building area and the total rows of the estimate; and the
// resource totals that the labour-material-machine summary stores as variables.

#include "document/docslot.h"

#include <QString>

#include <vector>

namespace ostrel::calc {

// A new text of the document's profit-rate box (利润率, percent): kept in the document and stored
// at once in the settings row 利润率 (added when missing). It is the project's one profit rate:
// formulas read it as lrl, and a number (an empty box counts 0) becomes every unit's parameter
// 利润率(%) of 文件属性 and, moved by as much, the rate lr of each of its fee classes, which the fee
// programs' 利润 line reads. A new rate leaves every unit's figures stale, all in one transaction.
void setProfitRate(DocSlot& doc, const QString& text);

// Clears the document's variables and defines, in this order (the first definition of a name
// wins): every xtbl row with a value; lrl = the profit-rate box's text / 100 (lrl of the slot);
// jzmj, the unit's building area; and
// for every total row of the unit (both sheets) that carries a code zj: zj (its unit price) and
// zj + rgf, clf, jxf, glf, zcf, sbf, lr (its columns), each rounded to 2 decimals. A query that
// fails leaves only the variables it would have defined undefined.
void loadxtbl(DocSlot& doc, int unit);

// Defines, where not defined yet, every named row of the unit's estimate (sheet 1) from its stored
// total: part one A, the base of the construction-management fee, and the other parts. The fee
// tables run after loadxtbl has cleared these names, yet their jgf rows take part one as base.
void loadEstimateNames(DocSlot& doc, int unit);

// The summary totals that become variables, each with the condition its summary rows meet: sczc
// (main materials), jgc (甲供材), sczd (评标材料), newcl (新工料).
struct SummaryTotal {
  QString name;
  QString condition;  // on the columns of rcj and cjb
};
const std::vector<SummaryTotal>& summaryTotals();

// Writes the resource totals of unit `unit` (its rows of the summary rcj) into xtbl: the market
// amounts sczc (main materials), jgc (甲供材), sczd (评标材料) and newcl (新工料) into the group-05
// rows of those names, and the labour days into the row grs (added as "0613" 总工日 when missing;
// empty when the unit has no labour lines). The evaluator is not touched.
void jsrcjhj(DocSlot& doc, int unit);

}  // namespace ostrel::calc
