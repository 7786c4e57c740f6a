#pragma once
// 主材设备分离 (sheet::zcdl): the main-material and equipment lines of a sub-item's content become
// estimate rows of their own below it, each with its quantity formula and consumption, and leave
// the sub-item.

#include "document/docslot.h"

#include <vector>

namespace ostrel::sheet {

class SheetGrid;

// Splits the lines of categories 5 and 6 of sub-item rowId, the current row of the sheet's grid.
// For each line a material row is inserted after the previous one and filled from the library
// (setxm kind 6; a code the library lacks from the line itself); with f the factor of the sub-item's unit (1 when it has none or 0) and q the
// quantity of the bill item of the unit whose id1 is the grouping number of the grid row above (1
// when there is none), its formula is "(q)/f" and quantity q / f when the line's unit begins with
// f, else "q*1" and q; its consumption is the line's consumption / f. The sub-item loses those
// lines, is marked to be costed with the new rows, and becomes the current row again. Answers the new
// rows' ids (none for a sub-item without such lines, which is left unchanged). Store failures are
// raised; the caller's transaction rolls back and the grid is rebuilt.
std::vector<qint64> zcdl(ostrel::DocSlot& doc, ostrel::sheet::SheetGrid& sheet, qint64 rowId);

}  // namespace ostrel::sheet
