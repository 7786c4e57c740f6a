#include "calc/prices/priceadjust.h"

#include "calc/prices/marketprice.h"
#include "calc/staleness.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <array>

namespace ostrel::calc {

namespace {

// The ids below a row (parameters: row id, unit, unit), as a query usable in "id IN (...)".
const char* const kBelow =
    "WITH RECURSIVE d(id) AS (SELECT id FROM tjb WHERE sybh=? AND sy=? UNION SELECT t.id FROM tjb t JOIN d ON t.sybh=d.id "
    "WHERE t.sy=?) SELECT id FROM d";

// The adjustable lines below a row: every line of those rows but the adjustment's pseudo lines.
QString linesBelow() {
  return QStringLiteral("id IN (%1) AND coalesce(cjid,'') NOT LIKE 'gcftz%'").arg(QLatin1String(kBelow));
}

// tjhlb: the coefficient of a resource line (hlb.stid) before its first price adjustment.
void ensureRecords(const store::Database& db) {
  db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS tjhlb (stid INTEGER PRIMARY KEY, xs REAL)"));
}

// The row and its descendants count as never adjusted.
void clearTotals(const store::Database& db, int unit, qint64 id) {
  db.execute(QStringLiteral("UPDATE tjb SET gcl1=1 WHERE id=? OR id IN (%1)").arg(QLatin1String(kBelow)), {id, id, unit, unit});
}

// The unit's lines changed their coefficients: its estimate is computed again and its summary,
// which reports the adjusted quantities, listed anew.
void markAdjusted(DocSlot& doc, int unit) {
  markStale(doc, unit, Derived::Estimate);
  markStale(doc, unit, Derived::Summary);
}

}  // namespace

std::vector<qint64> descendants(const store::Database& db, int unit, qint64 id) {
  std::vector<qint64> out;
  for (const store::Row& r : db.query(QString::fromLatin1(kBelow), {id, unit, unit})) out.push_back(r[0].toLongLong());
  return out;
}

int adjustPrices(DocSlot& doc, qint64 id, const PriceAdjustment& p) {
  const store::Database& db = doc.gcdb;
  const int unit = doc.dqsy;
  ensureRecords(db);
  store::Transaction tx(db);
  const std::array<std::pair<std::optional<double>, const char*>, 3> categories{
      {{p.labour, "cjlb=1"}, {p.material, "(cjlb=2 OR cjlb=4)"}, {p.machinery, "cjlb=3"}}};
  int changed = 0;
  for (const auto& [percent, category] : categories) {
    if (!percent) continue;
    const double factor = (*percent + 100) / 100;
    const QString where = linesBelow() + QStringLiteral(" AND xs IS NOT NULL AND ") + QLatin1String(category);
    db.execute(QStringLiteral("INSERT OR IGNORE INTO tjhlb (stid, xs) SELECT stid, xs FROM hlb WHERE ") + where, {id, unit, unit});
    for (const store::Row& r : db.query(QStringLiteral("SELECT stid, xs FROM hlb WHERE ") + where, {id, unit, unit})) {
      // Not rounded: a rounded coefficient would change the amount by another percentage than the
      // one typed (or by none at all for small ones).
      db.execute(QStringLiteral("UPDATE hlb SET xs=? WHERE stid=?"), {val(r[1]) * factor, r[0]});
      ++changed;
    }
  }
  // The total before the first adjustment stays for the restore.
  db.execute(QStringLiteral("UPDATE tjb SET gcl1=hj WHERE id=? AND (gcl1 IS NULL OR gcl1=1)"), {id});
  markAdjusted(doc, unit);
  tx.commit();
  return changed;
}

bool restorePrices(DocSlot& doc, qint64 id) {
  const store::Database& db = doc.gcdb;
  const int unit = doc.dqsy;
  ensureRecords(db);
  store::Transaction tx(db);
  const QString where = linesBelow() + QStringLiteral(" AND stid IN (SELECT stid FROM tjhlb)");
  const int lines = db.execute(QStringLiteral("UPDATE hlb SET xs=(SELECT xs FROM tjhlb WHERE tjhlb.stid=hlb.stid) WHERE ") + where,
                               {id, unit, unit});
  if (lines == 0) return false;
  db.execute(QStringLiteral("DELETE FROM tjhlb WHERE stid IN (SELECT stid FROM hlb WHERE %1)").arg(linesBelow()), {id, unit, unit});
  clearTotals(db, unit, id);
  markAdjusted(doc, unit);
  tx.commit();
  return true;
}

void resetCoefficients(DocSlot& doc) {
  const store::Database& db = doc.gcdb;
  ensureRecords(db);
  store::Transaction tx(db);
  db.execute(QStringLiteral("DELETE FROM tjhlb"));
  db.execute(QStringLiteral("UPDATE hlb SET xs=1 WHERE coalesce(cjid,'') NOT LIKE 'gcftz%'"));
  db.execute(QStringLiteral("UPDATE tjb SET gcl1=1"));
  markEveryUnitStale(doc, Derived::MaterialSheet);
  markEveryUnitStale(doc, Derived::Summary);
  tx.commit();
}

void resetToQuotaPrices(DocSlot& doc) {
  std::vector<PriceEntry> prices;
  for (const store::Row& r : doc.gcdb.query(
           QStringLiteral("SELECT cjid, dedj FROM hlb WHERE cjid IS NOT NULL AND cjid NOT LIKE 'gcftz%' "
                          "AND coalesce(scdj,0)<>coalesce(dedj,0) GROUP BY cjid"))) {
    prices.push_back({r[0].toString(), numberText(val(r[1]))});
  }
  if (!prices.empty()) savescdj(doc, prices);
  markEveryUnitStale(doc, Derived::Summary);
}

}  // namespace ostrel::calc
