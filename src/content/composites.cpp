/*
 * Keeps the component lines of a row in step with its mixes and stores edited compositions. The
 * library's breakdown is copied into the project once; from then on the project's copy is the one
 * that expansion uses, so user edits survive. Expansion rebuilds each component's consumption from
 * the quota's own use plus the mixes' shares instead of adding to what is stored, which lets it
 * run repeatedly. Saving a composition rewrites the project's breakdown and the composite's price,
 * but does not expand the row again.
 */
#include "content/composites.h"

#include "content/derivedcode.h"
#include "library/materials/materialtables.h"
#include "library/quotas/quotatables.h"
#include "store/numbers/values.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace ostrel::content {

using library::QuotaLibrary;
using store::Database;

// An existing project breakdown ends the call at once, so an edited composition is not overwritten
// by the library's. False means that neither the project nor the library has components for the
// code, and nothing was written.
bool copyBreakdown(DocSlot& doc, const QString& code) {
  const Database& gc = doc.gcdb;
  if (gc.queryOne(QStringLiteral("SELECT 1 FROM cjphb WHERE phid = ? COLLATE NOCASE"), {code})) return true;
  const QuotaLibrary lib(doc.dedb);
  if (lib.realTable(QStringLiteral("cjphb")).isEmpty()) return false;
  const std::vector<library::Component> components = library::MixTable(lib).components(code);
  if (components.empty()) return false;
  const library::MaterialTable materials(lib, doc.cjtable);
  store::Transaction tx(gc);
  for (const library::Component& c : components) {
    gc.execute(QStringLiteral("INSERT INTO cjphb (phid, cjid, sl) VALUES (?, ?, ?)"), {code, c.cjid, c.sl});
    // The breakdown keeps a component even if the material table lacks it; only the cjb row is
    // left out then.
    const std::optional<library::Material> m = materials.find(c.cjid);
    if (!m) continue;
    // OR IGNORE leaves a resource already in the project as it is, including a market price set
    // there.
    gc.execute(QStringLiteral("INSERT OR IGNORE INTO cjb (cjid, mc, xhgg, dw, dedj, scdj, cjlb, sc) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {m->cjid, m->mc, m->xhgg, m->dw, m->dedj, m->scdj, m->cjlb, m->sc});
  }
  tx.commit();
  return true;
}

using ostrel::library::QuotaLibrary;
using ostrel::store::Database;
using ostrel::store::Transaction;

// The copy comes first so that the expansion finds the breakdown in the project. Expansion then
// covers all mixes of the row, not just this code.
void addphb(DocSlot& doc, const QString& code, qint64 rowId) {
  if (!ostrel::content::copyBreakdown(doc, code)) return;
  zkphb(doc, rowId, 1);
}

namespace {

double mixShare(double mixShl, double sl) { return roundHalfAway(mixShl * sl, 3); }

// What the row's quota consumes of each resource in its own right, by lower-case code: the quota's
// library consumption less the share of the quota's own mixes in it (a quota lists the components
// of its mixes among its lines). A row without a library quota consumes nothing in its own right.
QHash<QString, double> ownConsumption(const DocSlot& doc, const QuotaLibrary& lib, const ostrel::library::MixTable& breakdowns,
                                      qint64 rowId) {
  QHash<QString, double> own;
  const QString debh = doc.gcdb.scalar(QStringLiteral("SELECT debh FROM tjb WHERE id = ?"), {rowId}).toString();
  if (debh.isEmpty()) return own;
  const std::vector<ostrel::library::ConsumptionLine> lines = ostrel::library::ConsumptionTable(lib).lines(debh, doc.cjtable);
  // Codes listed more than once are summed before the shares are taken off. With cement 4.5 in the
  // quota and a mix of 10.1 holding 0.4 cement each, the share is 4.04 and 0.46 remains as own
  // use.
  for (const ostrel::library::ConsumptionLine& l : lines) own[l.cjid.toLower()] += l.sl;
  for (const ostrel::library::ConsumptionLine& l : lines) {
    if (l.cjlb != 4) continue;
    for (const ostrel::library::Component& c : breakdowns.components(l.cjid)) {
      const auto it = own.find(c.cjid.toLower());
      if (it != own.end()) *it -= mixShare(l.sl, c.sl);
    }
  }
  // The rounding removes floating-point residue of the subtraction, and the floor of 0 covers
  // quotas that list less of a component than their mixes need.
  for (double& v : own) v = std::max(0.0, roundHalfAway(v, 3));
  return own;
}

}  // namespace

void zkphb(DocSlot& doc, qint64 rowId, int flag) {
  const Database& gc = doc.gcdb;
  // The mix lines are read in full before anything is written, so a mix that comes in as a
  // component below is not itself expanded in this call.
  const std::vector<ostrel::store::Row> mixes =
      gc.query(QStringLiteral("SELECT cjid, shl FROM hlb WHERE id = ? AND cjlb = 4 ORDER BY stid"), {rowId});
  if (mixes.empty()) return;
  const QuotaLibrary lib(doc.dedb);
  if (lib.realTable(QStringLiteral("cjphb")).isEmpty()) return;
  const ostrel::library::MixTable breakdowns(lib);
  const ostrel::library::MaterialTable base(lib, QStringLiteral("cjb"));
  const QHash<QString, double> own = ownConsumption(doc, lib, breakdowns, rowId);

  // A mix is expanded by the project's breakdown, the composition the user may have edited, and by
  // the library's when the project holds none.
  const auto breakdownOf = [&](const QString& code) {
    std::vector<ostrel::library::Component> parts;
    for (const ostrel::store::Row& r : gc.query(QStringLiteral("SELECT cjid, sl FROM cjphb WHERE phid = ? COLLATE NOCASE "
                                                               "AND cjid IS NOT NULL ORDER BY rowid"),
                                                {code})) {
      parts.push_back({r[0].toString(), val(r[1])});
    }
    return parts.empty() ? breakdowns.components(code) : parts;
  };

  // Tells the first write to a component from later ones. With own use 0.46 and shares 4.04 and
  // 0.2 from two mixes, the line becomes 4.5 and then 4.7; without the set, a second call would
  // add the shares on top of the stored 4.7.
  QSet<QString> met;  // components met in this call, by lower-case code
  Transaction tx(gc);
  for (const ostrel::store::Row& mix : mixes) {
    const double mixShl = val(mix[1]);
    for (const ostrel::library::Component& c : breakdownOf(mix[0].toString())) {
      // The lookup goes to the base table cjb, not to doc.cjtable; a component missing there gets
      // no line and its existing line is left alone.
      const std::optional<ostrel::library::Material> m = base.find(c.cjid);
      if (!m) continue;
      const double value = flag == 0 ? 0.0 : mixShare(mixShl, c.sl);
      const auto line = gc.queryOne(QStringLiteral("SELECT stid, shl FROM hlb WHERE id = ? AND cjid = ? COLLATE NOCASE ORDER BY stid LIMIT 1"),
                                    {rowId, c.cjid});
      const bool first = !met.contains(c.cjid.toLower());
      met.insert(c.cjid.toLower());
      const double ownShl = own.value(c.cjid.toLower(), 0.0);
      if (!line) {
        gc.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, xhgg, dw, dedj, scdj, shl, cjlb, sc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {rowId, doc.dqsy, m->cjid, m->mc, m->xhgg, m->dw, m->dedj, m->scdj, roundHalfAway(ownShl + value, 3), m->cjlb, m->sc});
        continue;
      }
      // The first meeting in this call sets the consumption to the quota's own plus this mix's
      // share, further mixes add to it; zeroing leaves the quota's own consumption.
      const double shl = roundHalfAway((first ? ownShl : val((*line)[1])) + value, 3);
      gc.execute(QStringLiteral("UPDATE hlb SET shl = ? WHERE stid = ?"), {shl, (*line)[0]});
    }
  }
  tx.commit();
}

// With direct editing the code stays, so the change reaches every row that uses it; otherwise only
// this line moves to the code from newcjid. An empty component list gives price 0 and leaves the
// code without a breakdown.
SavedComposite savephb(DocSlot& doc, qint64 rowId, qint64 lineStid, const QString& code, const QString& name,
                       const std::vector<ComponentRow>& components, bool directEditing) {
  SavedComposite saved;
  double sum = 0;
  for (const ComponentRow& c : components) sum += c.shl * c.scdj;
  // Only the sum is rounded, not each product: 0.412 × 350 + 0.55 × 61.37 = 177.9535 gives 177.95.
  // The price has to be final here because newcjid receives it.
  saved.price = roundHalfAway(sum, 2);
  saved.code = directEditing ? code : newcjid(doc, code, name, saved.price);

  const Database& gc = doc.gcdb;
  Transaction tx(gc);
  if (!directEditing) {
    // The line takes its code before the price update below, which selects by code and would
    // otherwise miss it.
    gc.execute(QStringLiteral("UPDATE hlb SET cjid = ? WHERE stid = ?"), {saved.code, lineStid});
    gc.execute(QStringLiteral("DELETE FROM cjhlb WHERE id = ? AND cjid1 = ? COLLATE NOCASE"), {rowId, saved.code});
    for (const ComponentRow& c : components) {
      gc.execute(QStringLiteral("INSERT INTO cjhlb (id, cjid1, cjid, mc, xhgg, dw, dedj, scdj, shl) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {rowId, saved.code, c.cjid, c.mc, c.xhgg, c.dw, c.dedj, c.scdj, c.shl});
    }
  }
  gc.execute(QStringLiteral("UPDATE hlb SET scdj = ? WHERE cjid = ? COLLATE NOCASE"), {saved.price, saved.code});
  gc.execute(QStringLiteral("DELETE FROM cjphb WHERE phid = ? COLLATE NOCASE"), {saved.code});
  for (const ComponentRow& c : components) {
    gc.execute(QStringLiteral("INSERT INTO cjphb (phid, cjid, sl) VALUES (?, ?, ?)"), {saved.code, c.cjid, c.shl});
  }
  tx.commit();
  return saved;
}

}  // namespace ostrel::content
