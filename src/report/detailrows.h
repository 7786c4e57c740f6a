#pragma once
// Detail rows of bills, measures and price differences (Compute.fillbbmx): chapter rows trimmed,
// rates put into calculation texts, bill items and sub-items numbered, zero price differences
// dropped, headings and subtotals for resource categories and for entity and measure items, and
// the rows appended as records. The work table of the state holds the query's rows; its rcjbz
// chooses the field names of resource lists.

#include "report/feedstate.h"
#include "report/recordset.h"

namespace ostrel::report {

void fillbbmx(FeedState& s, Recordset& records);

// "$f" in "计算方法" replaced by the row's rate ("费率", or "备注" in resource lists).
void putRates(FeedState& s);
// The price-difference steps of the report data: zero differences dropped (titles containing
// "价差"), the entity and measure headings, and with option 11 the category headings.
void priceDifferences(FeedState& s);
// Reports with a field "来源" (entity items "1", measure items "2"): the headings "[措施项目]:" and
// "[实体项目]:" with their totals, a subtotal row above each category block ("[人工]:"), and a
// "合计:" row of the entity items when the report has no headings.
void entityAndMeasureTotals(FeedState& s, int source);

}  // namespace ostrel::report
