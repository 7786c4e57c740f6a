#pragma once
// A fee program written from a fee-program grid: the grid of a sub-item fee file (.qzzj) or of the
// template's fee sheets, two heading rows, one line per data row.

#include <QString>

namespace ostrel {
class GridModel;
namespace store {
class Database;
}
}  // namespace ostrel

namespace ostrel::calc {

// Replaces the lines of fee file fy by the grid's data rows (from grid row 2; line number = grid
// row − 1) in one transaction: columns 1 dh, 2 mc, 3 gs, 4 fl, 6 mc1, 7 dh1, 8 note, 9 sc, 10 st,
// 11 st1, 12 gs1; text cells as they are, an empty number cell keeps the column's default. Raises
// store::StoreError, writing nothing, when the grid has too few columns or a number cell holds no
// number.
void writeFeeProgram(const store::Database& db, const QString& fy, const GridModel& grid);

}  // namespace ostrel::calc
