#pragma once
// The section budget table (titles containing "分部分项预算表"): the resources as rows and four
// sub-items of a section item per part as column groups (consumption per unit, quantity, quota
// amount, market amount), then the fee lines of the unit's program. A part whose fourth group has
// no sub-item shows the section item's totals there ("单位4" reads "合计"). The amounts print in
// whole cents: each sub-item's labour, material and machinery lines add up to its direct cost
// (directcosts.h), and a total is the sum of the lines of the groups as printed.

#include "report/data/feedstate.h"

namespace ostrel::report {

void sectionBudgetTable(FeedState& s);

}  // namespace ostrel::report
