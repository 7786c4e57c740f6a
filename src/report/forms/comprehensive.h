#pragma once
// The comprehensive unit-price analysis of bill pricing: the amounts of its lines per unit of
// their bill item, and its two layouts of its own: "综合单价分析表(格式一)" (each content row
// carries its bill item's code, name and unit price, the bill rows themselves are not printed) and
// "综合单价分析表[分类显示]" (each resource row shows only the columns of its category).

#include "report/data/feedstate.h"

namespace ostrel::report {

// The query gives each line's amounts as totals of the line (人工费, 材料费, 机械费, 其他, 管理费,
// 利润, 税金, whichever the form has) with the row's id and its parent's id (行号, 上级). Every
// amount becomes one per unit of the bill item: a bill row's own per unit of its quantity, those of
// the rows under it per unit of the bill's quantity, each in whole cents so that a line's amounts
// add up to its unit price and the lines of a bill item add up to the bill's, column by column, as
// printed. A line under a bill shows its share of the bill's unit price in 单价; a 小计 column
// holds the line's unit price too. A line under a bill stands for the bill's quantity in the bill's
// unit: its 合价 is that quantity at its share (the bill's 合价 apportioned in whole cents, so that
// each line multiplies as printed and the lines add up to the bill). Rows under no bill keep their
// own quantity and 合价; chapter rows keep their totals, in whole cents that add up to their 合价.
void billUnitAmounts(FeedState& s);
// 综合单价分析表(格式一): bill rows hidden, their code, unit price, subtotal and name carried to the
// rows under them, whose 工作内容 is their own name ("[code] name" with option 15).
void formatOneRows(FeedState& s);
void classifiedRows(FeedState& s);

}  // namespace ostrel::report
