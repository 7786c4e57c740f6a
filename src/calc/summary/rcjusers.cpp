/*
 * Answers where a resource is used in a unit and what a composite is made of, and stores an edited
 * component quantity. The lookup of users runs one query over the resource lines joined to their
 * estimate rows, first for the code itself and then for each composite holding it, scaling the
 * latter by the holding quantity. The edit writes cjphb, reprices from it and marks derived
 * results stale in every unit, while the two listings only read.
 */
#include "calc/summary/rcjusers.h"

#include "calc/prices/marketprice.h"
#include "calc/staleness.h"
#include "document/projectoption.h"
#include "store/numbers/values.h"

#include <QHash>

#include <algorithm>

namespace ostrel::calc {

namespace {

// The composites holding the code directly, each with the quantity of the code per unit of the
// composite. One level, as the summary counts: a fuel inside a power unit inside a machine is the
// power unit's, not the machine's.
QHash<QString, std::pair<QString, double>> holders(const store::Database& db, const QString& code) {
  QHash<QString, std::pair<QString, double>> result;
  for (const store::Row& r : db.query(QStringLiteral("SELECT phid, sl FROM cjphb WHERE cjid = ? COLLATE NOCASE AND phid IS NOT NULL"), {code})) {
    // Keyed in lower case, so spellings of a composite differing only in case share an entry and
    // their quantities add up: 0.2 and 0.3 give 0.5. The spelling read last is the one looked up
    // later.
    auto& entry = result[r[0].toString().toLower()];
    entry.first = r[0].toString();
    entry.second += val(r[1]);
  }
  return result;
}

}  // namespace

std::vector<ResourceUser> resourceUsers(const DocSlot& doc, int unit, const QString& code) {
  const store::Database& db = doc.gcdb;
  std::optional<store::Statement> consumption;
  if (doc.dedb.isOpen() && doc.dedb.hasTable(QStringLiteral("decjb"))) {
    consumption.emplace(doc.dedb.prepare(QStringLiteral("SELECT sl FROM decjb WHERE deh = ? AND cjid = ?")));
  }
  std::vector<ResourceUser> users;
  const QString select = QStringLiteral(
      "SELECT tjb.deh, tjb.mc, tjb.dw, tjb.gcl, tjb.dj, tjb.hj, hlb.shl * hlb.xs * tjb.gcl, tjb.debh, tjb.id FROM hlb "
      "INNER JOIN tjb ON hlb.id = tjb.id WHERE hlb.cjid = ? AND tjb.sy = ? ORDER BY tjb.bg, tjb.syid, hlb.stid");
  // One entry per resource line, so a row with two lines of the code appears twice. For a
  // composite, per scales the line's product: gcl 10 × shl 2 × xs 1 at 0.5 per unit gives 10 used.
  const auto read = [&](const QString& lineCode, double per, bool through) {
    for (const store::Row& r : db.query(select, {lineCode, unit})) {
      ResourceUser u;
      u.id = r[8].toLongLong();
      u.deh = r[0].toString();
      u.mc = r[1].toString();
      u.dw = r[2].toString();
      u.gcl = r[3];
      u.dj = r[4];
      u.hj = r[5];
      // A null factor makes the product null and leaves used unset, which differs from a quantity
      // of 0.
      if (!r[6].isNull()) u.used = val(r[6]) * per;
      u.throughComposite = through;
      if (!through && consumption && !r[7].toString().isEmpty()) {
        consumption->reset();
        consumption->bindAll({r[7], code});
        if (consumption->next()) u.standard = val(r[3]) * val(consumption->value(0));
        consumption->reset();
      }
      // Tests whether a quantity is present, not its value: a row using 0 stays listed.
      if (!u.used && !u.standard) continue;
      users.push_back(std::move(u));
    }
  };
  read(code, 1, false);
  QList<std::pair<QString, double>> composites = holders(db, code).values();
  // A QHash has no fixed order, so sorting by phid keeps the listing the same from call to call.
  std::sort(composites.begin(), composites.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [phid, per] : composites) read(phid, per, true);
  return users;
}

std::vector<CompositionLine> composition(const DocSlot& doc, const QString& code) {
  std::vector<CompositionLine> lines;
  // The inner join leaves out components that have no cjb row.
  for (const store::Row& r : doc.gcdb.query(QStringLiteral(
           "SELECT cjb.cjid, cjb.mc, cjb.dw, cjphb.sl, cjb.scdj FROM cjphb INNER JOIN cjb ON cjphb.cjid = cjb.cjid "
           "WHERE cjphb.phid = ? ORDER BY cjb.cjid"), {code})) {
    lines.push_back({r[0].toString(), r[1].toString(), r[2].toString(), val(r[3]), val(r[4]), val(r[3]) * val(r[4])});
  }
  return lines;
}

bool setComponentQuantity(DocSlot& doc, const QString& phid, const QString& cjid, const QString& quantity) {
  if (!isNumeric(quantity)) return false;
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  db.execute(QStringLiteral("UPDATE cjphb SET sl = ? WHERE phid = ? AND cjid = ?"), {val(quantity), phid, cjid});
  // Runs after the update because pricing reads the stored quantities; with the manual option set,
  // composite prices stay as they are, but the results below are still marked stale.
  if (!doc.xtcs[kManualComposites]) priceComposites(db, compositesContaining(db, {cjid}));
  // The composite's lines on both sheets and the quantities of its components move.
  markEveryUnitStale(doc, Derived::MaterialSheet);
  markEveryUnitStale(doc, Derived::Summary);
  tx.commit();
  return true;
}

}  // namespace ostrel::calc
