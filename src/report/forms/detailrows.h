#pragma once
// Detail rows of bills, measures and price differences (report::fillbbmx): chapter rows trimmed,
// rates put into calculation texts, bill items and sub-items numbered, zero price differences
// dropped, headings and subtotals for resource categories and for entity and measure items, and
// the rows appended as records. The work table of the state holds the query's rows; its rcjbz
// chooses the field names of resource lists.

#include "report/data/feedstate.h"
#include "report/recordset.h"

namespace ostrel::report {

// The price differences by entity and measure items (option 22 "价差按实体与措施分类"), read from
// the unit's summary by source (scratchlists.h), whose lb is the source.
inline const QString kPriceDifferenceBySource = QStringLiteral(
    "select cjid as 编码,cjlb as 类别,mc as 名称,xhgg as 规格,dw as 单位,shl as 消耗量,dedj as 定额单价,"
    "scdj as 市场单价,dedj*shl as 定额合价,scdj*shl*xs as 市场合价,scdj*xs-dedj as 定额价差,"
    "(scdj*xs-dedj)*shl as 价差合计,zcf as 供材方,cd as 产地,yq as 要求,cj as 厂家,note as 备注,"
    "lb as 来源 from rcj where sc<>0 and cjlb<=3 and dedj<>scdj order by lb,cjid");

void fillbbmx(FeedState& s, Recordset& records);

// "$f" in "计算方法" replaced by the row's rate ("费率", or "备注" in resource lists).
void putRates(FeedState& s);
// The price-difference forms and "人工材料机械分类汇总表": each resource's amounts are those of
// its quantity as the form prints it (to the decimals of its column), to the cent, so that a
// reviewer multiplying a line gets its amount and the headings add up its lines.
void amountsAsPrinted(FeedState& s);
// The price-difference steps of the report data: zero differences dropped (titles containing
// "价差"), the entity and measure headings, and with option 11 the category headings.
void priceDifferences(FeedState& s);
// Reports with a field "来源" (entity items "1", measure items "2"): the headings "[措施项目]:" and
// "[实体项目]:" with their totals, a subtotal row above each category block ("[人工]:"), and a
// "合计:" row of the entity items when the report has no headings.
void entityAndMeasureTotals(FeedState& s, int source);
// Resource lists whose "序号" holds each row's category (mixes counted with the materials): rows
// from first on get a heading per category with its sums ("一 人工费", or "1 人工费 (a+b+......)"
// with option 6), rows without a market amount go, and the rows are numbered (1.1, 1.2 … with
// option 5, a, b … under each heading with option 6, else 1, 2, 3 …). For a workbook the sums of
// a category run on over its blocks and letters stop after the 25th row under a heading.
void resourceCategories(FeedState& s, int first = 1);
// The day-work form (计日工表, rows of qtgzf with their kind in "类别"): after the lines of each
// category (劳务, 材料, 施工机械: a row with a code that is no line of kind "费用") a row "<category>
// 小计" with the sum of the lines' amounts as printed.
void dayWorkSubtotals(FeedState& s);

}  // namespace ostrel::report
