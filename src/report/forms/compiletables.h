#pragma once
// The data tables of the highway compile method: "建筑安装工程费计算数据表" (codes and counts of the
// estimate tree, quota adjustments), "其他直接费统计表" (the fee classes the estimate uses),
// "机械台班单价计算表" (fixed cost, crew and fuel of each machine shift), "辅助生产工、料、机械台班单位
// 数量表" (one column per resource of the self-procured items) and "自采材料料场价格计算表" (a quantity
// and amount pair per resource, at the market prices the material was costed with, the amounts
// with the indirect cost making its price). Resource columns the items do not take are hidden; resources
// beyond the form's columns continue on further parts, the items listed again on each. And
// "建筑安装工程费计算表" (03表), whose labour, material and machinery amounts of an item are those
// of its sub-items as the section budget table prints them, adding up to its direct cost.

#include "report/data/feedstate.h"

namespace ostrel::report {

void installationDataTable(FeedState& s);
void otherDirectCostTable(FeedState& s);
void machineShiftTable(FeedState& s);
void auxiliaryProductionTable(FeedState& s);
void selfProcuredPriceTable(FeedState& s);
// The item's id in the query's column 行号; without it the amounts stay as the query gave them.
void installationCostTable(FeedState& s);

// The code of the machine shift's fixed cost (不变费用: depreciation, overhaul, maintenance and
// installation, in 元): the project setting 机械不变费编码, by default "1003". Its consumption is
// read from the quota library and it does not count in the variable cost.
QString fixedCostCode(const store::Database& db);

}  // namespace ostrel::report
