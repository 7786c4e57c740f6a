#include "sheet/rows/singleunits.h"

#include "base/compute.h"
#include "calc/expression/evalgs.h"
#include "calc/staleness.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace ostrel::sheet {

namespace {

QString factorText(double factor) { return QString::number(factor, 'g', 15); }

// The value of a formula as evalgs gives it; none when it is not valid.
std::optional<double> valueOf(const QString& formula) {
  const QString v = calc::evalgs(formula);
  if (v.isEmpty()) return std::nullopt;
  return v.toDouble();
}

// The text before a final divisor when what is left is worth the factor times the formula.
std::optional<QString> withoutDivisor(const QString& formula, double factor) {
  const QString divisor = QLatin1Char('/') + factorText(factor);
  if (!formula.endsWith(divisor)) return std::nullopt;
  QString rest = formula.left(formula.size() - divisor.size()).trimmed();
  if (rest.startsWith(QLatin1Char('(')) && rest.endsWith(QLatin1Char(')'))) {
    // "(a)/f": the outer parentheses go when they enclose the whole of a.
    int depth = 0;
    bool whole = true;
    for (int i = 0; i < rest.size(); ++i) {
      if (rest[i] == QLatin1Char('(')) ++depth;
      if (rest[i] == QLatin1Char(')') && --depth == 0 && i + 1 < rest.size()) whole = false;
    }
    if (whole) rest = rest.mid(1, rest.size() - 2);
  }
  const std::optional<double> before = valueOf(formula);
  const std::optional<double> after = valueOf(rest);
  if (rest.isEmpty() || !before || !after || std::abs(*after - *before * factor) > 0.0001 * factor + 1e-9) return std::nullopt;
  return rest;
}

// Whether the row's costs stay what they are when its lines' coefficients are divided by the
// factor. A row is costed from its per-unit sums of each resource category (quota and market
// prices, the owner-supplied lines apart), each rounded to the amount format; in the smaller unit
// that rounding is finer by the factor, so the amount changes unless every rounded sum scales.
bool keepsAmount(const store::Database& db, qint64 id, double factor, int decimals) {
  std::map<std::pair<int, int>, double> sums;  // (what, category): 0 quota, 1 market, 2 owner market
  for (const store::Row& l : db.query(QStringLiteral("SELECT cjlb, dedj, scdj, shl, xs, note FROM hlb WHERE id = ?"), {id})) {
    const int category = int(val(l[0]));
    const double amount = val(l[3]) * (l[4].isNull() ? 1.0 : val(l[4]));
    sums[{0, category}] += val(l[1]) * amount;
    sums[{1, category}] += val(l[2]) * amount;
    if (l[5].toString() == QStringLiteral("甲供材")) sums[{2, category}] += val(l[2]) * amount;
  }
  const auto scales = [factor](double whole, double part) { return std::abs(part * factor - whole) <= 1e-9 * std::max(1.0, std::abs(whole)); };
  double direct = 0;
  for (const auto& [key, sum] : sums) {
    if (!scales(roundHalfAway(sum, decimals), roundHalfAway(sum / factor, decimals))) return false;
    if (key.first == 0 && key.second >= 1 && key.second <= 3) direct += sum;
  }
  // Lines of category 0 carry the quota direct cost per unit as a whole number.
  if (sums.count({0, 0}) && !scales(roundHalfEven(direct, 0), roundHalfEven(direct / factor, 0))) return false;
  return true;
}

}  // namespace

QString singleUnitsQuestion() { return QStringLiteral("你是否把所有子目的定额单位全部转换为1个单位？"); }

QString singleUnitFormula(const QString& formula, double factor) {
  const QString f = formula.trimmed();
  if (f.isEmpty()) return f;
  if (const std::optional<QString> bare = withoutDivisor(f, factor)) return *bare;
  return QLatin1Char('(') + f + QStringLiteral(")*") + factorText(factor);
}

QString keptUnitsMessage(const QStringList& kept) {
  if (kept.isEmpty()) return {};
  QString text = QStringLiteral("以下%1条子目转换为1个单位后金额会因单价取整而改变，保留原定额单位：\n").arg(kept.size());
  text += kept.mid(0, 20).join(QLatin1Char('\n'));
  if (kept.size() > 20) text += QStringLiteral("\n……");
  return text;
}

SingleUnitsUndo convertToSingleUnits(DocSlot& doc, SheetGrid& sheet) {
  SingleUnitsUndo undo;
  const store::Database& db = doc.gcdb;
  GridModel& grid = sheet.grid();
  std::vector<int> converted;
  const int decimals = decimalsOf(doc.xsfmt);
  store::Transaction tx(db);
  for (int r = kFirstDataRow; r < grid.rows(); ++r) {
    if (sheet.kind(r) != QStringLiteral("子目")) continue;
    const qint64 id = sheet.rowId(r);
    const auto row = db.queryOne(QStringLiteral("SELECT dw, jsgs, gcl FROM tjb WHERE id = ?"), {id});
    if (!row) continue;
    QString unit;
    const QString dw = (*row)[0].toString();
    const double factor = dwxs(dw, &unit);
    if (unit.isEmpty() || unit == dw || factor <= 0) continue;
    if (!keepsAmount(db, id, factor, decimals)) {
      undo.kept << (grid.text(r, kCodeCol).trimmed() + QLatin1Char(' ') + grid.text(r, kNameCol).trimmed()).trimmed();
      continue;
    }
    const QString formula = (*row)[1].toString();
    const QString single = singleUnitFormula(formula, factor);
    double quantity = val((*row)[2]) * factor;
    if (!single.isEmpty()) quantity = valueOf(single).value_or(quantity);
    undo.rows.push_back({id, (*row)[0], (*row)[1], (*row)[2]});
    for (const store::Row& l : db.query(QStringLiteral("SELECT stid, xs FROM hlb WHERE id = ?"), {id}))
      undo.lines.push_back({l[0].toLongLong(), l[1]});
    db.execute(QStringLiteral("UPDATE tjb SET dw = ?, jsgs = ?, gcl = ? WHERE id = ?"),
               {unit, single.isEmpty() ? (*row)[1] : QVariant(single), quantity, id});
    db.execute(QStringLiteral("UPDATE hlb SET xs = coalesce(xs, 1) / ? WHERE id = ?"), {factor, id});
    converted.push_back(r);
  }
  // Every converted row is costed in its new unit.
  if (!converted.empty()) calc::markSheetRecalculation(doc, doc.dqsy, sheet.bg());
  tx.commit();
  for (const int r : converted) rerow(db, sheet, r, sheet.rowId(r));
  return undo;
}

void undoSingleUnits(DocSlot& doc, SheetGrid& sheet, const SingleUnitsUndo& undo) {
  const store::Database& db = doc.gcdb;
  {
    store::Transaction tx(db);
    for (const auto& r : undo.rows)
      db.execute(QStringLiteral("UPDATE tjb SET dw = ?, jsgs = ?, gcl = ? WHERE id = ?"), {r.dw, r.jsgs, r.gcl, r.id});
    for (const auto& l : undo.lines) db.execute(QStringLiteral("UPDATE hlb SET xs = ? WHERE stid = ?"), {l.xs, l.stid});
    if (!undo.rows.empty()) calc::markSheetRecalculation(doc, doc.dqsy, sheet.bg());
    tx.commit();
  }
  for (const auto& r : undo.rows) rerow(db, sheet, -1, r.id);
}

}  // namespace ostrel::sheet
