#pragma once
// The report data feeder (report::fillbb): runs a report's query on the document's project file
// for its unit project, reshapes the rows by the report's title and appends them to the report's
// detail records.
//
// The query is narrowed to the unit project in use before it runs: "from tjb where" gets the unit
// and sheet 1 in front of its condition (on both sides of a first " or "), an aliased "from tjb t
// where" the unit, "from rcj where" the unit's summary rows, and the per-unit tables fl, csxmb,
// qtcsf, qtxmf, qtgzf and hzb their unit. "总预算汇总表" reads every unit and is not narrowed, nor
// is the summary of "总工料机".
//
// Reports are fed from what the project holds: the feeder reads the project file and never writes
// it. The audit form opens the compared file read-only.

#include "report/data/feedstate.h"
#include "report/recordset.h"

namespace ostrel::report {

// The notice of a report whose query was stopped, naming the bound it reached: it then shows no
// records.
QString queryStoppedNotice(store::QueryWatch::Stop stop);
inline const QString kQueryCancelledNotice = QStringLiteral("报表数据的查询已被取消，本表没有输出数据。");

// Feeds the records of the current part. query receives the text that ran; params are the values
// of its "?" placeholders; rcjbz (non-zero when the caller prepared a per-part resource list)
// chooses the field vocabulary. The query runs under the watch of the hooks and its time limit;
// answers the notice of a query that was stopped (then no record is fed), empty otherwise. reads,
// when given, holds what the parts of a run read alike; lines, the resource lines of the part's
// sub-items read with its resource list.
QString fillbb(DocSlot& doc, const ProgramValues& app, Report& report, Recordset& records, QString& query, const QVariantList& params,
            int rcjbz, const FeedHooks& hooks = {}, PartReads* reads = nullptr, const ReadLines* lines = nullptr);

// Work content of the content rows under options 14 and 15: the name, or "[code] name".
void workContent(FeedState& s);

// The query narrowed to the unit project (the rewriting above); exposed for the tests.
QString unitQuery(const QString& query, const QString& title, int dqsy);

}  // namespace ostrel::report
