#pragma once
// Small display services of the estimate rows: a row's colour by kind, its outline level, the next
// row id, and refreshing one sheet row from tjb.
//
// Row colours are the program's four row colours (ProgramValues::rowcolor): entry 0 total rows, 1
// chapter rows, 2 item rows, 3 sub-item rows.

#include "document/docslot.h"

#include <QtGlobal>

namespace ostrel {
class GridModel;
namespace store {
class Database;
}
namespace sheet {
class SheetGrid;
}
}  // namespace ostrel

namespace ostrel::sheet {

// Back colour of the cells firstCol..lastCol of a row: row colour entry 1, 2 or 3 for kind 1, 2
// or 3, entry 0 for any other kind.
void setcolor(ostrel::GridModel& grid, int row, int firstCol, int lastCol, int kind, const ostrel::RowColours& colours);

// Makes the row an outline node of that level.
void setlevel(ostrel::GridModel& grid, int row, int level);

// The next row id of tjb: the largest id plus 1, or 1 when there is none.
qint64 newid(const ostrel::store::Database& db);

// Refreshes a grid row of the sheet from tjb: the cells whose text differs from the stored value,
// the row picture by the row's depth (lbid 1 to 4; deeper rows keep theirs), the row colour
// (columns 2 to the last, entry lbid - 1, for depths up to 3 unless the row is a 子目) and the
// outline level lbid - 1. row < 0 searches the grid for the id. Answers the grid row refreshed,
// or -1 when the id is not in the grid or not in tjb.
int rerow(const ostrel::store::Database& db, ostrel::sheet::SheetGrid& sheet, int row, qint64 id);

// Colours columns 2 to the last of a data row with row colour entry `entry` (0..3); any other
// entry leaves the row as it is.
void colourRow(GridModel& grid, int row, int entry, const RowColours& colours);

}  // namespace ostrel::sheet
