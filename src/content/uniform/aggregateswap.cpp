#include "content/uniform/aggregateswap.h"

#include "content/conversion/conversionrules.h"

#include "calc/operation.h"
#include "content/composites.h"
#include "document/projectfile.h"
#include "document/projectoption.h"
#include "library/materials/materialtables.h"
#include "library/quotalibrary.h"
#include "store/numbers/values.h"

#include <QStringList>

#include <algorithm>

namespace ostrel::content {

namespace {

const QString kConvertedMark = QStringLiteral("换");

using store::Database;
using store::Row;

// zkphb writes the new component lines of a row under the unit in use; a row of another unit is
// expanded with that unit in use for the time of it.
class UnitInUse {
 public:
  UnitInUse(DocSlot& doc, int unit) : doc_(doc), saved_(doc.dqsy) { doc_.dqsy = unit; }
  ~UnitInUse() { doc_.dqsy = saved_; }
  UnitInUse(const UnitInUse&) = delete;
  UnitInUse& operator=(const UnitInUse&) = delete;

 private:
  DocSlot& doc_;
  int saved_;
};

// A name or unit as an item of the swap record, whose items "\" separates and "|" would mark as
// the conversion dialog's own.
QString recordItem(QString text) { return text.remove(QLatin1Char('|')).remove(QLatin1Char('\\')); }

struct Family {
  AggregateFamily info;
  std::optional<library::Material> to;
  std::vector<Row> lines;  // stid, id (the row), lb (its unit)
};

QString described(const library::Material& m) {
  return m.xhgg.isEmpty() ? m.mc : m.mc + QLatin1Char(' ') + m.xhgg;
}

std::vector<Family> readFamilies(const DocSlot& doc, const QString& from, const QString& to) {
  std::vector<Family> families;
  if (!doc.dedb.isOpen()) return families;
  const library::QuotaLibrary lib(doc.dedb);
  const QString jlb = lib.realTable(QStringLiteral("jlb"));
  if (jlb.isEmpty() || lib.realTable(doc.cjtable).isEmpty()) return families;
  const library::MaterialTable materials(lib, doc.cjtable);
  const QString sql = QStringLiteral("SELECT %1, %2 FROM %3")
                          .arg(aggregateColumn(from.trimmed()), aggregateColumn(to.trimmed()), store::quoteIdentifier(jlb));
  for (const Row& family : lib.db().query(sql)) {
    Family f;
    f.info.fromCode = family[0].toString();
    f.info.toCode = family[1].toString();
    if (f.info.fromCode.isEmpty()) continue;
    f.lines = doc.gcdb.query(QStringLiteral("SELECT stid, id, lb, mc, xhgg FROM hlb WHERE cjid = ? COLLATE NOCASE ORDER BY stid"),
                             {f.info.fromCode});
    if (f.lines.empty()) continue;
    const Row& first = f.lines.front();
    f.info.fromName = first[4].toString().isEmpty() ? first[3].toString() : first[3].toString() + QLatin1Char(' ') + first[4].toString();
    f.info.lines = int(f.lines.size());
    if (!f.info.toCode.isEmpty()) f.to = materials.find(f.info.toCode);
    if (f.to) f.info.toName = described(*f.to);
    families.push_back(std::move(f));
  }
  return families;
}

// The swap as one command: every unit it touched is brought up to date.
void commitEveryUnit(calc::Operation& op) {
  calc::Operation::Commit how;
  how.everyUnit = true;
  op.commit(how);
}

// Every touched sheet of every unit is computed whole.
void markSwapped(DocSlot& doc, const std::set<std::pair<int, int>>& sheets) {
  for (const auto& [unit, sheet] : sheets) calc::markSheetRecalculation(doc, unit, sheet);
}

}  // namespace

QString aggregateColumn(const QString& aggregate) {
  if (aggregate == QStringLiteral("碎石")) return QStringLiteral("cjid");
  if (aggregate == QStringLiteral("卵石")) return QStringLiteral("cjid1");
  return QStringLiteral("cjid2");
}

std::optional<QString> aggregateRefusal(const QString& from, const QString& to) {
  if (from.trimmed().isEmpty()) return QStringLiteral("请选择要替换的集料类型！");
  if (to.trimmed().isEmpty()) return QStringLiteral("请选择要采用的集料类型！");
  if (from.trimmed() == to.trimmed()) return QStringLiteral("选择的集料类型不能相同！");
  return std::nullopt;
}

std::vector<AggregateFamily> aggregateFamilies(const DocSlot& doc, const QString& from, const QString& to) {
  std::vector<AggregateFamily> out;
  for (const Family& f : readFamilies(doc, from, to)) out.push_back(f.info);
  return out;
}

QString familyVariantOf(const DocSlot& doc, qint64 rowId, const QString& code) {
  if (!doc.dedb.isOpen() || code.isEmpty()) return {};
  const library::QuotaLibrary lib(doc.dedb);
  const QString jlb = lib.realTable(QStringLiteral("jlb"));
  if (jlb.isEmpty()) return {};
  const auto family = lib.db().queryOne(
      QStringLiteral("SELECT cjid, cjid1, cjid2 FROM %1 WHERE ? IN (cjid, cjid1, cjid2) LIMIT 1").arg(store::quoteIdentifier(jlb)), {code});
  if (!family) return {};
  for (const Row& mix : doc.gcdb.query(QStringLiteral("SELECT cjid FROM hlb WHERE id = ? AND cjlb = 4 ORDER BY stid"), {rowId})) {
    const QString c = mix[0].toString();
    if (c.compare(code, Qt::CaseInsensitive) == 0) continue;
    for (int i = 0; i < 3; ++i) {
      if (c.compare((*family)[i].toString(), Qt::CaseInsensitive) == 0) return c;
    }
  }
  return {};
}

AggregateSwap swapAggregates(DocSlot& doc, const QString& from, const QString& to) {
  AggregateSwap swap;
  const Database& gc = doc.gcdb;
  std::vector<Family> families = readFamilies(doc, from, to);
  families.erase(std::remove_if(families.begin(), families.end(), [](const Family& f) { return !f.to; }), families.end());
  if (families.empty()) return swap;
  std::vector<qint64> rows;
  for (const Family& f : families) {
    for (const Row& l : f.lines) {
      if (std::find(rows.begin(), rows.end(), l[1].toLongLong()) == rows.end()) rows.push_back(l[1].toLongLong());
    }
  }

  calc::Operation op(doc);
  swap.before = takeContent(gc, rows);
  swap.hadSetting = document::hasSetting(gc, kAggregateSetting);
  swap.oldSetting = document::readSetting(gc, kAggregateSetting);
  for (const Family& f : families) {
    const library::Material& m = *f.to;
    const QString record = m.cjid + QLatin1Char('\\') + recordItem(m.mc) + QLatin1Char('\\') + recordItem(m.dw) + QLatin1Char('\\') +
                           numberText(m.dedj);
    for (const Row& l : f.lines) {
      const qint64 id = l[1].toLongLong();
      UnitInUse unit(doc, l[2].toInt());
      zkphb(doc, id, 0);
      gc.execute(QStringLiteral("UPDATE hlb SET cjid = ?, mc = ?, xhgg = ?, dw = ?, dedj = ?, scdj = ?, cjlb = ? WHERE stid = ?"),
                 {m.cjid, m.mc, m.xhgg, m.dw, m.dedj, m.scdj, m.cjlb, l[0]});
      // The new variant's breakdown comes into the project; every mix of the row is expanded again
      // (also when the variant has none, for the row's other mixes).
      copyBreakdown(doc, m.cjid);
      zkphb(doc, id, 1);
      // The row's one kind-1 record keeps its ticked options and takes the new swap.
      QString options;
      for (const Row& r : gc.query(QStringLiteral("SELECT nr FROM hsb WHERE id = ? AND lb = 1 ORDER BY stid"), {id}))
        options += optionPart(r[0].toString());
      gc.execute(QStringLiteral("DELETE FROM hsb WHERE id = ? AND lb = 1"), {id});
      gc.execute(QStringLiteral("INSERT INTO hsb (id, lb, nr) VALUES (?, 1, ?)"), {id, kindOneRecord(options, record)});
      ++swap.lines;
    }
  }
  // A row whose mix was swapped is a converted quota: its number takes the mark 换 once, unless the
  // project's option 24 (换算子目时不加换字) leaves it unmarked.
  if (!doc.xtcs[kNoConversionMark]) {
    for (const qint64 id : rows) {
      const QString deh = gc.scalar(QStringLiteral("SELECT deh FROM tjb WHERE id = ?"), {id}).toString();
      if (deh.isEmpty() || deh.contains(kConvertedMark)) continue;
      gc.execute(QStringLiteral("UPDATE tjb SET deh = ? WHERE id = ?"), {deh + kConvertedMark, id});
      swap.marked.emplace_back(id, deh);
    }
  }
  document::writeSetting(gc, kAggregateSetting, to.trimmed());
  QStringList ids;
  for (const qint64 id : rows) ids << QString::number(id);
  for (const Row& r : gc.query(QStringLiteral("SELECT DISTINCT sy, bg FROM tjb WHERE id IN (%1)").arg(ids.join(QLatin1Char(','))))) {
    swap.sheets.insert({r[0].toInt(), r[1].toInt()});
  }
  markSwapped(doc, swap.sheets);
  commitEveryUnit(op);
  return swap;
}

void undoAggregateSwap(DocSlot& doc, const AggregateSwap& swap) {
  const Database& gc = doc.gcdb;
  calc::Operation op(doc);
  restoreContent(gc, swap.before);
  for (const auto& [id, deh] : swap.marked) gc.execute(QStringLiteral("UPDATE tjb SET deh = ? WHERE id = ?"), {deh, id});
  if (swap.hadSetting) document::writeSetting(gc, kAggregateSetting, swap.oldSetting);
  else gc.execute(QStringLiteral("DELETE FROM xtxx WHERE mc = ?"), {kAggregateSetting});
  markSwapped(doc, swap.sheets);
  commitEveryUnit(op);
}

}  // namespace ostrel::content
