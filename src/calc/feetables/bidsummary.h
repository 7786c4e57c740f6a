#pragma once
// A budget template's fee summary (工程总价表) laid over an estimate made as a bid (定额计价, or
// 更换工程模板 to a budget template). The summary reads the estimate by the names of a budget's parts:
// part one `a` (建筑安装工程费) and, beside it, the other items (其他项目, qtf) and the day work
// (lxf). A bid's estimate holds the same figures under its own names: the works in its chapters A1
// to A7, the provisional sum in row ZLJE and the day work in row JRG, which is the day-work table's
// total. So part one reads the unit's chapters, and a 暂列金额 without a base of its own takes the
// estimate's: the summary then adds up to the estimate's total, as it does in a budget. A unit
// whose estimate has a part one of its own (a budget) keeps the summary as it is.

#include "store/database.h"

namespace ostrel::calc {

// Rewrites the bases of every unit's fee summary and other items as above.
void readBidFiguresInTheSummary(const store::Database& db);

}  // namespace ostrel::calc
