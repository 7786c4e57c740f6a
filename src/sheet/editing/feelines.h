#pragma once
// Inserting lines into the fee grids of a unit project: the fee program (zjb, one fee file), the
// other-fee tables (csxmb, qtcsf, qtxmf, qtgzf) and the fee summary (hzb), and the characteristic
// lines of a bill item (tznr).
//
// Fee lines are numbered 1, 2, ... in grid order (zjb.row, the other tables' id) and formulas refer
// to other lines as "F" + number. Inserting a line renumbers the lines from it on, and every
// reference to a line that moved is renumbered with it, in every line of the same program or
// table, so each reference still names the line it named before. Appending renumbers nothing.
// Rows of other unit projects kept in the same table are never touched. Each insertion runs in one
// transaction.

#include "document/docslot.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel::sheet {

// Shifts the references "F" + k (any case, not part of a longer name, the number not followed by a
// digit) with k >= first: mode 0 adds 1 (after an insertion), mode 1 subtracts 1 (after a
// deletion). All references are shifted at once. When one was shifted the answer is the formula
// in lower case with the new references written "F" + number; when none was, it is empty.
std::optional<QString> shiftReferences(const QString& formula, int mode, int first);

// The fee file of a sheet: the unit project for sheet 1, the unit project + 900 for sheet 10.
QString feeFile(int dqsy, int bg);

// The other-fee table of a fee-table kind fylx (1 csxmb, 2 qtcsf, 3 qtxmf, 4 qtgzf); "" otherwise.
QString otherFeeTable(int fylx);

// The quoted name of a fee table whose rows are inserted or deleted (csxmb, qtcsf, qtxmf, qtgzf,
// hzb, any case); the name is never taken from data: any other name raises store::StoreError.
QString feeTable(const QString& table);

// Number of lines of a fee file / rows of a fee table of a unit project.
int feeProgramLineCount(const store::Database& db, const QString& fy);
int feeTableRowCount(const store::Database& db, const QString& table, int sy);

// Inserts an empty fee-program line into the unit in use's fee file fy: before line `current`
// (numbers below 1 count as 1), or after the last line when append is set; the program's results
// are stale. Answers the new line's number.
int insertFeeProgramLine(DocSlot& doc, const QString& fy, int current, bool append);

// A copied fee-program line pasted as a new line before line `current` (as insertFeeProgramLine):
// cells holds the copied line's grid columns from 1 on (the amount and the line number are not
// taken), classRates its class-rate list; all in one transaction. Answers the new line's number.
// Raises store::StoreError, changing nothing, when a cell does not fit its column.
int pasteFeeProgramLine(DocSlot& doc, const QString& fy, int current, const QStringList& cells, const QString& classRates);

// Inserts an empty row into an other-fee table or the fee summary (table: one of csxmb, qtcsf,
// qtxmf, qtgzf, hzb) for unit project sy: at row `current` (below 1 counts as 1), or after the
// last row when append is set; the unit's fee tables are stale. Answers the new row's number (its
// id).
int insertFeeTableRow(DocSlot& doc, const QString& table, int sy, int current, bool append);

// Adds an empty characteristic line to the bill item with row id `id`.
void insertCharacteristic(const store::Database& db, qint64 id);

}  // namespace ostrel::sheet
