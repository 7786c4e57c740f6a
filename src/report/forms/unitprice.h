#pragma once
// The unit-price analysis of one section or bill item per part ("单价分析表", "单价分析表1",
// "单价分析表-分项", "合价分析表", titles containing "单价汇总表" or "单价计算表") and the composition
// table "工程项目单价构成表". Record fetching has put the part's item id into reportState(doc).hzmc, its
// resource totals into the scratch list rcjsl1 and the item's quantity into reportState(doc).bbje.

#include "report/data/feedstate.h"

namespace ostrel::report {

// Whether the title is one of the resource summaries that keep the query's rows as they are.
bool keepsResourceRows(const QString& title);

// The resource rows of a part: mixes broken down (option 28), categories folded (main material and
// equipment with the materials, the management-fee line as 4, others as 9), sorted by category,
// the item's sub-items above them (option 7) and everything per unit of the item.
void normaliseResources(FeedState& s);

// The resource rows of the part's item (from the first resource row) as the section budget table
// prints its lines over the item's sub-items: their quantities and amounts in cents, the labour,
// material and machinery amounts adding up to the item's direct cost, and per unit of the item
// again adding up to the direct cost per unit that the fee lines show. Not for a supplementary
// sub-item's report.
void itemResourceAmounts(FeedState& s);

// Shares filtered (options 8 and 2), category headings, numbering, 其他材料费 and 其他机械费, and
// the fee lines of the unit's fee program with their amounts per unit of the item (in cents, a
// line that sums others adding up to them) and their rates.
void analyseUnitPrice(FeedState& s);

// "工程项目单价构成表": each item followed by its unit price and the amounts per unit of its
// children, in cents adding up to the unit price; children beyond the form's process columns go
// on in further pairs of rows (names, amounts); process columns beyond the largest number of
// children hidden.
void compositionTable(FeedState& s);

// The thresholds of the share filter in percent (materials, machinery): the setting 单价分析 as
// "m|j"; a missing or malformed setting gives the defaults 3 and 1.
std::pair<double, double> shareThresholds(const store::Database& db);

}  // namespace ostrel::report
