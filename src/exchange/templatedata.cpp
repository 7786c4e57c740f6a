#include "exchange/templatedata.h"

#include "calc/rcj.h"
#include "exchange/templateresources.h"
#include "report/comprehensive.h"
#include "report/detailrows.h"
#include "report/estimatebook.h"
#include "report/feeder.h"
#include "report/scratchtables.h"
#include "store/values.h"

namespace ostrel::exchange {

namespace {

using report::FeedState;

// The scratch lists the query reads, prepared as temporary tables of the connection.
void prepare(report::ScratchTables& scratch, const DocSlot& doc, const QString& sql) {
  const store::Database& db = doc.gcdb;
  try {
    if (sql.contains(QStringLiteral("gcl.")) && scratch.make(QStringLiteral("gcl"))) {
      db.execute(QStringLiteral("INSERT INTO temp.gcl SELECT * FROM main.gcl WHERE gcl <> 0"));
    }
    if (sql.contains(QStringLiteral("cjb")) && sql.contains(QStringLiteral("rcjsl.shl"))) {
      if (scratch.make(QStringLiteral("rcjsl"))) {
        db.execute(QStringLiteral("INSERT INTO temp.rcjsl (cjid, shl) SELECT cjid, sum(shl * 1) FROM main.rcj "
                                  "WHERE sc <> 0 AND lb = ? GROUP BY cjid"),
                   {doc.dqsy});
      }
    } else if (isResourceList(sql)) {
      prepareResourceLists(scratch, doc);
    }
  } catch (const store::StoreError&) {
    // The query then reads the project's own (empty) scratch tables.
  }
}

// The unit's resource summary with each resource's source in lb: 1 for what the rows of the
// estimate sheet (entity items) consume, 2 for the second sheet's rows (measure items). A resource
// both consume stands twice, its total quantity shared in proportion to the two sheets' quantities.
bool summaryBySource(report::ScratchTables& scratch, const DocSlot& doc) {
  const store::Database& db = doc.gcdb;
  try {
    if (!scratch.make(QStringLiteral("rcj"))) return false;
    const QHash<QString, double> entity = calc::sheetQuantities(db, doc.dqsy, 1);
    const QHash<QString, double> measure = calc::sheetQuantities(db, doc.dqsy, 10);
    for (const store::Row& r : db.query(QStringLiteral("SELECT rowid, cjid, shl FROM main.rcj WHERE lb = ?"), {doc.dqsy})) {
      const QString code = r[1].toString().toLower();
      const double e = entity.value(code);
      const double m = measure.value(code);
      const double total = val(r[2]);
      QList<std::pair<int, double>> parts;
      if (e == 0 && m == 0) parts = {{1, total}};
      if (e != 0) parts.append({1, total * e / (e + m)});
      if (m != 0) parts.append({2, total * m / (e + m)});
      for (const auto& [source, quantity] : parts) {
        db.execute(QStringLiteral("INSERT INTO temp.rcj SELECT * FROM main.rcj WHERE rowid = ?"), {r[0]});
        db.execute(QStringLiteral("UPDATE temp.rcj SET lb = ?, shl = ? WHERE rowid = ?"), {source, quantity, db.lastInsertId()});
      }
    }
    return true;
  } catch (const store::StoreError&) {
    // The summary as it stands then, narrowed to the unit like any other query.
    try {
      db.execute(QStringLiteral("DELETE FROM temp.rcj"));
      db.execute(QStringLiteral("INSERT INTO temp.rcj SELECT * FROM main.rcj"));
    } catch (const store::StoreError&) {
    }
    return false;
  }
}

}  // namespace

bool loadbbsj(DocSlot& doc, const ProgramValues& app, const QString& name, const QString& source, report::WorkTable& table, QString* error) {
  QString sql = source;
  const bool bySource = name.contains(QStringLiteral("价差")) && doc.xtcs[22];
  if (bySource) sql = report::kPriceDifferenceBySource;
  report::ScratchTables scratch(doc.gcdb);
  prepare(scratch, doc, sql);
  // The summary by source holds the unit's rows only.
  if (!bySource || !summaryBySource(scratch, doc)) sql = report::unitQuery(sql, name, doc.dqsy);
  const bool resources = isResourceList(sql);

  report::Report none;
  const report::FeedHooks hooks;
  FeedState s(doc, app, none, hooks);
  s.workbook = true;
  s.title = name;
  s.sql = sql;
  const bool loaded = s.table.load(doc.gcdb, sql, {}, error);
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
    if (resources && s.has(QStringLiteral("消耗量"))) first = sortResources(s);
    if (sql.contains(QStringLiteral("rcjsl.")) || sql.contains(QStringLiteral("lb as 来源 from"))) report::priceDifferences(s);
    if (resources && s.has(QStringLiteral("序号")) && s.has(QStringLiteral("名称"))) groupResources(s, first);
    if (const int src = s.pos(QStringLiteral("来源")); src > 0) report::entityAndMeasureTotals(s, src);
    if (name.contains(QStringLiteral("单方造价表"))) report::costPerArea(s);
    if (name.contains(QStringLiteral("工程量计算表"))) report::quantityTable(s);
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
