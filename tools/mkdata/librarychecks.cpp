/*
 * Looks for contradictions between a quota library's tables and compares a price file's codes with
 * a library's. The library checks append readable lines to one shared list, so a fault found by
 * one does not stop the next. The cost and composite checks use inner joins that drop codes CJB
 * lacks; the reference check is what names those.
 */
#include "librarychecks.h"

#include "store/database.h"

#include <QSet>

#include <cmath>

namespace ostrel::mkdata {

namespace {

using store::Database;
using store::Row;

double round2(double v) { return std::round(v * 100.0) / 100.0; }

// Expects a query that selects only faulty rows, so no rows adds nothing. A row holding 7-1-2-1
// and j99 becomes the label, a colon and "7-1-2-1 / j99".
void listOffenders(const Database& db, const QString& what, const QString& sql, QStringList& problems) {
  for (const Row& r : db.query(sql)) {
    QStringList cells;
    for (int i = 0; i < r.size(); ++i) cells << r[i].toString();
    problems << what + QStringLiteral(": ") + cells.join(QStringLiteral(" / "));
  }
}

// Sums consumption times quota price for categories 1, 2 and 3 apart. Category 4 enters no sum: a
// mix is carried by its component lines, and counting it too would charge the material twice. A
// quota with no lines of a category must cost 0 there. With 2 units of labour at 49.2 the sum is
// 98.40, so a stored 98.41 is reported.
void checkQuotaCosts(const Database& db, QStringList& problems) {
  listOffenders(db, QStringLiteral("quota costs differ from its consumption at quota prices (quota, labour, material, machinery)"),
                QStringLiteral(R"(
      SELECT d.deh, d.dergf, d.declf, d.dejxf FROM DEB d WHERE
        abs(d.dergf - ifnull((SELECT sum(c.sl * j.dedj) FROM decjb c JOIN CJB j ON j.cjid = c.cjid
                              WHERE c.deh = d.deh AND j.cjlb = 1), 0)) > 0.005 OR
        abs(d.declf - ifnull((SELECT sum(c.sl * j.dedj) FROM decjb c JOIN CJB j ON j.cjid = c.cjid
                              WHERE c.deh = d.deh AND j.cjlb = 2), 0)) > 0.005 OR
        abs(d.dejxf - ifnull((SELECT sum(c.sl * j.dedj) FROM decjb c JOIN CJB j ON j.cjid = c.cjid
                              WHERE c.deh = d.deh AND j.cjlb = 3), 0)) > 0.005)"),
                problems);
}

void checkCompositePrices(const Database& db, QStringList& problems) {
  for (const Row& r : db.query(QStringLiteral(
           "SELECT c.cjid, c.dedj, c.scdj, c.nbdj, sum(p.sl * j.dedj), sum(p.sl * j.scdj), sum(p.sl * j.nbdj) "
           "FROM CJB c JOIN cjphb p ON p.phid = c.cjid JOIN CJB j ON j.cjid = p.cjid GROUP BY c.cjid"))) {
    // Columns 1 to 3 hold the stored quota, market and internal price and 4 to 6 the matching
    // sums, so one composite can give up to three lines.
    for (int k = 1; k <= 3; ++k) {
      // The sum is rounded to cents first: 89.996 becomes 90.00 and agrees with a stored 90, while
      // a stored 90.01 is reported. The 0.001 only absorbs floating-point noise.
      if (std::abs(r[k].toDouble() - round2(r[k + 3].toDouble())) > 0.001) {
        problems << QStringLiteral("composite %1 is priced %2, its breakdown gives %3")
                        .arg(r[0].toString(), r[k].toString(), QString::number(round2(r[k + 3].toDouble()), 'f', 2));
      }
    }
  }
}

void checkReferences(const Database& db, QStringList& problems) {
  struct Ref {
    const char* what;
    const char* sql;
  };
  // NOT IN yields NULL for a NULL code and would pass the row over, hence the IS NULL tests on
  // chapters. AND binds before OR, so a category 4 resource needs a breakdown whatever its unit,
  // but one of category 3 only when its unit is 台班. substr(h.hsnr, 2) drops the first character
  // before the mix code is compared.
  static const Ref refs[] = {
      {"consumption of an unknown resource", "SELECT deh, cjid FROM decjb WHERE cjid NOT IN (SELECT cjid FROM CJB)"},
      {"consumption of an unknown quota", "SELECT DISTINCT deh FROM decjb WHERE deh NOT IN (SELECT deh FROM DEB)"},
      {"quota without consumption", "SELECT deh FROM DEB WHERE deh NOT IN (SELECT deh FROM decjb)"},
      {"breakdown naming an unknown resource",
       "SELECT phid, cjid FROM cjphb WHERE phid NOT IN (SELECT cjid FROM CJB) OR cjid NOT IN (SELECT cjid FROM CJB)"},
      {"machine shift or mix without breakdown",
       "SELECT cjid FROM CJB WHERE (cjlb = 4 OR cjlb = 3 AND dw = '台班') AND cjid NOT IN (SELECT phid FROM cjphb)"},
      {"quota in an unknown chapter", "SELECT deh, sybh FROM DEB WHERE sybh IS NULL OR sybh NOT IN (SELECT syid FROM desyb)"},
      {"quota with an unknown chapter code", "SELECT deh, zj FROM DEB WHERE zj IS NULL OR zj NOT IN (SELECT fbid FROM fbmc)"},
      {"resource in an unknown chapter", "SELECT cjid, sybh FROM CJB WHERE sybh IS NULL OR sybh NOT IN (SELECT sybid FROM cjsyb)"},
      {"texts of an unknown quota", "SELECT deh FROM dePAG WHERE deh NOT IN (SELECT deh FROM DEB)"},
      {"conversion information of an unknown quota", "SELECT id, zmid FROM hsxx WHERE zmid NOT IN (SELECT id FROM DEB)"},
      {"conversion rule of an unknown quota",
       "SELECT QuotaID FROM BaseQuotaAI WHERE QuotaID <> 0 AND QuotaID NOT IN (SELECT QuotaID FROM DEB)"},
      {"auxiliary quota that does not exist",
       "SELECT QuotaID, id1 FROM BaseQuotaAI WHERE CarryMode = 3 AND CAST(id1 AS INTEGER) NOT IN (SELECT QuotaID FROM DEB)"},
      {"mix swap naming a mix its quota does not use",
       "SELECT h.id, h.hsnr FROM hsxx h JOIN DEB d ON d.id = h.zmid WHERE h.hslb = 2 AND NOT EXISTS "
       "(SELECT 1 FROM decjb c WHERE c.deh = d.deh AND c.cjid = substr(h.hsnr, 2))"},
      {"mix line without its component line (quota, component)",
       "SELECT c.deh, p.cjid FROM decjb c JOIN CJB j ON j.cjid = c.cjid AND j.cjlb = 4 JOIN cjphb p ON p.phid = c.cjid "
       "WHERE NOT EXISTS (SELECT 1 FROM decjb e WHERE e.deh = c.deh AND e.cjid = p.cjid)"},
      {"adjustment rates of an unknown chapter code", "SELECT id, zjid FROM DEAZJJFB1 WHERE zjid NOT IN (SELECT fbid FROM fbmc)"},
  };
  for (const Ref& ref : refs) {
    listOffenders(db, QString::fromUtf8(ref.what), QString::fromUtf8(ref.sql), problems);
  }
}

}  // namespace

QStringList checkQuotaLibrary(const store::Database& db) {
  QStringList problems;
  checkReferences(db, problems);
  checkCompositePrices(db, problems);
  checkQuotaCosts(db, problems);
  return problems;
}

QStringList checkPriceFile(const store::Database& prices, const store::Database& library) {
  QSet<QString> priced, known;
  // Upper case on both sides makes codes match regardless of case, and the set folds repeated
  // ones.
  for (const Row& r : prices.query(QStringLiteral("SELECT cjid FROM jgk"))) priced.insert(r[0].toString().toUpper());
  for (const Row& r : library.query(QStringLiteral("SELECT cjid FROM CJB"))) known.insert(r[0].toString().toUpper());
  QStringList missing = QStringList(known.cbegin(), known.cend()), unknown = QStringList(priced.cbegin(), priced.cend());
  missing.removeIf([&priced](const QString& c) { return priced.contains(c); });
  unknown.removeIf([&known](const QString& c) { return known.contains(c); });
  // QSet has no fixed order; sorting keeps the messages the same from run to run.
  missing.sort();
  unknown.sort();
  QStringList problems;
  if (!missing.isEmpty()) problems << QStringLiteral("resources without a price: ") + missing.join(QStringLiteral(", "));
  if (!unknown.isEmpty()) problems << QStringLiteral("prices of codes the library lacks: ") + unknown.join(QStringLiteral(", "));
  return problems;
}

}  // namespace ostrel::mkdata
