#include "report/data/scratchlists.h"

#include "calc/summary/rcj.h"
#include "store/numbers/values.h"

#include <QHash>

namespace ostrel::report {

void unitResourceTotals(ScratchTables& scratch, const store::Database& db, int dqsy) {
  if (!scratch.make(QStringLiteral("rcjsl"))) return;
  db.execute(QStringLiteral("INSERT INTO temp.rcjsl (cjid, shl) SELECT r.cjid, sum(r.shl * 1) FROM main.rcj r "
                            "WHERE r.lb = ?1 AND (EXISTS (SELECT 1 FROM main.cjb c WHERE c.cjid = r.cjid AND c.sc <> 0) "
                            "OR r.cjlb IN (1, 2) AND EXISTS (SELECT 1 FROM main.cjphb p INNER JOIN main.rcj m ON m.cjid = p.phid "
                            "AND m.lb = ?1 AND m.cjlb = 3 INNER JOIN main.cjb c ON c.cjid = m.cjid AND c.sc <> 0 "
                            "WHERE p.cjid = r.cjid)) GROUP BY r.cjid"),
             {dqsy});
}

bool summaryBySource(ScratchTables& scratch, const store::Database& db, int dqsy) {
  try {
    if (!scratch.make(QStringLiteral("rcj"))) return false;
    const QHash<QString, double> entity = calc::sheetQuantities(db, dqsy, 1);
    const QHash<QString, double> measure = calc::sheetQuantities(db, dqsy, 10);
    for (const store::Row& r : db.query(QStringLiteral("SELECT rowid, cjid, shl FROM main.rcj WHERE lb = ?"), {dqsy})) {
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
    try {
      db.execute(QStringLiteral("DELETE FROM temp.rcj"));
      db.execute(QStringLiteral("INSERT INTO temp.rcj SELECT * FROM main.rcj"));
    } catch (const store::StoreError&) {
    }
    return false;
  }
}

bool readsSummarySource(const QString& query) {
  return query.contains(QStringLiteral("lb as 来源")) && query.contains(QStringLiteral(" from rcj"));
}

QString onSummaryBySource(const QString& query) {
  QString q = query;
  return q.replace(QStringLiteral(" from rcj"), QStringLiteral(" from temp.rcj"));
}

void billResourceTotals(ScratchTables& scratch, const store::Database& db, int dqsy) {
  if (!scratch.make(QStringLiteral("tjb")) || !scratch.make(QStringLiteral("rcjsl1"))) return;
  const StepTransaction writes(db);  // a row's number is written by itself: one transaction, not one a row
  QStringList columns;
  for (const QString& name : db.columns(QStringLiteral("tjb"))) {
    columns << (name.compare(QLatin1String("id1"), Qt::CaseInsensitive) == 0 ? QStringLiteral("0") : store::quoteIdentifier(name));
  }
  db.execute(QStringLiteral("INSERT INTO temp.tjb SELECT %1 FROM main.tjb").arg(columns.join(QStringLiteral(", "))));
  // Each bill item of the estimate sheet numbered in sheet order (one without a place in the sheet
  // keeps 0), and the rows below it with its number (a bill item under another starts its own).
  // Numbered here in one ordered pass: a count of the bills before each one grows with the square
  // of the sheet.
  store::Statement number = db.prepare(QStringLiteral("UPDATE temp.tjb SET id1 = ? WHERE id = ?"));
  qint64 n = 0;
  for (const store::Row& bill : db.query(QStringLiteral("SELECT id FROM main.tjb WHERE sy = ? AND bg = 1 AND lb = '清单' AND syid IS NOT NULL "
                                                        "ORDER BY syid, id"),
                                         {dqsy})) {
    number.bindInteger(1, ++n).bind(2, bill[0]).execute();
  }
  const auto below = db.query(QStringLiteral("WITH RECURSIVE under(id, n) AS (SELECT id, id1 FROM temp.tjb WHERE id1 > 0 UNION ALL "
                                             "SELECT c.id, u.n FROM under u INNER JOIN main.tjb c ON c.sybh = u.id WHERE c.lb <> '清单') "
                                             "SELECT id, n FROM under"));
  for (const store::Row& row : below) {
    number.bind(1, row[1]).bind(2, row[0]).execute();
  }
  db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.tjb_bill ON tjb (id1)"));
  db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.tjb_parent ON tjb (sybh)"));
  db.execute(QStringLiteral("INSERT INTO temp.rcjsl1 (id1, cjid, shl) SELECT t.id1, h.cjid, sum(h.shl * h.xs * t.gcl) "
                            "FROM temp.tjb t CROSS JOIN main.hlb h ON h.id = t.id WHERE t.id1 > 0 GROUP BY t.id1, h.cjid"));
}

bool readsBillTotals(const QString& query) {
  return query.contains(QStringLiteral("rcjsl1")) || query.contains(QStringLiteral("id1"));
}

}  // namespace ostrel::report
