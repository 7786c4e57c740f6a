#pragma once
// The fee tables of a unit project as the document window's fee grids show them: the other-fee
// tables (grid 11, one at a time by the fee-table kind fylx: 1 csxmb 措施项目, 2 qtcsf 其他措施,
// 3 qtxmf 其他项目, 4 qtgzf 计日工) and the fee summary hzb (grid 13, 工程总价表). Each table holds
// the rows of every unit project; a unit reads and writes only its own rows (sy).
//
// Grid layouts: one header row, column 0 the row number, then the table's columns without id and
// sy. These grids are also the fee-sheet files .qzcs, .qzqt (grid 11) and .qzjf (grid 13).

#include "document/docslot.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel {
class GridModel;
}  // namespace ostrel

namespace ostrel::calc {

// Asked when a row is inserted on the last row of a fee grid or fee program: 是 appends after it.
inline QString appendRowQuestion() { return QStringLiteral("选择[是]在最后增加一行,[否]插入一行!"); }

// The fee summary's kind number beside the other-fee kinds 1 to 4.
inline constexpr int kFeeSummaryKind = 5;

// What a fee-table kind stores its total into.
struct FeeTableKind {
  int kind;          // 1..4 other fees, kFeeSummaryKind the summary
  QString table;     // csxmb, qtcsf, qtxmf, qtgzf, hzb
  QString total;     // xtbl variable of the total (qsf 措施, dlf 独立费, qtf 其他, lxf 零星); "" for hzb
  QString info;      // gcxx row receiving the total (glf, gf, qtf, lxf; zj for hzb)
};

// Kind 1..4 or kFeeSummaryKind; null for any other number.
const FeeTableKind* feeTableKind(int kind);

// Columns of a fee grid and where the computation finds its cells.
struct FeeGridLayout {
  int grid;                  // 11 other fees, 13 summary
  QStringList fields;        // table column of grid column 1, 2, ...
  QStringList captions;      // header texts, column 0 included
  QList<int> widths;         // column widths in pixels, column 0 included
  int base, rate, amount, total;
  int quantity = -1;         // grid 11: 工程量, the column after the rate
  int rowAmount = -1;        // grid 11: 合计(元), the column after the amount
  int firstPart = -1;        // grid 11: 人工费; the five parts rgf, clf, jxf, glf, lr follow
  int marker = -1;           // the 系统 column (class-rate list, csxmb's qsf_ marker)

  int cols() const { return int(fields.size()) + 1; }
  // The table column of a grid column; "" for column 0 or beyond the last.
  QString field(int col) const { return col >= 1 && col <= fields.size() ? fields.at(col - 1) : QString(); }
  bool isNumberColumn(int col) const;
  bool isTruthColumn(int col) const { return col == total; }
};

const FeeGridLayout& otherFeeLayout();
const FeeGridLayout& summaryLayout();
const FeeGridLayout& layoutOfKind(int kind);

// Makes grid an empty fee grid of the layout: one header row with the captions, one fixed column.
void shapeFeeGrid(GridModel& grid, const FeeGridLayout& layout);

// Fills grid (shaped anew) with the rows of unit `unit` of the kind's table in id order; column 0
// numbers the rows.
void readFeeTable(const store::Database& db, int kind, int unit, GridModel& grid);

// A cell text that its column cannot hold (a number column with a non-number, a total-flag column
// with no truth value): the message that refuses it; nothing when the text fits.
std::optional<QString> refusedCell(const FeeGridLayout& layout, int col, const QString& text);

// Replaces the rows of unit `unit` in the kind's table by the grid's data rows (id = row number),
// in one transaction; the rows of other units are left as they are. An empty number cell keeps
// the column's default. Raises store::StoreError, writing nothing, when a cell does not fit its
// column or the file cannot be written.
void writeFeeTable(const store::Database& db, int kind, int unit, const GridModel& grid);

// The unit's fee tables changed as a command's input: they are computed again, and the estimate's
// totals that read them (calc/staleness.h).
void markFeeTablesChanged(DocSlot& doc, int unit);

// What an edit of cell (row, col) of the fee grid of the kind makes of the grid's row before it is
// stored: in the other-fee tables the working (说明或计算过程, gs1) gives the quantity (1 where it
// gives 0), and an emptied base takes the amount computed from it along.
void feeCellEdited(DocSlot& doc, int kind, GridModel& grid, int row, int col);

// The grid stored as the unit in use's table of the kind (writeFeeTable), a command's input.
void storeFeeTable(DocSlot& doc, int kind, const GridModel& grid);

}  // namespace ostrel::calc
