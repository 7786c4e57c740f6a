/*
 * Rewrites quota rows measured in a multiple of a unit so that they count in the single unit, and
 * can put the old values back. For each row the quantity is multiplied by the factor and the
 * coefficients of its resource lines are divided by it, which leaves the resource amounts
 * unchanged. The formula is rewritten to give the new quantity. convertToSingleUnits gathers the
 * old values before it overwrites them, and undoSingleUnits needs exactly that record.
 */
#include "sheet/singleunits.h"

#include "base/compute.h"
#include "calc/evalgs.h"
#include "sheet/rowdisplay.h"
#include "sheet/sheetgrid.h"
#include "store/database.h"
#include "store/values.h"

#include <cmath>

namespace ostrel::sheet {

namespace {

// withoutDivisor compares this text with the end of a formula, so the format matters: 15 digits
// give "0.1", where 17 would give "0.10000000000000001".
QString factorText(double factor) { return QString::number(factor, 'g', 15); }

// The value of a formula as evalgs gives it; none when it is not valid.
std::optional<double> valueOf(const QString& formula) {
  const QString v = Compute::evalgs(formula);
  if (v.isEmpty()) return std::nullopt;
  return v.toDouble();
}

// The text before a final divisor when what is left is worth the factor times the formula.
std::optional<QString> withoutDivisor(const QString& formula, double factor) {
  // With factor 10, "(3+5)/10" ends in "/10" and leaves "(3+5)", then "3+5". That is worth 8, ten
  // times the 0.8 before, so it is accepted.
  const QString divisor = QLatin1Char('/') + factorText(factor);
  if (!formula.endsWith(divisor)) return std::nullopt;
  QString rest = formula.left(formula.size() - divisor.size()).trimmed();
  if (rest.startsWith(QLatin1Char('(')) && rest.endsWith(QLatin1Char(')'))) {
    // "(a)/f": the outer parentheses go when they enclose the whole of a.
    int depth = 0;
    bool whole = true;
    for (int i = 0; i < rest.size(); ++i) {
      if (rest[i] == QLatin1Char('(')) ++depth;
      // In "(1+2)*(3+4)" the depth falls to 0 at the first closing parenthesis with text still
      // following, so the outer pair does not belong together and stays.
      if (rest[i] == QLatin1Char(')') && --depth == 0 && i + 1 < rest.size()) whole = false;
    }
    if (whole) rest = rest.mid(1, rest.size() - 2);
  }
  const std::optional<double> before = valueOf(formula);
  const std::optional<double> after = valueOf(rest);
  // The value check catches a divisor that covers just the last term: "5+20/10" is worth 7, but
  // "5+20" gives 25 instead of 70. Such a formula is wrapped by singleUnitFormula instead.
  if (rest.isEmpty() || !before || !after || std::abs(*after - *before * factor) > 0.0001 * factor + 1e-9) return std::nullopt;
  return rest;
}

}  // namespace

QString singleUnitsQuestion() { return QStringLiteral("你是否把所有子目的定额单位全部转换为1个单位？"); }

QString singleUnitFormula(const QString& formula, double factor) {
  const QString f = formula.trimmed();
  if (f.isEmpty()) return f;
  if (const std::optional<QString> bare = withoutDivisor(f, factor)) return *bare;
  // The parentheses make the factor apply to the whole formula: "2+3" becomes "(2+3)*10", not
  // "2+3*10".
  return QLatin1Char('(') + f + QStringLiteral(")*") + factorText(factor);
}

SingleUnitsUndo convertToSingleUnits(const DocSlot& doc, SheetGrid& sheet) {
  SingleUnitsUndo undo;
  const store::Database& db = doc.gcdb;
  GridModel& grid = sheet.grid();
  std::vector<int> converted;
  store::Transaction tx(db);
  for (int r = kFirstDataRow; r < grid.rows(); ++r) {
    if (sheet.kind(r) != QStringLiteral("子目")) continue;
    const qint64 id = sheet.rowId(r);
    const auto row = db.queryOne(QStringLiteral("SELECT dw, jsgs, gcl FROM tjb WHERE id = ?"), {id});
    if (!row) continue;
    QString unit;
    const QString dw = (*row)[0].toString();
    const double factor = Compute::dwxs(dw, &unit);
    // A row already in a single unit is passed over and gets no undo entry. The factor must be
    // positive because the coefficients are divided by it.
    if (unit.isEmpty() || unit == dw || factor <= 0) continue;
    const QString formula = (*row)[1].toString();
    const QString single = singleUnitFormula(formula, factor);
    double quantity = val((*row)[2]) * factor;
    // The rewritten formula decides the quantity; the old quantity times the factor stands in when
    // there is no formula or it cannot be evaluated.
    if (!single.isEmpty()) quantity = valueOf(single).value_or(quantity);
    undo.rows.push_back({id, (*row)[0], (*row)[1], (*row)[2]});
    for (const store::Row& l : db.query(QStringLiteral("SELECT stid, xs FROM hlb WHERE id = ?"), {id}))
      undo.lines.push_back({l[0].toLongLong(), l[1]});
    db.execute(QStringLiteral("UPDATE tjb SET dw = ?, jsgs = ?, gcl = ? WHERE id = ?"),
               {unit, single.isEmpty() ? (*row)[1] : QVariant(single), quantity, id});
    // A missing coefficient counts as 1. With factor 10, a coefficient of 2 at quantity 0.8
    // becomes 0.2 at quantity 8, and both amount to 1.6.
    db.execute(QStringLiteral("UPDATE hlb SET xs = coalesce(xs, 1) / ? WHERE id = ?"), {factor, id});
    converted.push_back(r);
  }
  tx.commit();
  for (const int r : converted) Compute::rerow(db, sheet, r, sheet.rowId(r));
  return undo;
}

void undoSingleUnits(const DocSlot& doc, SheetGrid& sheet, const SingleUnitsUndo& undo) {
  const store::Database& db = doc.gcdb;
  {
    store::Transaction tx(db);
    for (const auto& r : undo.rows)
      db.execute(QStringLiteral("UPDATE tjb SET dw = ?, jsgs = ?, gcl = ? WHERE id = ?"), {r.dw, r.jsgs, r.gcl, r.id});
    // Lines go back one by one under their own stid with the recorded value, so a coefficient that
    // was null becomes null again.
    for (const auto& l : undo.lines) db.execute(QStringLiteral("UPDATE hlb SET xs = ? WHERE stid = ?"), {l.xs, l.stid});
    tx.commit();
  }
  for (const auto& r : undo.rows) Compute::rerow(db, sheet, -1, r.id);
}

}  // namespace ostrel::sheet
