/*
 * Turns a unit's rate parameters (flset) into rates in fl, using the code and rate tables of the
 * standards database. newfl handles one parameter and newflAll the whole unit; both build a
 * Context once, let groupOf collect the rows that belong together, and pass the group to
 * deriveGroup. There evaluate works out what each parameter gives without writing, and deriveGroup
 * does the writing. The updates run in one transaction, and only after its commit are the fee data
 * and the rate cache marked as out of date.
 */
#include "calc/rates/feeratesderive.h"

#include "calc/rates/feerates.h"
#include "calc/rates/feeratesinterpolate.h"
#include "calc/staleness.h"
#include "store/numbers/values.h"

#include <algorithm>

#include <QHash>
#include <QSet>

namespace ostrel::calc {

namespace {

const QString kManagement = QStringLiteral("企业管理");
const QString kUpperManagement = QStringLiteral("上级管理费");
constexpr int kSubtractedItem = 42;  // rate item whose rate is subtracted from its column
constexpr int kDerivedClasses = 13;  // fee classes 1..13 have a rate in the standard's rows
const QString kIncrement = QStringLiteral("每增加");

struct Context {
  const store::Database& db;
  const store::Database& xtdb;
  int unit = 0;
  int fid = 0;
  QHash<QString, QString> flColumns;           // lower-case name -> real column of fl
  std::vector<std::pair<qint64, int>> classes;  // fl rows of the unit: id, Code (1..13)
};

// What one parameter gives.
struct Rates {
  // None leaves fl alone, Direct holds one rate for all the unit's rows, and PerClass fills byRow.
  enum Kind { None, Direct, PerClass };
  Kind kind = None;
  QString column;
  int item = 0;  // XM_ID
  double direct = 0;
  QHash<qint64, double> byRow;  // fl id -> rate
};

QString beforeClose(const QString& text) {
  const qsizetype at = text.indexOf(u')');
  // "6)text" gives 6; without a ")" there is no code, hence the empty result.
  return at < 0 ? QString() : text.left(at).trimmed();
}

std::vector<RatePoint> pointsOf(const std::vector<store::Row>& rows, int feeClass) {
  const QString column = QStringLiteral("Value%1").arg(feeClass);
  std::vector<RatePoint> points;
  points.reserve(rows.size());
  for (const store::Row& row : rows) {
    RatePoint p;
    const QString name = row.value(QStringLiteral("name")).toString();
    p.threshold = val(row.value(QStringLiteral("PValue")));
    p.rate = val(row.value(column));
    // A row named "每增加10" becomes an increment with step 10; the other rows are plain thresholds.
    const qsizetype inc = name.indexOf(kIncrement);
    if (inc >= 0) {
      p.increment = true;
      p.step = val(name.mid(inc + kIncrement.size()));
    }
    points.push_back(p);
  }
  return points;
}

Rates evaluate(const Context& ctx, const store::Row& parameter) {
  Rates rates;
  const QString name = parameter.value(QStringLiteral("Name")).toString();
  const QString pvalue = parameter.value(QStringLiteral("PValue")).toString();
  // Only the text after the first ")" counts as the value: "999)35" gives 35, and a text without
  // ")" stays whole.
  const qsizetype close = pvalue.indexOf(u')');
  const QString value = close < 0 ? pvalue : pvalue.mid(close + 1);

  const auto code = ctx.xtdb.queryOne(QStringLiteral("SELECT name1, XM_ID FROM 费率代号 WHERE Name = ?"), {name});
  if (!code) return rates;
  rates.column = ctx.flColumns.value(code->value(QStringLiteral("name1")).toString().trimmed().toLower());
  if (rates.column.isEmpty()) return rates;
  rates.item = code->value(QStringLiteral("XM_ID")).toInt();

  const QString trimmed = value.trimmed();
  const bool percent = trimmed.endsWith(u'%');
  // "7.5%" is a direct rate under any name; a bare 7.5 is one only when the parameter's name holds
  // "%".
  if (percent || (isNumeric(trimmed) && name.contains(u'%'))) {
    const QString number = percent ? trimmed.chopped(1) : trimmed;
    if (!isNumeric(number)) return rates;
    rates.kind = Rates::Direct;
    rates.direct = val(number);
    return rates;
  }

  // An option is looked up by its code and text; a number (no option code, or the code 999 of a
  // computed number) walks all rows of the rate item.
  QString option = parameter.value(QStringLiteral("blz")).toString().trimmed();
  // The stored code wins; the prefix of PValue serves only when blz is empty.
  if (option.isEmpty()) option = beforeClose(pvalue);
  std::vector<store::Row> rows;
  if (close >= 0 && !option.isEmpty() && option != QLatin1String("999")) {
    // A code that is not a number leaves rows empty, so the parameter gives no rate.
    if (isNumeric(option)) {
      rows = ctx.xtdb.query(QStringLiteral("SELECT * FROM 费率值 WHERE fid = ? AND PValue = ? AND name = ? AND XM_ID = ? ORDER BY rowid"),
                            {ctx.fid, val(option), value, rates.item});
    }
  } else {
    rows = ctx.xtdb.query(QStringLiteral("SELECT * FROM 费率值 WHERE fid = ? AND XM_ID = ? ORDER BY rowid"), {ctx.fid, rates.item});
  }
  if (rows.empty()) return rates;

  const bool numeric = isNumeric(value);
  rates.kind = Rates::PerClass;
  for (const auto& [id, feeClass] : ctx.classes) {
    // A numeric value is interpolated over this class's own column, Value3 for class 3; other text
    // takes the first row found.
    const double r = numeric ? interpolateRate(pointsOf(rows, feeClass), val(value))
                             : val(rows.front().value(QStringLiteral("Value%1").arg(feeClass)));
    rates.byRow.insert(id, r);
  }
  return rates;
}

// The rows computed together with a parameter, in order.
std::vector<store::Row> groupOf(const Context& ctx, const store::Row& parameter) {
  const QString name = parameter.value(QStringLiteral("Name")).toString();
  auto partner = [&](const QString& partnerName) {
    return ctx.db.queryOne(QStringLiteral("SELECT * FROM flset WHERE sy = ? AND Name = ? ORDER BY \"Row\", id"),
                           {ctx.unit, partnerName});
  };
  std::vector<store::Row> group;
  // Whichever row of the pair was edited, the base comes first, because deriveGroup subtracts from
  // rates computed earlier in the same group.
  if (name == kUpperManagement) {
    if (auto base = partner(kManagement)) group.push_back(*base);
    group.push_back(parameter);
  } else if (name == kManagement) {
    group.push_back(parameter);
    if (auto upper = partner(kUpperManagement)) group.push_back(*upper);
  } else {
    group.push_back(parameter);
  }
  return group;
}

// Computes and stores one group; answers whether fl changed.
bool deriveGroup(const Context& ctx, const std::vector<store::Row>& group) {
  bool changed = false;
  std::optional<Rates> base;  // the last rates computed per class in this group
  for (const store::Row& parameter : group) {
    const Rates rates = evaluate(ctx, parameter);
    if (rates.kind == Rates::None) continue;
    const QString column = store::quoteIdentifier(rates.column);
    if (rates.kind == Rates::Direct) {
      ctx.db.execute(QStringLiteral("UPDATE fl SET %1 = ? WHERE sy = ?").arg(column), {rates.direct, ctx.unit});
      // A direct rate ends the group: on the first row it prevents the deduction, on the second it
      // overwrites the column just written.
      return true;
    }
    const QString update = QStringLiteral("UPDATE fl SET %1 = ? WHERE id = ?").arg(column);
    if (rates.item == kSubtractedItem) {
      // Without rates computed in this group for the same column there is nothing to subtract
      // from. Reading fl instead would deduct again on each recomputation.
      if (!base || base->column != rates.column) continue;
      // Both maps are built from ctx.classes and so share their fl ids: a base of 12.5 less 1.25
      // stores 11.25.
      for (auto it = rates.byRow.cbegin(); it != rates.byRow.cend(); ++it) {
        // A deduction larger than the rate leaves no rate, never a negative one.
        ctx.db.execute(update, {std::max(0.0, roundHalfEven(base->byRow.value(it.key()) - it.value(), 2)), it.key()});
      }
    } else {
      for (auto it = rates.byRow.cbegin(); it != rates.byRow.cend(); ++it) ctx.db.execute(update, {it.value(), it.key()});
      base = rates;
    }
    changed = true;
  }
  return changed;
}

Context contextOf(const DocSlot& doc, int unit, std::optional<int> standard) {
  Context ctx{doc.gcdb, doc.shared().xtdb, unit, 0, {}, {}};
  // The unit's own standard is read only when the caller gives none.
  ctx.fid = standard ? *standard : rateStandard(doc.gcdb, unit);
  for (const QString& c : doc.gcdb.columns(QStringLiteral("fl"))) ctx.flColumns.insert(c.toLower(), c);
  for (const store::Row& row : doc.gcdb.query(QStringLiteral("SELECT id, Code FROM fl WHERE sy = ? ORDER BY id"), {unit})) {
    const int feeClass = row[1].toInt();
    // Rows of other classes get no per-class rate, though a direct rate still reaches them.
    if (feeClass >= 1 && feeClass <= kDerivedClasses) ctx.classes.emplace_back(row[0].toLongLong(), feeClass);
  }
  return ctx;
}

void markChanged(DocSlot& doc, int unit) {
  markStale(doc, unit, Derived::MaterialSheet);
  rereadRates(doc);
}

}  // namespace

int rateStandard(const store::Database& db, int unit) {
  const auto row = db.queryOne(QStringLiteral("SELECT blz, PValue FROM flset WHERE sy = ? AND Type = 19 ORDER BY \"Row\", id"), {unit});
  if (!row) return 0;
  QString code = row->value(QStringLiteral("blz")).toString().trimmed();
  // When blz is not a number, the prefix of PValue is tried: "7)text" gives standard 7.
  if (!isNumeric(code)) code = beforeClose(row->value(QStringLiteral("PValue")).toString());
  return isNumeric(code) ? int(val(code)) : 0;
}

bool newfl(DocSlot& doc, int unit, qint64 parameterId, std::optional<int> standard) {
  if (!doc.gcdb.isOpen() || !doc.shared().xtdb.isOpen()) return false;
  // The unit must match as well, so the id of another unit's parameter changes nothing.
  const auto parameter = doc.gcdb.queryOne(QStringLiteral("SELECT * FROM flset WHERE id = ? AND sy = ?"), {parameterId, unit});
  if (!parameter) return false;
  const Context ctx = contextOf(doc, unit, standard);
  store::Transaction tx(doc.gcdb);
  const bool changed = deriveGroup(ctx, groupOf(ctx, *parameter));
  tx.commit();
  // Marking follows the commit, so data are flagged only for rates that were stored.
  if (changed) markChanged(doc, unit);
  return changed;
}

bool newflAll(DocSlot& doc, int unit, std::optional<int> standard) {
  if (!doc.gcdb.isOpen() || !doc.shared().xtdb.isOpen()) return false;
  const Context ctx = contextOf(doc, unit, standard);
  store::Transaction tx(doc.gcdb);
  bool changed = false;
  // A pair is computed when its first row comes up, and the recorded ids keep its second row from
  // repeating the work.
  QSet<qint64> done;
  for (const store::Row& parameter : doc.gcdb.query(QStringLiteral("SELECT * FROM flset WHERE sy = ? ORDER BY \"Row\", id"), {unit})) {
    if (done.contains(parameter.value(QStringLiteral("id")).toLongLong())) continue;
    const std::vector<store::Row> group = groupOf(ctx, parameter);
    for (const store::Row& member : group) done.insert(member.value(QStringLiteral("id")).toLongLong());
    // deriveGroup stands before the ||, so it still runs once changed is true.
    changed = deriveGroup(ctx, group) || changed;
  }
  tx.commit();
  if (changed) markChanged(doc, unit);
  return changed;
}

}  // namespace ostrel::calc
