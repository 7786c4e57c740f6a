/*
 * Turns a code chosen for an estimate row into the row's fields and content lines. setxm checks
 * the sheet, marks the summary stale and passes the code to the fill for its kind: a standard
 * item, a library quota or a single resource. Each fill looks up the code and the row before it
 * writes, so a failed lookup leaves the row as it was. Quotas go through writeQuota, which updates
 * the tjb row and has taode build the lines in the same transaction; pricing, redraw and the
 * conversion window follow once that is done.
 */
#include "content/rowfill.h"

#include "calc/staleness.h"
#include "content/composites.h"
#include "content/lineprices.h"
#include "content/quotacontent.h"
#include "document/gridnumber.h"
#include "document/projectoption.h"
#include "library/materials/materialtables.h"
#include "library/quotas/quotatables.h"
#include "base/compute.h"
#include "base/unitconversion.h"
#include "store/numbers/values.h"

namespace ostrel::content {

QString unitsDifferQuestion(const QString& quota, const QString& quotaUnit, const QString& parentUnit) {
  // One arg call fills the three places in a single pass, so a "%1" inside a code or unit is not
  // expanded again.
  return QStringLiteral("定额[%1]的单位[%2]不能由上级的单位[%3]换算，是否按上级工程量直接填入？\n"
                        "[是]按上级工程量填入，[否]工程量留空待输入。")
      .arg(quota, quotaUnit, parentUnit);
}

using ostrel::library::QuotaLibrary;
using ostrel::store::Database;
using ostrel::store::Row;

namespace {

void call(const std::function<void(qint64)>& f, qint64 id) {
  // Hooks are optional, and calling an empty std::function would throw.
  if (f) f(id);
}

bool rowExists(const Database& gc, qint64 rowId) {
  return gc.queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE id = ?"), {rowId}).has_value();
}

// The quantity formula and quantity a sub-item takes from its parent row: the parent's quantity in
// base units P in front (the figure a new parent quantity later replaces), converted into the
// quota's unit: "(" + P + "*" + base ratio + ")/" + the quota unit's count. Units that do not
// convert (m2 and 1000m3) take P by the count alone unless the question answers no (then no
// quantity). Nothing under a parent without a unit.
std::optional<std::pair<QString, double>> quantityFromParent(const QString& parentUnit, double parentQuantity,
                                                             const ostrel::library::Quota& quota, const UnitsDiffer& unitsDiffer) {
  // No result and an empty formula differ for writeQuota: the first leaves the row's jsgs and gcl
  // alone, the second clears the formula and sets the quantity to 0.
  if (parentUnit.isEmpty()) return std::nullopt;
  const double parentCount = dwxs(parentUnit);
  const double base = parentQuantity * (parentCount != 0 ? parentCount : 1.0);
  const double count = dwxs(quota.dw);
  std::optional<double> ratio = ostrel::baseUnitRatio(parentUnit, quota.dw);
  if (!ratio || count == 0) {
    // Asked where a window can ask; imports and other unattended fills take the figure as it stands.
    if (unitsDiffer && !unitsDiffer(quota.deh, quota.dw, parentUnit)) return std::make_pair(QString(), 0.0);
    ratio = 1.0;
  }
  // For a parent quantity of 5 with a count of 100, a ratio of 1 and a quota count of 10, base is
  // 500, the formula reads "(500*1)/10" and the quantity is 50.
  const QString formula = QLatin1Char('(') + numberText(base) + QLatin1Char('*') + numberText(*ratio) + QStringLiteral(")/") + numberText(count);
  return std::make_pair(formula, count != 0 ? base * *ratio / count : 0.0);
}

}  // namespace

// Finds the quota and the row before any write, so an empty result means the row is unchanged. The
// set helper adds column and value together, which keeps the placeholders and the bound values in
// step, and one UPDATE then writes them all. The quota is returned so that the caller can look for
// its conversion rules without a second search.
std::optional<ostrel::library::Quota> writeQuota(DocSlot& doc, qint64 rowId, const QString& code, bool replace,
                                                 const UnitsDiffer& unitsDiffer) {
  const QuotaLibrary lib(doc.dedb);
  const Database& gc = doc.gcdb;

  // Chapter title from the base quota table and the chapter index.
  QString chapter;
  // The chapter is sought in deb even when the document uses another quota table. If nothing is
  // found the empty text is still written, so the title of an earlier quota does not stay on the
  // row.
  if (!lib.realTable(QStringLiteral("deb")).isEmpty() && !lib.realTable(QStringLiteral("desyb")).isEmpty()) {
    if (const auto base = ostrel::library::QuotaTable(lib, QStringLiteral("deb")).find(code)) {
      if (const auto c = ostrel::library::ChapterTable(lib).bySyid(base->sybh)) chapter = ostrel::library::ChapterTable::rowTitle(c->btm);
    }
  }

  if (lib.realTable(doc.detable).isEmpty()) return std::nullopt;
  const std::optional<ostrel::library::Quota> quota = ostrel::library::QuotaTable(lib, doc.detable).find(code);
  if (!quota) return std::nullopt;
  // sybh is the id of the parent row, needed for the quantity further down; mc is the present
  // name, which an option may keep.
  const auto row = gc.queryOne(QStringLiteral("SELECT sybh, mc FROM tjb WHERE id = ?"), {rowId});
  if (!row) return std::nullopt;

  QStringList sets;
  QVariantList values;
  auto set = [&](const char* column, const QVariant& value) {
    sets << QLatin1String(column) + QStringLiteral(" = ?");
    values << value;
  };
  set("deid", quota->id);
  // Only the shown number gets the suffix in brackets. debh takes the bare library number in both
  // cases, so a library lookup need not strip anything.
  if (doc.xtmc == doc.xtmc0) {
    set("deh", quota->deh);
  } else {
    set("deh", quota->deh + QLatin1Char('[') + doc.xtmc + QLatin1Char(']'));
    set("note", doc.deqz);
  }
  set("debh", quota->deh);
  set("tz", quota->QuotaCode);
  set("xhgg", chapter);
  // The fee entry is written as code, ")" and name, and only when the unit's fl table has the
  // code; otherwise the row keeps the fy it had.
  if (!quota->fy.trimmed().isEmpty()) {
    if (const auto fl = gc.queryOne(QStringLiteral("SELECT Code, mc FROM fl WHERE sy = ? AND Code = ? ORDER BY rowid LIMIT 1"),
                                    {doc.dqsy, val(quota->fy)})) {
      set("fy", (*fl)[0].toString() + QLatin1Char(')') + (*fl)[1].toString());
    }
  }
  // The option protects only a name that exists: a row with an empty name takes the quota's name
  // even with the option on.
  if (!(doc.xtcs[kKeepNameOnReplace] && !(*row)[1].toString().isEmpty())) set("mc", quota->mc);
  set("dw", quota->dw);
  // A row whose sybh matches no row has no parent to take a quantity from and keeps its own.
  if (const auto parent = gc.queryOne(QStringLiteral("SELECT dw, gcl FROM tjb WHERE id = ?"), {(*row)[0]})) {
    if (const auto taken = quantityFromParent((*parent)[0].toString(), val((*parent)[1]), *quota, unitsDiffer)) {
      set("jsgs", taken->first.isEmpty() ? QVariant() : QVariant(taken->first));
      set("gcl", taken->second);
    }
  }
  // The fee is also part of dj, which is the sum of the four figures written here.
  const double glf = quota->subItemFee(doc.gclb);
  set("glf", glf);
  set("rgf", quota->dergf);
  set("clf", quota->declf);
  set("jxf", quota->dejxf);
  set("dj", quota->dergf + quota->declf + quota->dejxf + glf);
  // The id must be added last, because the placeholder in WHERE follows all those of the SET list.
  values << rowId;

  {
    // Part of the caller's transaction when there is one (an import fills thousands of rows).
    ostrel::store::Transaction tx(gc, ostrel::store::Transaction::Nesting::Join);
    gc.execute(QStringLiteral("UPDATE tjb SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))), values);
    // The deletes must come before taode, which does nothing on a row that still has lines;
    // otherwise the old resources would stay under the new quota number. The hsb choices go as
    // well, since they belong to rules of the former quota.
    if (replace) {
      for (const char* table : {"hlb", "hsb", "gcf", "cjhlb"}) {
        gc.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(QLatin1String(table)), {rowId});
      }
    }
    taode(doc, rowId, quota->deh);
    tx.commit();
  }
  return quota;
}

namespace {

// Kind 3: a standard item of the standards database.
FillResult fillStandardItem(DocSlot& doc, qint64 rowId, const QString& code, const FillHooks& hooks) {
  FillResult result;
  const Database& xt = doc.shared().xtdb;
  if (!xt.isOpen()) return result;
  const auto item = xt.queryOne(QStringLiteral("SELECT * FROM 项目表 WHERE strMe = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"), {code});
  // An UPDATE on a missing row succeeds without changing anything, so the row is checked here to
  // keep the filled flag true to what happened.
  if (!item || !rowExists(doc.gcdb, rowId)) return result;
  const QString strMe = item->value(QStringLiteral("strMe")).toString();
  QString sql = QStringLiteral("UPDATE tjb SET WBS = ?, Parent = ?, deh = ?, strMe = ?, intMe = ?, mc = ?, dw = ?, js = ?, bl = ?, gf = ?");
  // The values must follow the order of the SET list. strMe is bound twice, for deh and for strMe,
  // and gf becomes true when sz is not 0.
  QVariantList values = {item->value(QStringLiteral("WBS")), item->value(QStringLiteral("Parent")), strMe, strMe,
                         item->value(QStringLiteral("intMe")), item->value(QStringLiteral("Name")), item->value(QStringLiteral("Unit")),
                         item->value(QStringLiteral("gs")), item->value(QStringLiteral("bl")), val(item->value(QStringLiteral("sz"))) != 0};
  // In the bill modes a code with "-" also sets fs; one statement, so the row changes whole or not.
  if (doc.zblx && *doc.zblx <= 1 && strMe.contains(QLatin1Char('-'))) {
    sql += QStringLiteral(", fs = ?");
    values << true;
  }
  values << rowId;
  doc.gcdb.execute(sql + QStringLiteral(" WHERE id = ?"), values);
  call(hooks.rerow, rowId);
  if (hooks.seletab) hooks.seletab();
  result.filled = true;
  return result;
}

// Kind 5: a quota of the document's library.
FillResult fillQuota(DocSlot& doc, int sheet, qint64 rowId, const QString& code, bool replace, const FillHooks& hooks) {
  FillResult result;
  const std::optional<ostrel::library::Quota> quota = writeQuota(doc, rowId, code, replace, hooks.unitsDiffer);
  if (!quota) return result;
  call(hooks.rerow, rowId);
  if (hooks.seletab) hooks.seletab();
  // taode left codes new to the project at the library's market price. This step enters them in
  // the price list, gives the lines the list's prices and marks the row for costing, so it must
  // follow writeQuota.
  ostrel::content::rowFilled(doc, sheet, rowId);
  // The window is offered on a first fill only, not on a replacement, and comes last so that it
  // opens on a row whose lines are written and priced.
  if (!replace && !doc.xtcs[kNoConversionWindow] && ostrel::library::hasConversionRules(QuotaLibrary(doc.dedb), *quota)) call(hooks.conversion, rowId);
  result.filled = true;
  return result;
}

// Kind 6: one resource of the document's material table.
FillResult fillResource(DocSlot& doc, int sheet, qint64 rowId, const QString& code, bool replace, const FillHooks& hooks) {
  FillResult result;
  const QuotaLibrary lib(doc.dedb);
  const Database& gc = doc.gcdb;
  if (lib.realTable(doc.cjtable).isEmpty()) return result;
  const std::optional<ostrel::library::Material> m = ostrel::library::MaterialTable(lib, doc.cjtable).find(code);
  if (!m || !rowExists(gc, rowId)) return result;

  double dedj = m->dedj;
  double scdj = m->scdj;
  QString priceColumn;  // the row's price column besides dj
  // A category outside 1 to 6 leaves kind and price column empty: the row then keeps its lb and
  // prices, though its content line is still written. Mixes share clf with ordinary materials.
  switch (m->cjlb) {
    case 1: result.kind = QStringLiteral("人工"); priceColumn = QStringLiteral("rgf"); break;
    case 2: result.kind = QStringLiteral("材料"); priceColumn = QStringLiteral("clf"); break;
    case 3: result.kind = QStringLiteral("机械"); priceColumn = QStringLiteral("jxf"); break;
    case 4: result.kind = QStringLiteral("配合比"); priceColumn = QStringLiteral("clf"); break;
    case 5: result.kind = QStringLiteral("主材"); priceColumn = QStringLiteral("zcf"); break;
    case 6: result.kind = QStringLiteral("设备"); priceColumn = QStringLiteral("sbf"); break;
    default: break;
  }
  const bool supplied = m->cjlb == 5 || m->cjlb == 6;  // main material and equipment carry their price in zc
  // A library price of 0 is replaced by the prices on the project's earliest line with this code,
  // so a price already entered there carries over. Without such a line the library's figures
  // stand.
  if (supplied && dedj == 0) {
    if (const auto line = gc.queryOne(QStringLiteral("SELECT dedj, scdj FROM hlb WHERE cjid = ? COLLATE NOCASE ORDER BY stid LIMIT 1"), {code})) {
      dedj = val((*line)[0]);
      scdj = val((*line)[1]);
    }
  }

  ostrel::store::Transaction tx(gc);
  gc.execute(QStringLiteral("UPDATE tjb SET deh = ?, debh = ?, mc = ?, dw = ?, xhgg = ?, nr = ? WHERE id = ?"),
             {code, code, m->mc, m->dw, m->xhgg, m->mc, rowId});
  // Main material and equipment put the market price scdj in zc and in zcf or sbf, with dj at 0.
  // The other known categories put the library price dedj in dj and in their own column.
  if (supplied) {
    gc.execute(QStringLiteral("UPDATE tjb SET dj = 0, zc = ?, %1 = ? WHERE id = ?").arg(priceColumn), {scdj, scdj, rowId});
  } else if (!priceColumn.isEmpty()) {
    gc.execute(QStringLiteral("UPDATE tjb SET dj = ?, %1 = ? WHERE id = ?").arg(priceColumn), {dedj, dedj, rowId});
  }
  if (!result.kind.isEmpty()) gc.execute(QStringLiteral("UPDATE tjb SET lb = ? WHERE id = ?"), {result.kind, rowId});

  // A replacement overwrites the row's first line in place, so its stid survives. Without replace,
  // or when the row has no line, a new line is inserted.
  const QVariant line = replace ? gc.scalar(QStringLiteral("SELECT stid FROM hlb WHERE id = ? ORDER BY stid LIMIT 1"), {rowId}) : QVariant();
  // The UPDATE and the INSERT name these columns in the same order, so one list serves both; only
  // the value appended last differs, the line's stid or the row's id.
  const QVariantList fields = {doc.dqsy, m->cjid, m->mc, m->xhgg, m->dw, dedj, scdj, m->cjlb, true};
  if (line.isValid()) {
    gc.execute(QStringLiteral("UPDATE hlb SET lb = ?, cjid = ?, mc = ?, xhgg = ?, dw = ?, dedj = ?, scdj = ?, cjlb = ?, sc = ?, shl = 1 WHERE stid = ?"),
               fields + QVariantList{line});
    // The replaced resource's components (a mix's materials, a machine's breakdown) and its
    // composition override go with it.
    gc.execute(QStringLiteral("DELETE FROM hlb WHERE id = ? AND stid <> ?"), {rowId, line});
    gc.execute(QStringLiteral("DELETE FROM cjhlb WHERE id = ?"), {rowId});
  } else {
    gc.execute(QStringLiteral("INSERT INTO hlb (lb, cjid, mc, xhgg, dw, dedj, scdj, cjlb, sc, shl, id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
               fields + QVariantList{rowId});
  }
  // This has to follow the delete above, which removes every line of the row but one and would
  // take newly added components with it.
  addphb(doc, m->cjid, rowId);
  tx.commit();

  // Main material and equipment skip this step, so their line keeps the scdj chosen above instead
  // of taking the price list's.
  if (!supplied) ostrel::content::rowFilled(doc, sheet, rowId);
  call(hooks.rerow, rowId);
  result.filled = true;
  return result;
}

}  // namespace

// A sheet other than the two grids returns before anything is marked. For those two the summary is
// marked stale ahead of the lookup, so this happens even when the code is not found.
FillResult setxm(DocSlot& doc, FillKind kind, int sheet, qint64 rowId, const QString& code, bool replace, const FillHooks& hooks) {
  if (sheet != kEstimateGrid && sheet != kMaterialSheetGrid) return {};
  ostrel::calc::markStale(doc, doc.dqsy, ostrel::calc::Derived::Summary);
  switch (kind) {
    // A standard item ignores sheet and replace: it rewrites the row's fields and leaves its
    // content lines alone.
    case FillKind::BillItem: return fillStandardItem(doc, rowId, code, hooks);
    case FillKind::Quota: return fillQuota(doc, sheet, rowId, code, replace, hooks);
    case FillKind::Resource: return fillResource(doc, sheet, rowId, code, replace, hooks);
  }
  return {};
}

}  // namespace ostrel::content
