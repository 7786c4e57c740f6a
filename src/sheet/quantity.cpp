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

#include <bit>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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

// The ids of the first sheet's rows in grid order.
QList<qint64> gridOrder(const SheetGrid& sheet1) {
  QList<qint64> ids;
  ids.reserve(sheet1.grid().rows());
  for (int r = kFirstDataRow; r < sheet1.grid().rows(); ++r) {
    if (const qint64 id = sheet1.rowId(r); id != 0) ids << id;
  }
  return ids;
}

// resetid's numbering of the unit's rows: every row's fxid and id1 cleared; the section and bill
// items (分项, 清单; only those marked fs with onlyMarked) that have sub-items (子目, 估价), in
// syid order, numbered 1, 2, … in fxid; their sub-items given their quantity in xs and the id1
// slots of one block of four per item (more blocks for more than three sub-items). Each row is
// written only where what is stored differs from what the numbering gives it, so numbering a unit
// again that nothing changed writes no row (and the readers that follow the table's changes have
// none to read again).
void storeLinks(const store::Database& db, int sy, bool onlyMarked) {
  using Type = store::Statement::Type;
  const auto holds = [](const store::Statement& s, int i, qint64 value) { return s.typeAt(i) == Type::Integer && s.integerAt(i) == value; };
  const QString items = QStringLiteral("sy = ?1 AND bg = 1 AND lb IN ('分项', '清单')%1").arg(onlyMarked ? QStringLiteral(" AND fs <> 0") : QString());

  // The sub-items of the items, item by item, each item's in sheet order; with what they hold.
  struct SubItem {
    qint64 id = 0;
    bool inUnit = false;  // cleared with the unit; a sub-item stored under another unit keeps its fxid
    bool fxidZero = false;
    std::optional<qint64> id1;
    std::optional<double> xs;
  };
  std::vector<SubItem> subItems;
  std::unordered_map<qint64, std::pair<size_t, size_t>> subItemsOf;  // item id: first, count
  store::Statement read = db.prepare(QStringLiteral("SELECT sybh, id, sy = ?1, fxid, id1, xs FROM tjb WHERE lb IN ('子目', '估价') "
                                                    "AND sybh IN (SELECT id FROM tjb WHERE %1) ORDER BY sybh, syid, id").arg(items));
  read.bindInteger(1, sy);
  while (read.next()) {
    const qint64 item = read.integerAt(0);
    auto& range = subItemsOf.try_emplace(item, subItems.size(), 0).first->second;
    ++range.second;
    SubItem s{read.integerAt(1), holds(read, 2, 1), holds(read, 3, 0), std::nullopt, std::nullopt};
    if (read.typeAt(4) == Type::Integer) s.id1 = read.integerAt(4);
    if (read.typeAt(5) == Type::Real) s.xs = read.realAt(5);
    subItems.push_back(s);
  }
  // The unit's rows holding a link now.
  std::vector<qint64> linked;
  read = db.prepare(QStringLiteral("SELECT id FROM tjb WHERE sy = ?1 AND (fxid IS NOT 0 OR id1 IS NOT 0)"));
  read.bindInteger(1, sy);
  while (read.next()) linked.push_back(read.integerAt(0));

  store::Statement numberItem = db.prepare(QStringLiteral("UPDATE tjb SET fxid = ?, id1 = 0 WHERE id = ?"));
  store::Statement slotSubItem = db.prepare(QStringLiteral("UPDATE tjb SET fxid = 0, id1 = ?, xs = ? WHERE id = ?"));
  store::Statement slotElsewhere = db.prepare(QStringLiteral("UPDATE tjb SET id1 = ?, xs = ? WHERE id = ?"));
  std::unordered_set<qint64> numbered;  // the unit's rows given a link
  // The items in sheet order, read whole before anything is written.
  struct Item {
    qint64 id;
    QVariant gcl;
    std::optional<qint64> fxid;
    bool id1Zero;
  };
  std::vector<Item> itemList;
  store::Statement readItems = db.prepare(QStringLiteral("SELECT id, gcl, fxid, id1 FROM tjb WHERE %1 ORDER BY syid, sybh").arg(items));
  readItems.bindInteger(1, sy);
  while (readItems.next()) {
    Item item{readItems.integerAt(0), readItems.value(1), std::nullopt, holds(readItems, 3, 0)};
    if (readItems.typeAt(2) == Type::Integer) item.fxid = readItems.integerAt(2);
    itemList.push_back(std::move(item));
  }
  int n = 1;
  int b = 1;
  for (const Item& item : itemList) {
    const auto found = subItemsOf.find(item.id);
    if (found == subItemsOf.end()) continue;
    const auto [first, c] = found->second;
    if (item.fxid != n || !item.id1Zero) numberItem.bindInteger(1, n).bindInteger(2, item.id).execute();
    numbered.insert(item.id);
    const double xs = val(item.gcl);
    for (size_t k = 0; k < c; ++k) {
      const SubItem& s = subItems[first + k];
      const qint64 slot = 4 * (b - 1) + qint64(k) + 1;
      const bool same = (!s.inUnit || s.fxidZero) && s.id1 == slot && s.xs && std::bit_cast<quint64>(*s.xs) == std::bit_cast<quint64>(xs);
      if (!same) (s.inUnit ? slotSubItem : slotElsewhere).bindInteger(1, slot).bindNumber(2, xs).bindInteger(3, s.id).execute();
      if (s.inUnit) numbered.insert(s.id);
    }
    if (c >= 4) b += int(c / 4);
    ++n;
    ++b;
  }
  store::Statement clear = db.prepare(QStringLiteral("UPDATE tjb SET fxid = 0, id1 = 0 WHERE id = ?"));
  for (const qint64 id : linked) {
    if (!numbered.contains(id)) clear.bindInteger(1, id).execute();
  }
}

// resetid; given last (what the previous numbering left, kept for the next), the rows' numbers
// and order are left as they are when nothing changed since.
void numberRows(DocSlot& doc, const SheetGrid& sheet1, std::optional<RowLinks>* last) {
  const store::Database& db = doc.gcdb;
  const int sy = doc.dqsy;
  const bool onlyMarked = doc.zblx && *doc.zblx <= 1 && !doc.xtcs[20];
  QList<qint64> order = gridOrder(sheet1);
  std::shared_ptr<store::TableWatch> rows = last && *last && (*last)->rows && (*last)->rows->follows(db) ? (*last)->rows : nullptr;
  // Numbered before and no row of the table changed since (the watch lost nothing): the numbers
  // and the order stored then still stand.
  const std::optional<std::vector<qint64>> changed = rows ? rows->take() : std::nullopt;
  const bool current = changed && changed->empty() && (*last)->unit == sy && (*last)->onlyMarked == onlyMarked && (*last)->order == order;
  if (last) last->reset();
  store::Transaction tx(db);
  if (!current) storeLinks(db, sy, onlyMarked);

  db.execute(QStringLiteral("UPDATE cjb SET sc = CASE WHEN EXISTS (SELECT 1 FROM hlb WHERE hlb.cjid = cjb.cjid AND hlb.lb = ?) THEN -1 ELSE 0 END "
                            "WHERE EXISTS (SELECT 1 FROM hlb WHERE hlb.cjid = cjb.cjid)"),
             {sy});
  // The unit's resource summary carries the same mark, which the price-difference forms select by.
  db.execute(QStringLiteral("UPDATE rcj SET sc = (SELECT c.sc FROM cjb c WHERE c.cjid = rcj.cjid) "
                            "WHERE lb = ? AND EXISTS (SELECT 1 FROM cjb c WHERE c.cjid = rcj.cjid)"),
             {sy});
  db.execute(QStringLiteral("DELETE FROM cjb WHERE NOT EXISTS (SELECT 1 FROM hlb WHERE hlb.cjid = cjb.cjid) "
                            "AND NOT EXISTS (SELECT 1 FROM cjphb WHERE cjphb.cjid = cjb.cjid)"));
  if (!current) document::storeRowOrder(db, order);
  tx.commit();
  if (!last) return;
  // The watch goes on from here: this pass's own writes are not changes to number again for.
  if (!rows) rows = db.watchTable(QStringLiteral("tjb"));
  rows->take();
  *last = RowLinks{std::move(rows), sy, onlyMarked, std::move(order)};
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

void newsyid(const DocSlot& doc, const SheetGrid& sheet1) { document::storeRowOrder(doc.gcdb, gridOrder(sheet1)); }

void resetid(DocSlot& doc, const SheetGrid& sheet1) { numberRows(doc, sheet1, nullptr); }

void resetid(DocSlot& doc, const SheetGrid& sheet1, std::optional<RowLinks>& last) { numberRows(doc, sheet1, &last); }

}  // namespace ostrel::sheet
