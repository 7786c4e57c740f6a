/*
 * Loads the records of one template: scratch tables are filled first, then the query is narrowed
 * to the unit and run, and row rules rework the loaded table in place. loadbbsj picks the rules by
 * words of the query and the name, and FeedState carries the table through them. Their order
 * matters, since later rules work on rows that earlier ones have sorted or rewritten. The caller
 * gets the table by move at the end, also when loading failed.
 */
#include "exchange/excel/templatedata.h"

#include "document/projectoption.h"
#include "exchange/excel/templateresources.h"
#include "report/data/feeder.h"
#include "report/data/scratchlists.h"
#include "report/forms/comprehensive.h"
#include "report/forms/detailrows.h"
#include "report/forms/estimatebook.h"
#include "store/numbers/values.h"

namespace ostrel::exchange {

namespace {

using report::FeedState;

// The scratch lists the query reads, prepared as temporary tables of the connection.
void prepare(report::ScratchTables& scratch, const DocSlot& doc, const QString& sql) {
  const store::Database& db = doc.gcdb;
  try {
    if (sql.contains(QStringLiteral("gcl.")) && scratch.make(QStringLiteral("gcl"))) {
      // A NULL in gcl fails this comparison too, so such lines are left out along with the zero
      // ones.
      db.execute(QStringLiteral("INSERT INTO temp.gcl SELECT * FROM main.gcl WHERE gcl <> 0"));
    }
    // Such a query also contains rcjsl, but isResourceList refuses the pair, so one text never
    // meets both branches.
    if (sql.contains(QStringLiteral("cjb")) && sql.contains(QStringLiteral("rcjsl.shl"))) {
      report::unitResourceTotals(scratch, db, doc.dqsy);
    } else if (isResourceList(sql)) {
      prepareResourceLists(scratch, doc);
    }
  } catch (const store::StoreError&) {
    // The query then reads the project's own (empty) scratch tables.
  }
}

}  // namespace

bool loadbbsj(DocSlot& doc, const ProgramValues& app, const QString& name, const QString& source, report::WorkTable& table, QString* error,
              const std::function<bool(qint64)>& keepRunning) {
  QString sql = source;
  const bool bySource = name.contains(QStringLiteral("价差")) && doc.xtcs[kDifferencesWorksAndMeasures];
  if (bySource) sql = report::kPriceDifferenceBySource;
  // Built once the query is chosen, because prepare looks for table names in the text that will
  // run.
  report::ScratchTables scratch(doc.gcdb);
  prepare(scratch, doc, sql);
  // A source column taken from the summary's lb reads the summary by source, which holds the unit's
  // rows only.
  if (!report::readsSummarySource(sql) || !report::summaryBySource(scratch, doc.gcdb, doc.dqsy)) {
    sql = report::unitQuery(sql, name, doc.dqsy);
  }
  const bool resources = isResourceList(sql);

  report::Report none;
  const report::FeedHooks hooks;
  FeedState s(doc, app, none, hooks);
  s.workbook = true;
  s.title = name;
  s.sql = sql;
  const bool loaded = s.table.load(doc.gcdb, sql, {}, error, report::QueryLimit{report::kReportQueryLimitMs, keepRunning});
  // Row 0 holds the column names, so a query without records skips the rules and still answers
  // true.
  if (loaded && s.table.lastRow() >= 1) {
    report::putRates(s);
    if (sql.contains(QStringLiteral("tjb"))) {
      if (s.has(QStringLiteral("类别"))) {
        report::estimateBookRows(s);
      } else {
        report::cutNames(s);
      }
      if (!name.contains(QStringLiteral("计算")) && !name.contains(QStringLiteral("分析"))) report::numberByKind(s);
    }
    int first = 1;  // the first resource row, below the sub-items of a resource list
    // Comes before amountsAsPrinted, so that the amounts written here pass through it as well.
    if (resources && s.has(QStringLiteral("消耗量"))) first = sortResources(s);
    report::amountsAsPrinted(s);
    if (sql.contains(QStringLiteral("rcjsl.")) || sql.contains(QStringLiteral("lb as 来源 from"))) report::priceDifferences(s);
    if (resources && s.has(QStringLiteral("序号")) && s.has(QStringLiteral("名称"))) groupResources(s, first);
    if (const int src = s.pos(QStringLiteral("来源")); src > 0) report::entityAndMeasureTotals(s, src);
    if (name.contains(QStringLiteral("单方造价表"))) report::costPerArea(s);
    if (name.contains(QStringLiteral("工程量计算表"))) report::quantityTable(s);
    if (name.contains(QStringLiteral("综合单价分析表"))) report::billUnitAmounts(s);
    // This name also contains 综合单价分析表, so billUnitAmounts has already run on its rows.
    if (name == QStringLiteral("综合单价分析表(格式一)")) {
      report::formatOneRows(s);
    } else {
      report::workContent(s);
    }
  }
  table = std::move(s.table);
  return loaded;
}

}  // namespace ostrel::exchange
