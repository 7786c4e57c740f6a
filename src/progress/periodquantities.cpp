/*
 * Reads and writes the quantities per period, kept in jdsl by period and estimate row. Rows are
 * loaded through one shared select and turned into ProgressRow, and writes go through a single
 * helper that stores a value or deletes the entry. Entering and adjusting both run in one
 * transaction and return the ids they wrote, so a caller knows which rows to refresh. A missing
 * quantity is kept apart from 0 throughout.
 */
#include "progress/periodquantities.h"

#include "store/numbers/values.h"

#include <cmath>

namespace ostrel::progress {

namespace {

ProgressRow rowOf(const store::Row& r) {
  ProgressRow p;
  p.id = r.value(QStringLiteral("id")).toLongLong();
  p.sy = r.value(QStringLiteral("sy")).toInt();
  p.bg = r.value(QStringLiteral("bg")).toInt();
  p.lbid = r.value(QStringLiteral("lbid")).toInt();
  p.zj = r.value(QStringLiteral("zj")).toString();
  p.deh = r.value(QStringLiteral("deh")).toString();
  // Trimmed because the type is later compared for equality with 分部 and 费用.
  p.lb = r.value(QStringLiteral("lb")).toString().trimmed();
  p.mc = r.value(QStringLiteral("mc")).toString();
  p.dw = r.value(QStringLiteral("dw")).toString();
  const QVariant g = r.value(QStringLiteral("gcl"));
  // A null stays empty here; the calculations below take it as 0.
  if (!g.isNull()) p.gcl = val(g);
  return p;
}

// rowOf reads these columns by name, so a field added there needs its column here as well.
const QString kRowSelect = QStringLiteral("select id, sy, bg, lbid, zj, deh, lb, mc, dw, gcl from tjb");

std::optional<ProgressRow> rowById(const store::Database& db, qint64 id) {
  const auto r = db.queryOne(kRowSelect + QStringLiteral(" where id=?"), {id});
  if (!r) return std::nullopt;
  return rowOf(*r);
}

// An empty value removes the entry rather than storing a null or 0, so the row counts again as
// having none in this period.
void put(const store::Database& db, int period, const ProgressRow& row, std::optional<double> value) {
  if (value)
    db.execute(QStringLiteral("insert or replace into jdsl (jdid, id, sy, sl) values (?, ?, ?, ?)"),
               {period, row.id, row.sy, *value});
  else
    db.execute(QStringLiteral("delete from jdsl where jdid=? and id=?"), {period, row.id});
}

// Every row of the chapter of a row: the same chapter code in the same unit and sheet.
std::vector<ProgressRow> chapterOf(const store::Database& db, const ProgressRow& row) {
  // The rows are collected before the caller starts writing, so no query is open over them during
  // the updates.
  std::vector<ProgressRow> rows;
  for (const store::Row& r : db.query(kRowSelect + QStringLiteral(" where sy=? and bg=? and zj=?"), {row.sy, row.bg, row.zj}))
    rows.push_back(rowOf(r));
  return rows;
}

}  // namespace

std::vector<ProgressRow> progressRows(const ProgressFile& progress, bool chaptersOnly) {
  std::vector<ProgressRow> rows;
  const QString where = chaptersOnly ? QStringLiteral(" where lbid<=2") : QString();
  for (const store::Row& r : progress.db().query(kRowSelect + where + QStringLiteral(" order by sy, bg, syid")))
    rows.push_back(rowOf(r));
  return rows;
}

// A missing entry and a stored null both come back as empty.
std::optional<double> quantity(const ProgressFile& progress, int period, qint64 rowId) {
  const QVariant v = progress.db().scalar(QStringLiteral("select sl from jdsl where jdid=? and id=?"), {period, rowId});
  if (v.isNull()) return std::nullopt;
  return val(v);
}

QHash<qint64, double> quantities(const ProgressFile& progress, int period) {
  QHash<qint64, double> map;
  for (const store::Row& r : progress.db().query(QStringLiteral("select id, sl from jdsl where jdid=? and sl is not null"), {period}))
    map.insert(r[0].toLongLong(), val(r[1]));
  return map;
}

// An unknown row or period gives an empty list and writes nothing.
std::vector<qint64> enterQuantity(const ProgressFile& progress, int period, qint64 rowId, std::optional<double> value) {
  const store::Database& db = progress.db();
  const auto row = rowById(db, rowId);
  if (!row || !progress.period(period)) return {};
  std::vector<qint64> changed;
  store::Transaction tx = db.transaction();
  // On a 分部 row the value is a factor, not an amount: 0.5 gives a chapter row with quantity 200
  // the amount 100. Without a value only the row's own entry is removed.
  if (row->lb == QStringLiteral("分部") && value) {
    for (const ProgressRow& r : chapterOf(db, *row)) {
      put(db, period, r, r.gcl.value_or(0) * *value);
      changed.push_back(r.id);
    }
  } else {
    put(db, period, *row, value);
    changed.push_back(row->id);
  }
  tx.commit();
  return changed;
}

std::optional<double> parseCoefficient(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !isNumeric(text) || !std::isfinite(v) || v < 0) return std::nullopt;
  return v;
}

// Sets the period's quantity to a share of each row's total quantity, as long as the row is not
// used up by it. The result may hold an id more than once, for instance when two listed rows share
// a chapter.
std::vector<qint64> adjustQuantities(const ProgressFile& progress, int period, const std::vector<qint64>& rowIds,
                                     double coefficient, bool byChapter) {
  const store::Database& db = progress.db();
  if (!progress.period(period) || !std::isfinite(coefficient) || coefficient < 0) return {};
  std::vector<qint64> changed;
  store::Transaction tx = db.transaction();
  for (const qint64 id : rowIds) {
    const auto row = rowById(db, id);
    if (!row || row->lbid <= 0 || row->lb == QStringLiteral("费用")) continue;
    const double q = row->gcl.value_or(0);
    // SQLite's total() gives 0 when there are no entries. It sums over all periods, this one
    // included, and is read anew for each id, so amounts written earlier in this loop count.
    const double s = val(db.scalar(QStringLiteral("select total(sl) from jdsl where id=?"), {id}));
    // The comparison is strict: with quantity 100 and 60 already entered, 0.3 passes (90) and
    // stores 30, but 0.4 reaches 100 and the row is skipped. A row with quantity 0 and nothing
    // entered is skipped too.
    if (!(coefficient * q + s < q)) continue;
    if (byChapter) {
      for (const ProgressRow& r : chapterOf(db, *row)) {
        put(db, period, r, r.gcl.value_or(0) * coefficient);
        changed.push_back(r.id);
      }
    } else {
      put(db, period, *row, coefficient * q);
      changed.push_back(id);
    }
  }
  tx.commit();
  return changed;
}

}  // namespace ostrel::progress
