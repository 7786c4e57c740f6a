#include "exchange/takeoff/takeoff.h"

#include "base/compute.h"
#include "calc/expression/evalgs.h"
#include "calc/staleness.h"
#include "content/combination/relatedquotas.h"
#include "content/lineprices.h"
#include "content/rowfill.h"
#include "document/gridnumber.h"
#include "document/roworder.h"
#include "exchange/import/importsource.h"
#include "library/bills/billrules.h"
#include "library/documentlibrary.h"
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/editing/currentrow.h"
#include "sheet/rows/insrow.h"
#include "store/numbers/values.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace ostrel::exchange {

namespace {

struct Placed {
  qint64 id = 0;
  int lbid = 0;
  QString lb;
};

// The last row of a sheet of the unit in the order the sheet shows its rows (depth first).
std::optional<Placed> lastRowOfSheet(const store::Database& db, int sy, int bg) {
  QHash<qint64, std::vector<Placed>> children;
  for (const store::Row& r : db.query(QStringLiteral("SELECT id, sybh, lbid, lb FROM tjb WHERE sy = ? AND bg = ? ORDER BY syid, id"), {sy, bg})) {
    const int lbid = int(val(r[2]));
    children[lbid <= 1 ? 0 : r[1].toLongLong()].push_back({r[0].toLongLong(), lbid, r[3].toString().trimmed()});
  }
  std::optional<Placed> last;
  qint64 parent = 0;
  while (children.contains(parent) && !children[parent].empty()) {
    last = children[parent].back();
    parent = last->id;
  }
  return last;
}

qint64 nextId(const store::Database& db) { return db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM tjb")).toLongLong(); }

// The estimate's first total row carries the unit total (variable zzj), as a new unit's total row
// does, when no row of the sheet carries it: the totals stage writes the project information, the
// status bar and the reports from that row. A takeoff's own total rows replace the unit's.
void keepUnitTotal(const store::Database& db, int sy) {
  if (db.queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE sy = ? AND bg = 1 AND bl = 'zzj'"), {sy})) return;
  db.execute(QStringLiteral("UPDATE tjb SET bl = 'zzj' WHERE id = (SELECT id FROM tjb WHERE sy = ? AND bg = 1 AND lbid = 1 ORDER BY syid LIMIT 1)"),
             {sy});
}

// Rows of the unit's sheet below depth `keepDepth` removed with their detail lines; answers the count.
int removeUnitRows(const store::Database& db, int sy, int bg, int keepDepth) {
  const QVariantList args = {sy, bg, keepDepth};
  const QString rows = QStringLiteral("SELECT id FROM tjb WHERE sy = ? AND bg = ? AND lbid > ?");
  for (const QString& table : sheet::detailTables()) {
    if (db.hasTable(table)) db.execute(QStringLiteral("DELETE FROM %1 WHERE id IN (%2)").arg(table, rows), args);
  }
  return db.execute(QStringLiteral("DELETE FROM tjb WHERE sy = ? AND bg = ? AND lbid > ?"), args);
}

}  // namespace

TakeoffResult addSubItems(DocSlot& doc, const std::vector<TakeoffLine>& lines, const SubItemStep& step) {
  TakeoffResult result;
  const store::Database& db = doc.gcdb;
  const int sy = doc.dqsy;
  const std::optional<Placed> last = lastRowOfSheet(db, sy, 1);
  qint64 parent = 0;
  int lbid = 0;
  if (last && sheet::kContentFamily.contains(last->lb) && !last->lb.isEmpty()) {
    parent = db.scalar(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), {last->id}).toLongLong();
    lbid = last->lbid;
  } else if (last && (last->lb == QLatin1String("清单") || last->lb == QLatin1String("分项"))) {
    parent = last->id;
    lbid = last->lbid + 1;
  } else {
    result.message = QStringLiteral("估算表的最后一行不是清单、分项或子目，不能导入子目！请先增加清单或分项。");
    return result;
  }

  store::Transaction tx(db);
  // The library is read under one lock for the whole import rather than once per statement.
  std::optional<store::Transaction> libraryRead;
  if (doc.dedb.isOpen()) libraryRead.emplace(doc.dedb);
  qint64 id = nextId(db);
  // The numbers of the rows still to come after the sheet's last row.
  std::vector<qint64> numbers = document::numbersAtEnd(db, sy, 1, int(lines.size()));
  size_t next = 0;
  store::Statement insert =
      db.prepare(QStringLiteral("INSERT INTO tjb (id, sybh, sy, bg, syid, lbid, lb, deh, gcl) VALUES (?, ?, ?, 1, ?, ?, '子目', ?, ?)"));
  for (const TakeoffLine& line : lines) {
    insert.bindAll({id, parent, sy, numbers[next++], lbid, line.quota, line.quantity});
    insert.execute();
    if (content::writeQuota(doc, id, line.quota, false)) {
      if (line.naturalUnit) {
        const double f = dwxs(db.scalar(QStringLiteral("SELECT dw FROM tjb WHERE id = ?"), {id}).toString());
        db.execute(QStringLiteral("UPDATE tjb SET jsgs = ?, gcl = ? WHERE id = ?"),
                   {QLatin1Char('(') + numberText(line.quantity) + QStringLiteral("*1)/") + numberText(f), f != 0 ? line.quantity / f : 0.0, id});
      } else {
        db.execute(QStringLiteral("UPDATE tjb SET jsgs = NULL, gcl = ? WHERE id = ?"), {line.quantity, id});
      }
      result.ids.push_back(id);
      if (step && step(id, QString())) {
        numbers = document::numbersAtEnd(db, sy, 1, int(lines.size() - result.ids.size()));
        next = 0;
      }
    } else {
      result.ids.push_back(id);
      result.missing << line.quota;
    }
    id = nextId(db);
  }
  // The lines take the project's market prices, as a fill prices them; the estimate is computed
  // whole with the rows.
  content::priceRowLines(doc, result.ids);
  calc::markSheetRecalculation(doc, sy, kEstimateGrid);
  tx.commit();
  return result;
}

namespace {

// Where a row stands: its parent, unit, sheet, order and depth, with its unit and library number.
struct RowPlace {
  qint64 parent = 0;
  QVariant sy, bg, lbid;
  qint64 syid = 0;
  QString dw, debh;
};

std::optional<RowPlace> placeOf(const store::Database& db, qint64 rowId) {
  const auto row = db.queryOne(QStringLiteral("SELECT sybh, sy, bg, syid, lbid, dw, debh FROM tjb WHERE id = ?"), {rowId});
  if (!row) return std::nullopt;
  return RowPlace{(*row)[0].toLongLong(), (*row)[1], (*row)[2], (*row)[4], qint64(val((*row)[3])), (*row)[5].toString(), (*row)[6].toString()};
}

// Q: the quantity of the bill item the row belongs to, looked up in the row's own unit (1 without one).
double billQuantityOf(const store::Database& db, const RowPlace& place) {
  const auto bill = db.queryOne(QStringLiteral("SELECT gcl FROM tjb WHERE id = ? AND sy = ? AND lb = '清单'"), {place.parent, place.sy});
  return bill && !(*bill)[0].isNull() ? val((*bill)[0]) : 1;
}

double unitFactor(const QString& dw) {
  const double f = dwxs(dw);
  return f == 0 ? 1 : f;
}

// Numbers for n rows put right after the row (document::numbersAfter).
std::vector<qint64> numbersBeside(const store::Database& db, const RowPlace& place, int n) {
  return document::numbersAfter(db, place.sy.toLongLong(), place.bg.toLongLong(), place.syid, n);
}

// A new row of kind lb beside the row (same parent and depth) at order number syid; answers its id.
qint64 insertBeside(const store::Database& db, const RowPlace& place, qint64 syid, const QString& lb) {
  const qint64 id = nextId(db);
  db.execute(QStringLiteral("INSERT INTO tjb (id, sybh, sy, bg, syid, lbid, lb) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {id, place.parent, place.sy, place.bg, syid, place.lbid, lb});
  return id;
}

// The work content of the row's bill item in the library under which the quota is linked (the
// first in the item's guide); empty when there is none.
QString workContentOf(DocSlot& doc, qint64 rowId, const QString& quota) {
  if (!doc.dedb.isOpen()) return {};
  const QString code = sheet::billCode(doc, rowId);
  if (code.isEmpty()) return {};
  const library::BillRules rules{library::QuotaLibrary(doc.dedb)};
  const auto item = rules.item(code);
  if (!item) return {};
  for (const library::WorkContent& wc : rules.workContents(item->xmid))
    for (const library::Process& p : rules.processes(wc.nrid))
      for (const library::LinkedQuota& q : rules.linkedQuotas(p.zyid, doc.detable))
        if (q.quota.deh == quota) return wc.mc;
  return {};
}

}  // namespace

qint64 insertRelated(DocSlot& doc, qint64 rowId, const QString& quota) {
  const store::Database& db = doc.gcdb;
  const std::optional<RowPlace> place = placeOf(db, rowId);
  if (!place) return 0;
  const double billQuantity = billQuantityOf(db, *place);
  const double uf = unitFactor(place->dw);
  const double concrete = content::concreteContent(doc, rowId).content;
  const QString work = workContentOf(doc, rowId, quota);

  store::Transaction tx(db);
  const qint64 id = insertBeside(db, *place, numbersBeside(db, *place, 1).front(), QStringLiteral("子目"));
  if (!content::writeQuota(doc, id, quota, true)) return 0;
  const double uf2 = unitFactor(db.scalar(QStringLiteral("SELECT dw FROM tjb WHERE id = ?"), {id}).toString());
  db.execute(QStringLiteral("UPDATE tjb SET jsgs = ?, gcl = ? WHERE id = ?"),
             {content::relatedFormula(billQuantity, concrete, uf, uf2), billQuantity * concrete / uf / uf2, id});
  if (!work.isEmpty()) db.execute(QStringLiteral("UPDATE tjb SET nr = ? WHERE id = ?"), {work, id});
  content::rowFilled(doc, place->bg.toInt(), id);
  tx.commit();
  return id;
}

std::vector<qint64> insertMainMaterials(DocSlot& doc, qint64 rowId, const QString& tag, const QStringList& materials) {
  std::vector<qint64> ids;
  const store::Database& db = doc.gcdb;
  const std::optional<RowPlace> place = placeOf(db, rowId);
  if (!place) return ids;
  const double billQuantity = billQuantityOf(db, *place);
  const double uf = unitFactor(place->dw);
  const QString material = tag.section(QLatin1Char('\\'), 0, 0);
  const QString rest = tag.contains(QLatin1Char('\\')) ? tag.section(QLatin1Char('\\'), 1) : QString();
  // F: the bill quantity times the quota's consumption of the material per unit of the row.
  QString formula;
  if (!material.isEmpty() && doc.dedb.isOpen()) {
    if (const auto line = doc.dedb.queryOne(QStringLiteral("SELECT sl FROM decjb WHERE deh = ? AND cjid = ?"), {place->debh, material}))
      formula = numberText(billQuantity) + QLatin1Char('*') + numberText(val((*line)[0]) / uf);
  }

  QStringList quotas;
  if (rest.contains(QLatin1Char('\\'))) {
    for (const QString& quota : rest.split(QLatin1Char('\\')).mid(0, 2)) {
      if (!quota.trimmed().isEmpty()) quotas << quota.trimmed();
    }
  }

  store::Transaction tx(db);
  // The new rows follow the row in turn.
  const std::vector<qint64> numbers = numbersBeside(db, *place, int(materials.size() + quotas.size()));
  auto number = numbers.begin();
  for (const QString& code : materials) {
    if (!material.isEmpty()) db.execute(QStringLiteral("DELETE FROM hlb WHERE id = ? AND cjid = ?"), {rowId, material});
    const qint64 id = insertBeside(db, *place, *number++, QStringLiteral("材料"));
    ids.push_back(id);
    content::setxm(doc, content::FillKind::Resource, place->bg.toInt(), id, code, false);
    if (!formula.isEmpty()) {
      db.execute(QStringLiteral("UPDATE tjb SET jsgs = ?, gcl = ? WHERE id = ?"), {formula, val(calc::evalgs(formula)), id});
      formula.clear();
    }
  }
  for (const QString& quota : quotas) {
    const qint64 id = insertBeside(db, *place, *number++, QStringLiteral("子目"));
    if (!content::writeQuota(doc, id, quota, false)) continue;
    ids.push_back(id);
    const double uf2 = unitFactor(db.scalar(QStringLiteral("SELECT dw FROM tjb WHERE id = ?"), {id}).toString());
    const QString q = numberText(billQuantity);
    db.execute(QStringLiteral("UPDATE tjb SET jsgs = ?, gcl = ? WHERE id = ?"),
               {uf2 == 1 ? q + QStringLiteral("*1") : QLatin1Char('(') + q + QStringLiteral("*1)/") + numberText(uf2), billQuantity / uf2, id});
  }
  // The new rows are costed at their quantities, the row without the material it gave away.
  for (const qint64 id : ids) content::rowFilled(doc, place->bg.toInt(), id);
  if (!ids.empty()) content::rowFilled(doc, place->bg.toInt(), rowId);
  tx.commit();
  return ids;
}

namespace {

struct Record {
  int bg = 1, lbid = 0, deid = 1;
  QString debh, deh, lbmc, mc, zj, dw;
  double gcl = 0, syid = 0;
};

std::vector<Record> takeoffRecords(const QString& path) {
  const SourceTable t = readSourceTable(path, QStringLiteral("分部分项"));
  const auto col = [&t](const char* name) { return int(t.fields.indexOf(QLatin1String(name), 0)); };
  const int bg = col("bg"), lbid = col("lbid"), deid = col("deid"), debh = col("debh"), deh = col("deh"), lbmc = col("lbmc"), mc = col("mc"),
            zj = col("zj"), dw = col("dw"), gcl = col("gcl"), syid = col("syid");
  std::vector<Record> records;
  for (size_t r = 0; r < t.rows.size(); ++r) {
    Record rec;
    rec.bg = int(val(t.cell(r, bg)));
    rec.lbid = int(val(t.cell(r, lbid)));
    rec.deid = t.cell(r, deid).isEmpty() ? 1 : int(val(t.cell(r, deid)));
    rec.debh = t.cell(r, debh);
    rec.deh = t.cell(r, deh);
    rec.lbmc = t.cell(r, lbmc);
    rec.mc = t.cell(r, mc);
    rec.zj = t.cell(r, zj);
    rec.dw = t.cell(r, dw);
    rec.gcl = val(t.cell(r, gcl));
    rec.syid = val(t.cell(r, syid));
    records.push_back(rec);
  }
  return records;
}

// The row that a related-quota step put right below a takeoff sub-item counts from the takeoff's
// own quantity in its natural unit, not from the item above: the factor before the first "*" of its
// formula becomes that quantity.
void takeTakeoffQuantity(const store::Database& db, qint64 rowId, double naturalQuantity) {
  const auto below = db.queryOne(QStringLiteral("SELECT b.id, b.jsgs FROM tjb a JOIN tjb b ON b.sy = a.sy AND b.bg = a.bg AND b.syid > a.syid "
                                                "WHERE a.id = ? ORDER BY b.syid LIMIT 1"),
                                 {rowId});
  if (!below) return;
  const QString formula = (*below)[1].toString();
  const qsizetype star = formula.indexOf(QLatin1Char('*'));
  if (star < 0) return;
  const QString taken = QLatin1Char('(') + numberText(naturalQuantity) + formula.mid(star);
  db.execute(QStringLiteral("UPDATE tjb SET jsgs = ?, gcl = ? WHERE id = ?"), {taken, val(calc::evalgs(taken)), (*below)[0]});
}

int compareText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); }

// The records of one pass in the order the takeoff's queries give.
std::vector<Record> pass(const std::vector<Record>& all, int bg, int kind) {
  std::vector<Record> out;
  for (const Record& r : all) {
    if (r.bg == bg && r.lbid != 0 && !(kind == 3 && r.lbid == 2)) out.push_back(r);
  }
  std::stable_sort(out.begin(), out.end(), [kind, bg](const Record& a, const Record& b) {
    if (kind == 3) {
      if (const int c = compareText(a.zj, b.zj)) return c < 0;
      return a.syid < b.syid;
    }
    if (bg == 2) {
      if (const int c = compareText(a.zj, b.zj)) return c < 0;
    }
    if (const int c = compareText(a.debh, b.debh)) return c < 0;
    return a.lbid < b.lbid;
  });
  return out;
}

QString captionOf(const Record& r) {
  if (r.lbmc == QLatin1String("子目")) return r.mc;
  if (r.lbmc.isEmpty()) return {};
  return r.lbmc.contains(QLatin1Char(':')) ? r.lbmc : r.lbmc + QStringLiteral("子目:");
}

}  // namespace

TakeoffImport importTakeoff(DocSlot& doc, const QString& path, int kind, const SubItemStep& step) {
  TakeoffImport result;
  const QStringList libraries = takeoffLibraries(path);
  const std::vector<Record> records = takeoffRecords(path);
  const store::Database& db = doc.gcdb;
  const int sy = doc.dqsy;
  const QString ownLibrary = doc.dedb.isOpen() ? doc.dedb.path() : QString();
  const QString ownDetable = doc.detable, ownCjtable = doc.cjtable;

  store::Transaction tx(db);
  qint64 id = nextId(db);
  std::vector<qint64> quotaRows;  // sub-items filled from a quota
  for (const int takeoffBg : {1, 2}) {
    const int bg = takeoffBg == 1 ? 1 : 10;
    const std::vector<Record> rows = pass(records, takeoffBg, kind);
    const bool hasTotals = std::any_of(rows.begin(), rows.end(), [](const Record& r) { return r.lbid == 1; });
    // A takeoff without total rows keeps the sheet's own total row and goes below it.
    result.removed += removeUnitRows(db, sy, bg, hasTotals ? 0 : 1);
    std::map<int, Placed> lastAt;  // by the takeoff's level: the last row placed there
    if (!hasTotals) {
      if (const auto total = db.queryOne(QStringLiteral("SELECT id, lbid, lb FROM tjb WHERE sy = ? AND bg = ? AND lbid = 1 ORDER BY syid LIMIT 1"),
                                         {sy, bg}))
        lastAt[1] = {(*total)[0].toLongLong(), 1, (*total)[2].toString()};
    }
    // The numbers of the rows still to come (a total row and the takeoff's) after the sheet's last row.
    std::vector<qint64> numbers = document::numbersAtEnd(db, sy, bg, int(rows.size()) + 1);
    size_t next = 0;
    // A sheet without a total row (a unit made without its skeleton) gets one to hold the rows.
    if (!hasTotals && !rows.empty() && !lastAt.count(1)) {
      const Placed total{id++, 1, QStringLiteral("合计")};
      db.execute(QStringLiteral("INSERT INTO tjb (id, sybh, sy, bg, syid, lbid, lb, mc) VALUES (?, 0, ?, ?, ?, 1, '合计', '合计')"),
                 {total.id, sy, bg, numbers[next++]});
      lastAt[1] = total;
    }
    for (const Record& r : rows) {
      // Level-3 records name the library of the rows after them.
      if (r.lbid == 3) {
        const QString name = libraries.value(std::max(1, r.deid) - 1);
        const QString file = name.isEmpty() ? QString() : library::libraryPath(name);
        if (!file.isEmpty() && QFileInfo::exists(file) && !library::isDocumentLibrary(doc, file)) library::opendek(doc, file);
      }
      std::optional<Placed> parent;
      for (int k = r.lbid - 1; k >= 1 && !parent; --k) {
        if (lastAt.count(k)) parent = lastAt[k];
      }
      if (r.lbid > 1 && !parent) {
        result.skipped << r.mc;
        continue;
      }
      Placed row{id++, parent ? parent->lbid + 1 : 1, sheet::kindText(std::min(r.lbid, 6), doc.zblx)};
      const QString code = r.lbid == 2 ? r.debh : r.deh;
      db.execute(QStringLiteral("INSERT INTO tjb (id, sybh, sy, bg, syid, lbid, lb, deh) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {row.id, parent ? parent->id : 0, sy, bg, numbers[next++], row.lbid, row.lb, code.isEmpty() ? QVariant() : code});
      if (r.lbid == 1) {
        db.execute(QStringLiteral("UPDATE tjb SET zj = ? WHERE id = ?"), {r.zj, row.id});
      } else {
        const QString lookup = r.lbid == 2 && code.size() >= 12 ? code.left(code.size() - 3) : code;
        if (!lookup.isEmpty()) {
          bool filled = true;
          if (r.lbid == 5) filled = content::writeQuota(doc, row.id, lookup, false).has_value();
          if (r.lbid == 5 && filled) quotaRows.push_back(row.id);
          else if (r.lbid == 3 || r.lbid >= 6) filled = content::setxm(doc, r.lbid >= 6 ? content::FillKind::Resource : content::FillKind::BillItem, bg, row.id, lookup, false).filled;
          if (!filled && r.lbid >= 5) result.skipped << code;
          db.execute(QStringLiteral("UPDATE tjb SET deh = ? WHERE id = ?"), {code, row.id});
        }
      }
      const QString filledName = db.scalar(QStringLiteral("SELECT mc FROM tjb WHERE id = ?"), {row.id}).toString();
      if (!(r.lbid == 3 && filledName.contains(QLatin1Char('^'))))
        db.execute(QStringLiteral("UPDATE tjb SET mc = ? WHERE id = ?"), {r.mc, row.id});
      db.execute(QStringLiteral("UPDATE tjb SET dw = ?, gcl = ?, jsgs = NULL WHERE id = ?"), {r.dw, r.gcl, row.id});
      if (r.lbid == 5 && step && step(row.id, captionOf(r))) {
        takeTakeoffQuantity(db, row.id, dwxs(r.dw) * r.gcl);
        id = nextId(db);
        numbers = document::numbersAtEnd(db, sy, bg, int(&rows.back() - &r));
        next = 0;
      }
      lastAt[r.lbid] = row;
      for (auto it = lastAt.upper_bound(r.lbid); it != lastAt.end();) it = lastAt.erase(it);
      ++result.rows;
    }
    if (bg == kEstimateGrid) keepUnitTotal(db, sy);
  }
  // The quotas' lines take the project's market prices, as a fill prices them; both sheets are
  // computed whole with what they took.
  content::priceRowLines(doc, quotaRows);
  calc::markUnitRecalculation(doc, sy);
  tx.commit();
  if (!ownLibrary.isEmpty() && !library::isDocumentLibrary(doc, ownLibrary)) library::opendek(doc, ownLibrary);
  doc.detable = ownDetable;
  doc.cjtable = ownCjtable;
  return result;
}

}  // namespace ostrel::exchange
