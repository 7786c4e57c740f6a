#pragma once
// Hidden columns of a document grid from its column layout in the project (table bg).

namespace ostrel {
class GridModel;
namespace store {
class Database;
}
}  // namespace ostrel

namespace ostrel::calc {

// Hides the grid columns that layout gridIndex + kind - 1 of bg marks hidden (yc): the k-th
// layout row (from 0, in col order) stands for grid column k + 1. Columns are never shown here;
// layout rows beyond the grid's columns are passed over. The fee grids pass (11, fee-table kind)
// for layouts 11 to 14 and (13, 6) for 18, the resource summary (12, 5) for 16.
void hidecols(ostrel::GridModel& grid, const ostrel::store::Database& db, int gridIndex, int kind);

}  // namespace ostrel::calc
