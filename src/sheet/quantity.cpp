#include "sheet/quantity.h"

#include "calc/staleness.h"
#include "calc/variables.h"
#include "base/compute.h"
#include "store/values.h"
#include "document/roworder.h"
#include "sheet/celledit.h"
#include "sheet/rowdisplay.h"
#include "sheet/sheetgrid.h"
#include "sheet/sheetrecalc.h"

#include <optional>
#include <vector>

namespace ostrel::sheet {

namespace {

const QStringList kContentKinds = {QStringLiteral("子目"), QStringLiteral("估价"), QStringLiteral("人工"), QStringLiteral("材料"),
                                   QStringLiteral("机械"), QStringLiteral("主材"), QStringLiteral("设备"), QStringLiteral("配合比")};
const QStringList kParentKinds = {QStringLiteral("清单"), QStringLiteral("分项"), QStringLiteral("子目")};

// A computed quantity as the cell text it is stored from: every digit of the double, so that the
// stored quantity is the computed one.
QString quantityText(double quantity) { return QString::number(quantity, 'g', 17); }

// The quantity of the bill item a content row belongs to: its parent when that is a 清单 row, else
// the 清单 row of the same sheet and unit that shares its grouping number.
std::optional<double> billQuantity(const DocSlot& doc, qint64 id, int bg) {
  const auto row = doc.gcdb.queryOne(QStringLiteral("SELECT sybh, id1 FROM tjb WHERE id = ?"), {id});
  if (!row) return std::nullopt;
  if (const auto bill = doc.gcdb.queryOne(QStringLiteral("SELECT gcl FROM tjb WHERE id = ? AND lb = '清单'"), {(*row)[0]})) return val((*bill)[0]);
  // A row without a grouping number belongs to no bill item by it.
  if (val((*row)[1]) == 0) return std::nullopt;
  if (const auto bill = doc.gcdb.queryOne(QStringLiteral("SELECT gcl FROM tjb WHERE id1 = ? AND lb = '清单' AND bg = ? AND sy = ? ORDER BY syid"),
                                          {(*row)[1], bg, doc.dqsy})) {
    return val((*bill)[0]);
  }
  return std::nullopt;
}

}  // namespace

double unitFactor(const QString& unit) {
  const double f = Compute::dwxs(unit);
  return f == 0 ? 1.0 : f;
}

QString shareFormula(double billQuantity, double share, double factor) {
  if (factor == 1) return numberText(billQuantity) + QLatin1Char('*') + numberText(share);
  return QLatin1Char('(') + numberText(billQuantity) + QLatin1Char('*') + numberText(factor * share) + QStringLiteral(")/") + numberText(factor);
}

QString rescaledFormula(const QString& formula, double p) {
  const QString rest = formula.mid(formula.indexOf(QLatin1Char('*')));
  return (formula.contains(QLatin1Char(')')) ? QStringLiteral("(") : QString()) + numberText(p) + rest;
}

void jsgclzm(DocSlot& doc, SheetGrid& sheet, int row, const QString& text, int column, SheetRecalc& recalc,
             bool fromQuantitySheet) {
  GridModel& grid = sheet.grid();
  const qint64 id = sheet.rowId(row);
  if (id == 0 || (column != kFormulaCol && column != kQuantityCol)) return;
  calc::markStale(doc, doc.dqsy, calc::Derived::Summary);
  const QString kind = sheet.kind(row);
  const double f = unitFactor(grid.text(row, kUnitCol));
  const int bg = sheet.bg();
  // A cell of a sheet row stored with what follows from it; the grid row is redrawn.
  const auto store = [&](int r, qint64 rowId, int col, const QString& cell) {
    Compute::savecell(doc, sheet, r, rowId, col, cell, fromQuantitySheet, &recalc);
  };

  std::vector<qint64> rescaled;
  {
    store::Transaction tx(doc.gcdb);
    QString formula;
    double quantity = 0;
    if (column == kQuantityCol) {
      quantity = calc::jsbl(doc, doc.dqsy, text, bg);
      if (!doc.xtcs[16]) quantity /= f;
      if (kContentKinds.contains(kind)) {
        // A bill of quantity 0 gives no share.
        if (const auto b = billQuantity(doc, id, bg); b && *b != 0) {
          formula = shareFormula(*b, roundHalfEven(quantity / *b, 6), f);
        }
      }
    } else {
      formula = text;
      if (f != 1 && !formula.isEmpty() && !formula.contains(QLatin1Char(')'))) formula = QLatin1Char('(') + formula + QStringLiteral(")/") + numberText(f);
      quantity = calc::jsbl(doc, doc.dqsy, formula, bg);
    }
    store(row, id, kFormulaCol, formula);
    store(row, id, kQuantityCol, quantityText(quantity));

    if (kParentKinds.contains(kind) && grid.hasChildren(row) && !doc.xtcs[4]) {
      const int last = grid.lastDescendant(row);
      for (int r = row + 1; r <= last; ++r) {
        const QString childFormula = grid.text(r, kFormulaCol);
        if (sheet.kind(r) != QStringLiteral("子目") || !childFormula.contains(QLatin1Char('*'))) continue;
        const qint64 child = sheet.rowId(r);
        store(r, child, kFormulaCol, rescaledFormula(childFormula, quantity));
        rescaled.push_back(child);
      }
    }
    tx.commit();
  }

  if (kContentKinds.contains(kind)) recalc.row(id, 1);
  for (const qint64 child : rescaled) recalc.row(child, 1);
  // The rescaled sub-items' branches first, the row's own last, so the totals follow all of them.
  rescaled.push_back(id);
  recalc.settle(rescaled);
  if (grid.row() != row) grid.setRow(row);
}

void jsgcl(DocSlot& doc, SheetGrid& sheet, int row, double sum, SheetRecalc& recalc) {
  jsgclzm(doc, sheet, row, numberText(sum), kQuantityCol, recalc, true);
}

void newsyid(const DocSlot& doc, const SheetGrid& sheet1) {
  QList<qint64> ids;
  for (int r = kFirstDataRow; r < sheet1.grid().rows(); ++r) {
    if (const qint64 id = sheet1.rowId(r); id != 0) ids << id;
  }
  document::storeRowOrder(doc.gcdb, ids);
}

void resetid(DocSlot& doc, const SheetGrid& sheet1) {
  const store::Database& db = doc.gcdb;
  const int sy = doc.dqsy;
  store::Transaction tx(db);
  db.execute(QStringLiteral("UPDATE tjb SET fxid = 0, id1 = 0 WHERE sy = ?"), {sy});

  const bool onlyMarked = doc.zblx && *doc.zblx <= 1 && !doc.xtcs[20];
  const QString items = QStringLiteral("SELECT id, gcl FROM tjb WHERE sy = ? AND bg = 1 AND lb IN ('分项', '清单')%1 ORDER BY syid, sybh")
                            .arg(onlyMarked ? QStringLiteral(" AND fs <> 0") : QString());
  int n = 1;
  int b = 1;
  for (const store::Row& item : db.query(items, {sy})) {
    const std::vector<store::Row> subItems =
        db.query(QStringLiteral("SELECT id FROM tjb WHERE sybh = ? AND lb IN ('子目', '估价') ORDER BY syid, sybh"), {item[0]});
    const int c = int(subItems.size());
    if (c == 0) continue;
    db.execute(QStringLiteral("UPDATE tjb SET fxid = ? WHERE id = ?"), {n, item[0]});
    db.execute(QStringLiteral("UPDATE tjb SET xs = ? WHERE sybh = ? AND lb IN ('子目', '估价')"), {val(item[1]), item[0]});
    for (int k = 0; k < c; ++k) db.execute(QStringLiteral("UPDATE tjb SET id1 = ? WHERE id = ?"), {4 * (b - 1) + k + 1, subItems[size_t(k)][0]});
    if (c >= 4) b += c / 4;
    ++n;
    ++b;
  }

  db.execute(QStringLiteral("UPDATE cjb SET sc = CASE WHEN EXISTS (SELECT 1 FROM hlb WHERE hlb.cjid = cjb.cjid AND hlb.lb = ?) THEN -1 ELSE 0 END "
                            "WHERE EXISTS (SELECT 1 FROM hlb WHERE hlb.cjid = cjb.cjid)"),
             {sy});
  // The unit's resource summary carries the same mark, which the price-difference forms select by.
  db.execute(QStringLiteral("UPDATE rcj SET sc = (SELECT c.sc FROM cjb c WHERE c.cjid = rcj.cjid) "
                            "WHERE lb = ? AND EXISTS (SELECT 1 FROM cjb c WHERE c.cjid = rcj.cjid)"),
             {sy});
  db.execute(QStringLiteral("DELETE FROM cjb WHERE NOT EXISTS (SELECT 1 FROM hlb WHERE hlb.cjid = cjb.cjid) "
                            "AND NOT EXISTS (SELECT 1 FROM cjphb WHERE cjphb.cjid = cjb.cjid)"));
  newsyid(doc, sheet1);
  tx.commit();
}

}  // namespace ostrel::sheet
