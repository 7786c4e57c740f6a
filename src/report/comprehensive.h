#pragma once
// The comprehensive unit-price analysis of bill pricing in its two layouts of its own:
// "综合单价分析表(格式一)" (each content row carries its bill item's code, name, unit price and
// subtotal, the bill rows themselves are not printed) and "综合单价分析表[分类显示]" (each resource
// row shows only the columns of its category).

#include "report/feedstate.h"

namespace ostrel::report {

void formatOneRows(FeedState& s);
void classifiedRows(FeedState& s);

}  // namespace ostrel::report
