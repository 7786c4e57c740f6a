#pragma once
// Record fetching of the document's report (Fortb.Report_FetchRecord): decides from the report's
// title whether the report is shown part by part and how many parts it has, sets the part
// parameters "页数" and "总页数", narrows the query to the current part, prepares the resource
// lists that resource reports read, and hands the query to the report data feeder.
//
// Paged reports: the bill list "工程量清单" one chapter per part; the unit-price analyses (titles
// containing "合价分析表", or "单价分析表" but not "[分类显示]") one section or bill item with
// sub-items per part (the comprehensive analysis, whose query lists every bill item, narrowed to
// the part's item and the rows under it); the section budget table ("分部分项预算表") four
// sub-item columns per part. Each step runs on its own: one that cannot run does not stop the next.
// Chapters, items and sub-items are told by their kind (分部; 分项 and 清单; 子目 and 估价).
//
// The lists that resource reports read (rcjsl, rcjsl1; for the comprehensive unit-price analysis
// the bill-item ordinals in tjb.id1 with rcjsl1 per ordinal), the unit's summary by source for a
// query whose 来源 is the summary's lb (scratchlists.h), the chapter rows of "工程清单" (tznr) and
// the quantity lines of a report on gcl (lines with a zero result left out) are prepared in
// temporary tables of the document's connection that stand in for the project's tables while the
// report's query runs; the project file is never written by showing, printing or exporting.

#include "report/data/feedstate.h"
#include "report/reportsession.h"

#include <optional>

namespace ostrel::report {

// Forms that read the project's resource table cjb (the labour-material-machine summary 02表, the
// section budget table, the unit-price analysis, the machine-shift prices) are complete only once
// the unit's summary (rcj) has been built: until then they show kAwaitsSummaryNotice at the foot of
// their report header instead of partial figures, and no records.
bool awaitsSummary(const store::Database& db, const QString& query, int sy);
inline const QString kAwaitsSummaryNotice =
    QStringLiteral("本表依据工料机汇总编制，当前合同段尚未生成工料机汇总，暂不能输出本表数据。");

// Section and bill items of the unit's estimate that have sub-items, in sheet order (id, gcl): the
// items of the unit-price analyses, one a part.
std::vector<store::Row> analysedItems(const store::Database& db, int dqsy);
// The id of the item of that part (from 1) in that order; none past the last item.
std::optional<qint64> analysedItem(const store::Database& db, int dqsy, int part);
// The ids of the items of a paged analysis, one per part: read anew for part 1 (or when none are
// kept) into reportState(doc).hzmc, which later parts of the same run reuse.
const QStringList& analysedItemKeys(DocSlot& doc, int part);

// Fetches the records of the part shown into records.
void fetchRecords(ReportSession& session, Recordset& records, const FeedHooks& hooks = {});

// Makes fetchRecords the session's record fetching.
void installReportData(ReportSession& session, FeedHooks hooks = {});

// The sub-item column slots of the section budget table: each section or bill item with sub-items
// starts a new part of four columns, its sub-items fill consecutive slots and the slot after them
// is its total column. Answers the largest slot given (0 when none).
int lastSubItemSlot(const store::Database& db, int dqsy);

}  // namespace ostrel::report
