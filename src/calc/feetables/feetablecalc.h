#pragma once
// The computation of a fee table in its grid (jfjs) and of all fee tables of a unit (loadqtfy).
//
// Each row's base formula (取费基数) is evaluated through the document's evaluator (jsbl): the
// range form "f1:f5" stands for F1+F2+...+F5, a rate turns the formula into (formula)*rate/100,
// "jgf" is the construction-management fee, and every row r is registered as the variable F + r
// for the other rows of the same table. Rows are computed in the order their references need, so
// any chain of references is settled in one run; rows that refer to each other in a circle are
// not computed and are reported. Before a table is computed the F variables of the table computed
// before are removed, so the other-fee tables and the summary never read each other's rows.

#include "document/docslot.h"

#include <QList>
#include <QString>

namespace ostrel {
class GridModel;
}

namespace ostrel::calc {

// The working formula of a base cell: lower case, a range form expanded; empty when the base is.
// A base with ":" that is not a range form ("f2:f4*2", a range running backwards) is evaluated as
// typed, where it counts 0.
QString expandRange(const QString& base);
// The working formula with the rate: "(" + formula + ")*" + rate with four decimals + "/100" when
// rate is a number, else the formula.
QString withRate(const QString& formula, const QString& rate);

// The row numbers (F numbers) a working formula refers to.
QList<int> referencedRows(const QString& formula);

struct FeeTableResult {
  double total = 0;        // the amount of the table's total row (the lowest row marked 是否合计行)
  bool hasTotalRow = false;
  QList<int> cycle;        // rows whose formulas refer to each other in a circle (left uncomputed)
};

// jfjs: computes grid (a fee grid of the kind's layout, see feetables.h) for unit `unit`: amounts,
// the other-fee table's row amounts (amount × quantity; a non-numeric quantity counts 1) and the
// parts of "js" rows; defines F1, F2, ... for its rows. The summary first empties its amount
// column (a row without formula shows no amount). Nothing is stored.
FeeTableResult jfjs(DocSlot& doc, int unit, int kind, GridModel& grid);

// The message that reports a cycle of a fee table's rows (empty when there is none).
QString cycleMessage(const FeeTableResult& result);

// Computes the grid and stores it and its totals in one transaction: the unit's rows of the table
// (feetables.h), the total variable and its xtbl row and the unit's gcxx row (kinds 1..4: qsf/glf,
// dlf/gf, qtf/qtf, lxf/lxf; the summary: gcxx zj). The measure table also stores its marked rows
// (系统 "_" + one character) as the variables and xtbl rows "qsf_x"; when they moved, the
// unit's fee data is stale (both sheets). Raises store::StoreError, storing nothing, when a cell does not fit its column.
FeeTableResult computeFeeTable(DocSlot& doc, int unit, int kind, GridModel& grid);

// loadqtfy: the summary variables, the stored variables and the estimate's named rows of the unit
// loaded (so a jgf row takes part one A as its base), then the four
// other-fee tables computed and stored (措施 csxmb, 计日工 qtgzf, 其他项目 qtxmf, 其他措施 qtcsf)
// and the summary last. Answers the summary's result; the cycles of every table computed are
// appended to *messages.
FeeTableResult loadqtfy(DocSlot& doc, int unit, QStringList* messages = nullptr);

}  // namespace ostrel::calc
