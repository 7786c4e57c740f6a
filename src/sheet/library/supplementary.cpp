/*
 * Copies a sheet row or a content line from the project database (gcdb) into the quota library
 * (dedb), with questions to ask first: is the code already there, and may the maintenance mode
 * replace it? The two saves do not look at the mode and remove an existing entry without asking,
 * so the caller must put those questions before saving. Each save reads its project data before it
 * opens the library transaction, so a missing sheet row raises an error while the library is still
 * untouched.
 */
#include "sheet/library/supplementary.h"

#include "library/materials/materialtables.h"
#include "library/materials/pricemaintenance.h"
#include "library/quotas/quotatables.h"

namespace ostrel::sheet {

namespace {

// The management-fee column of a project class.
QString feeColumn(const QString& gclb) {
  // A class that is none of these three, an empty one included, falls through to ylglf.
  if (gclb == QStringLiteral("二类")) return QStringLiteral("elglf");
  if (gclb == QStringLiteral("三类")) return QStringLiteral("slglf");
  if (gclb == QStringLiteral("四类")) return QStringLiteral("sl1glf");
  return QStringLiteral("ylglf");
}

// Lines the engine writes into a row's content itself, never consumption of a quota.
bool isEngineLine(const QString& cjid, int cjlb) {
  // A NULL cjlb reads as 0 through toInt, so a line without a category is dropped here too.
  if (cjlb == 0 || cjlb == 8) return true;
  return cjid.endsWith(QStringLiteral("tz"), Qt::CaseInsensitive) || cjid.startsWith(QStringLiteral("gcftz"), Qt::CaseInsensitive) ||
         cjid.startsWith(QStringLiteral("含量")) || cjid.compare(QStringLiteral("zcb001"), Qt::CaseInsensitive) == 0 ||
         cjid.compare(QStringLiteral("glf"), Qt::CaseInsensitive) == 0;
}

// The components of a mix stand in the row as lines of their own, so saving the mix line as well
// would count its materials twice.
constexpr int kMixCategory = 4;

}  // namespace

bool libraryHasQuota(const DocSlot& doc, const QString& deh) {
  return library::QuotaTable(library::QuotaLibrary(doc.dedb), doc.detable).contains(deh);
}

bool libraryHasMaterial(const DocSlot& doc, const QString& cjid) {
  return library::MaterialTable(library::QuotaLibrary(doc.dedb), doc.cjtable).contains(cjid);
}

QString quotaReplaceRefusal(const QString& deh, library::MaintenanceMode mode) {
  using library::MaintenanceMode;
  if (mode == MaintenanceMode::System) return {};
  // Either letter case passes: "b1-2" may be replaced by a user login, "1-1-9" may not.
  if (mode == MaintenanceMode::User && deh.startsWith(QLatin1Char('B'), Qt::CaseInsensitive)) return {};
  return QStringLiteral("对不起！没有替换库中原有定额的权限！");
}

QString materialReplaceRefusal(const DocSlot& doc, const QString& cjid, library::MaintenanceMode mode) {
  using library::MaintenanceMode;
  // Tested first, so that a browsing user gets the permission message; for the two maintenance
  // modes the library's own deletion rule gives the answer.
  if (mode != MaintenanceMode::System && mode != MaintenanceMode::User) return QStringLiteral("对不起！没有替换库中原有材料的权限！");
  return library::deletionRefusal(library::QuotaLibrary(doc.dedb), cjid, mode);
}

void saveSupplementaryQuota(const DocSlot& doc, qint64 id, const QString& deh) {
  const library::QuotaLibrary lib(doc.dedb);
  const auto row = doc.gcdb.queryOne(QStringLiteral("SELECT mc, dw, rgf, clf, jxf, glf FROM tjb WHERE id = ?"), {id});
  if (!row) throw store::StoreError(QStringLiteral("没有找到当前子目"));
  const auto lines = doc.gcdb.query(QStringLiteral("SELECT cjid, shl, xs, cjlb FROM hlb WHERE id = ? ORDER BY stid"), {id});
  const QString chapter = lib.systemValues().quotaChapter;
  library::QuotaTable quotas(lib, doc.detable);
  const QString consumption = lib.table(QStringLiteral("decjb"));
  store::Transaction tx(doc.dedb);
  // Removal and insertion share the transaction, so a failure in a later step does not cost the
  // library its old quota.
  if (quotas.contains(deh)) quotas.remove(deh);
  quotas.insert(deh, chapter);
  // A NULL cost is stored as 0.0, so the quota's price columns receive numbers.
  const auto value = [&](int i) { return (*row)[i].isNull() ? QVariant(0.0) : QVariant((*row)[i].toDouble()); };
  quotas.update(deh, QStringLiteral("mc"), (*row)[0].toString());
  quotas.update(deh, QStringLiteral("dw"), (*row)[1].toString());
  quotas.update(deh, QStringLiteral("dergf"), value(2));
  quotas.update(deh, QStringLiteral("declf"), value(3));
  quotas.update(deh, QStringLiteral("dejxf"), value(4));
  quotas.update(deh, feeColumn(doc.gclb), value(5));
  // Not every quota table has an nrid column, and an update naming a missing one would fail the
  // save.
  if (lib.columns(lib.realTable(doc.detable)).contains(QStringLiteral("nrid"), Qt::CaseInsensitive)) quotas.update(deh, QStringLiteral("nrid"), deh);
  for (const store::Row& line : lines) {
    const QString cjid = line[0].toString();
    const int cjlb = line[3].toInt();
    if (cjid.isEmpty() || cjlb == kMixCategory || isEngineLine(cjid, cjlb)) continue;
    // A missing factor counts as 1: shl 2.5 with xs 1.2 is saved as 3.0, with xs NULL as 2.5.
    const double xs = line[2].isNull() ? 1.0 : line[2].toDouble();
    doc.dedb.execute(QStringLiteral("DELETE FROM %1 WHERE deh = ? COLLATE NOCASE AND cjid = ? COLLATE NOCASE").arg(consumption), {deh, cjid});
    doc.dedb.execute(QStringLiteral("INSERT INTO %1 (deh, cjid, sl) VALUES (?, ?, ?)").arg(consumption), {deh, cjid, line[1].toDouble() * xs});
  }
  tx.commit();
}

void saveSupplementaryMaterial(const DocSlot& doc, const ContentLine& line) {
  const library::QuotaLibrary lib(doc.dedb);
  library::MaterialTable materials(lib, doc.cjtable);
  // ContentLine carries no category, so it is looked up by code across the whole project; the line
  // with the lowest stid decides.
  const QVariant category = doc.gcdb.scalar(QStringLiteral("SELECT cjlb FROM hlb WHERE cjid = ? COLLATE NOCASE ORDER BY stid LIMIT 1"), {line.cjid});
  library::Material m;
  m.cjid = line.cjid;
  m.mc = line.mc;
  m.xhgg = line.xhgg;
  m.dw = line.dw;
  m.dedj = line.dedj;
  m.scdj = line.scdj;
  m.cjlb = category.isNull() ? 2 : category.toInt();
  m.sc = true;
  m.sybh = lib.systemValues().materialChapter;
  store::Transaction tx(doc.dedb);
  if (materials.contains(line.cjid)) {
    materials.remove(line.cjid);
    // The composition rows filed under the old code go with it, or the new material would take
    // over the old components; a library without the table skips this.
    const QString mixes = lib.realTable(QStringLiteral("cjphb"));
    if (!mixes.isEmpty()) doc.dedb.execute(QStringLiteral("DELETE FROM %1 WHERE phid = ? COLLATE NOCASE").arg(store::quoteIdentifier(mixes)), {line.cjid});
  }
  materials.insert(m);
  tx.commit();
}

}  // namespace ostrel::sheet
