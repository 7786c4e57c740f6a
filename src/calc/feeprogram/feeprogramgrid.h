#pragma once
// The fee program of a sheet as the fee-program grid (grid 6) shows it and as .qzzj fee-sheet
// files hold it: two header rows, column 0 the line number, columns 1 to 12 the fields of zjb
// (代号 dh, 费用名称 mc, 计算基础 gs, 费率(%) fl, 金额(元) je, 费率代号 mc1, 顺序 dh1, 计算表达式 note,
// the three 分析表 orders sc, st, st1, 表达式 gs1), column 13 the line number zjb.row (hidden). The
// amount is the current row's result and is never stored.

#include "document/docslot.h"

#include <QString>

#include <optional>

namespace ostrel {
class GridModel;
}  // namespace ostrel

namespace ostrel::calc {

inline constexpr int kFeeProgramCols = 14;
inline constexpr int kFeeProgramHeaderRows = 2;
enum FeeProgramColumn { kFpCode = 1, kFpName, kFpBase, kFpRate, kFpAmount, kFpRateCode, kFpOrder, kFpExpression,
                        kFpAnalysis1, kFpAnalysis2, kFpAnalysis3, kFpFormula, kFpLine };

// The zjb column of a grid column; "" for columns that are not stored (0, the amount, the line).
QString feeProgramField(int col);
// Whether a column may be edited by the user: every stored column.
bool isFeeProgramEditable(int col);

// A cell text that its column cannot hold (a number column with a non-number): the message that
// refuses it; nothing when the text fits. An empty text always fits (the column's default).
std::optional<QString> refusedFeeProgramCell(int col, const QString& text);

// Stores one cell of line `line` of fee file fy. An empty number cell stores the column's default
// (an empty rate NULL, which counts 100; an empty order 0). Raises store::StoreError when the text does not fit or the line does not exist.
void storeFeeProgramCell(const store::Database& db, const QString& fy, int line, int col, const QString& text);

// The class-rate list of a line (zjb.flxx, "35一类|30二类") and storing it.
QString classRates(const store::Database& db, const QString& fy, int line);
void storeClassRates(const store::Database& db, const QString& fy, int line, const QString& list);

// The fee program of the unit in use changed what it computes: the rate cache reloads and both
// sheets of the unit are stale (calc/staleness.h).
void markFeeProgramChanged(DocSlot& doc);
// A cell or the class-rate list of a line of the unit in use's fee file fy stored as a command's
// input; a column that alters the results (base, rate, rate code, order) and the class rates mark
// the program changed.
void editFeeProgramCell(DocSlot& doc, const QString& fy, int line, int col, const QString& text);
void editClassRates(DocSlot& doc, const QString& fy, int line, const QString& list);

// Replaces the lines of fee file fy by the grid's lines (from grid row 2; line n = grid row - 1),
// in one transaction; other fee files are left as they are. Every cell is checked first: a cell
// that does not fit its column raises store::StoreError and nothing is written.
void writeFeeProgramGrid(const store::Database& db, const QString& fy, const GridModel& grid);

}  // namespace ostrel::calc
