#include "sheet/quantities/quantity.h"

#include "calc/staleness.h"
#include "calc/summary/rcj.h"
#include "calc/variables/variables.h"
#include "base/compute.h"
#include "content/lineprices.h"
#include "document/projectoption.h"
#include "store/inparts.h"
#include "store/numbers/values.h"
#include "store/pagecache.h"
#include "store/writeaheadlog.h"
#include "document/roworder.h"
#include "sheet/editing/celledit.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/rows/rowlinks.h"

#include <algorithm>
#include <optional>
#include <system_error>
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

// The ids of the first sheet's rows in grid order. A large sheet is read in parts side by side:
// the id column is never among the columns whose texts are made later (estimatetree.cpp), so reading
// it leaves the grid as it is.
QList<qint64> gridOrder(const SheetGrid& sheet1) {
  constexpr int kRowsPerPart = 65536;
  constexpr int kMostParts = 4;
  const int count = std::max(0, sheet1.grid().rows() - kFirstDataRow);
  const int parts = std::clamp(count / kRowsPerPart, 1, kMostParts);
  std::vector<qint64> read(static_cast<size_t>(count));
  store::inParts(parts, [&](int k) {
    const int from = int(qint64(count) * k / parts), to = int(qint64(count) * (k + 1) / parts);
    for (int i = from; i < to; ++i) read[size_t(i)] = sheet1.rowId(kFirstDataRow + i);
  });
  QList<qint64> ids;
  ids.reserve(count);
  for (const qint64 id : read) {
    if (id != 0) ids << id;
  }
  return ids;
}

// Whether the rows' order numbers still rise along the grid order `order`, which they did when
// it was last stored, with only the rows `changed` written since: each changed row of the grid
// lies between its neighbours (a row missing, or a number that is not a whole number, counts as
// not rising).
bool orderStillRises(const store::Database& db, const QList<qint64>& order, const std::vector<qint64>& changed) {
  if (changed.empty()) return true;
  const std::unordered_set<qint64> written(changed.begin(), changed.end());
  store::Statement read = db.prepare(QStringLiteral("SELECT syid FROM tjb WHERE id = ?"));
  const auto number = [&read](qint64 id) -> std::optional<qint64> {
    read.reset();
    read.bindInteger(1, id);
    if (!read.next() || read.typeAt(0) != store::Statement::Type::Integer) return std::nullopt;
    return read.integerAt(0);
  };
  for (qsizetype i = 0; i < order.size(); ++i) {
    if (!written.contains(order[i])) continue;
    const std::optional<qint64> here = number(order[i]);
    if (!here) return false;
    if (i > 0) {
      const std::optional<qint64> before = number(order[i - 1]);
      if (!before || *before >= *here) return false;
    }
    if (i + 1 < order.size()) {
      const std::optional<qint64> after = number(order[i + 1]);
      if (!after || *here >= *after) return false;
    }
  }
  return true;
}

// Whether only the items marked fs are numbered: in the bill modes, unless every bill item is.
bool onlyMarkedItems(const DocSlot& doc) { return doc.zblx && *doc.zblx <= 1 && !doc.xtcs[kAnalyseEveryBillItem]; }

// resetid; given last (what the previous numbering left, kept for the next), only what changed
// since is numbered and ordered again.
void numberRows(DocSlot& doc, const SheetGrid& sheet1, std::optional<RowLinks>* last) {
  const store::Database& db = doc.gcdb;
  const int sy = doc.dqsy;
  const bool onlyMarked = onlyMarkedItems(doc);
  QList<qint64> order = gridOrder(sheet1);
  std::shared_ptr<store::TableWatch> rows = last && *last && (*last)->rows && (*last)->rows->follows(db) ? (*last)->rows : nullptr;
  // The rows of the table changed since the last numbering (none when the watch lost them).
  const std::optional<std::vector<qint64>> changed = rows ? rows->take() : std::nullopt;
  const bool followed = changed && (*last)->unit == sy && (*last)->onlyMarked == onlyMarked;
  // A numbering read ahead stored no order; one that failed gives nothing.
  const bool readAhead = last && *last && (*last)->ahead.valid();
  const std::shared_ptr<LinksRead> ahead = readAhead ? (*last)->ahead.get() : nullptr;
  const bool sameOrder = followed && !readAhead && (*last)->order == order;
  std::shared_ptr<LinkedRows> linked = followed ? (*last)->linked : nullptr;
  if (last) last->reset();
  // The rows it writes are kept by the numbering, not their pages (a first numbering writes most of
  // the unit's pages).
  const store::SmallCachePass pass(db, true);
  store::Transaction tx(db);
  if (!followed || !changed->empty() || !sameOrder) {
    if (followed && ahead) linked = writeLinks(db, *ahead);
    if (!linked || !renumberChanged(db, *linked, *changed)) linked = numberLinks(db, sy, onlyMarked);
  }

  calc::markUnitResources(db, sy);
  db.execute(QStringLiteral("DELETE FROM cjb WHERE NOT EXISTS (SELECT 1 FROM hlb WHERE hlb.cjid = cjb.cjid) "
                            "AND NOT EXISTS (SELECT 1 FROM cjphb WHERE cjphb.cjid = cjb.cjid)"));
  // The order a reading ahead found stands unless a row was moved since.
  const bool orderRises = sameOrder ? orderStillRises(db, order, *changed) : followed && ahead && orderRisesAsRead(db, *ahead, order, *changed);
  if (!orderRises) document::storeRowOrder(db, order);
  tx.commit();
  if (!last) return;
  // The watch goes on from here: this pass's own writes are not changes to number again for.
  if (!rows) rows = db.watchTable(QStringLiteral("tjb"));
  rows->take();
  *last = RowLinks{std::move(rows), sy, onlyMarked, std::move(order), std::move(linked)};
}

}  // namespace

double unitFactor(const QString& unit) {
  const double f = dwxs(unit);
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

void jsgclzm(DocSlot& doc, SheetGrid& sheet, int row, const QString& text, int column, bool fromQuantitySheet) {
  GridModel& grid = sheet.grid();
  const qint64 id = sheet.rowId(row);
  if (id == 0 || (column != kFormulaCol && column != kQuantityCol)) return;
  calc::markStale(doc, doc.dqsy, calc::Derived::Summary);
  const QString kind = sheet.kind(row);
  const double f = unitFactor(grid.text(row, kUnitCol));
  const int bg = sheet.bg();
  // A cell of a sheet row stored with what follows from it; the grid row is redrawn.
  const auto store = [&](int r, qint64 rowId, int col, const QString& cell) {
    savecell(doc, sheet, r, rowId, col, cell, fromQuantitySheet);
  };

  std::vector<qint64> rescaled;
  {
    store::Transaction tx(doc.gcdb);
    QString formula;
    double quantity = 0;
    if (column == kQuantityCol) {
      quantity = calc::jsbl(doc, doc.dqsy, text, bg);
      if (!doc.xtcs[kQuantityInQuotaUnits]) quantity /= f;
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
    // A bill item priced by its own unit price (a fixed amount, celledit.h) keeps that price.
    if (kind == QStringLiteral("清单") && !grid.hasChildren(row)) {
      if (const auto r = doc.gcdb.queryOne(QStringLiteral("SELECT dj, js FROM tjb WHERE id = ?"), {id});
          r && isNumeric((*r)[1].toString().trimmed())) {
        doc.gcdb.execute(QStringLiteral("UPDATE tjb SET js = ? WHERE id = ?"), {numberText(val((*r)[0]) * (quantity == 0 ? 1 : quantity)), id});
      }
    }

    if (kParentKinds.contains(kind) && grid.hasChildren(row) && !doc.xtcs[kKeepSubItemQuantities]) {
      const int last = grid.lastDescendant(row);
      for (int r = row + 1; r <= last; ++r) {
        const QString childFormula = grid.text(r, kFormulaCol);
        if (sheet.kind(r) != QStringLiteral("子目") || !childFormula.contains(QLatin1Char('*'))) continue;
        const qint64 child = sheet.rowId(r);
        store(r, child, kFormulaCol, rescaledFormula(childFormula, quantity));
        rescaled.push_back(child);
      }
    }
    // The row and the rescaled sub-items are costed at their new quantities, with the rows above.
    if (kContentKinds.contains(kind)) content::rowFilled(doc, bg, id);
    for (const qint64 child : rescaled) content::rowFilled(doc, bg, child);
    calc::markSumStale(doc, doc.dqsy, bg, id);
    tx.commit();
  }
  if (grid.row() != row) grid.setRow(row);
}

void jsgcl(DocSlot& doc, SheetGrid& sheet, int row, double sum) { jsgclzm(doc, sheet, row, numberText(sum), kQuantityCol, true); }

void newsyid(const DocSlot& doc, const SheetGrid& sheet1) { document::storeRowOrder(doc.gcdb, gridOrder(sheet1)); }

void resetid(DocSlot& doc, const SheetGrid& sheet1) { numberRows(doc, sheet1, nullptr); }

void resetid(DocSlot& doc, const SheetGrid& sheet1, std::optional<RowLinks>& last) { numberRows(doc, sheet1, &last); }

void readLinksAhead(DocSlot& doc, std::optional<RowLinks>& next) {
  const store::Database& db = doc.gcdb;
  if (!db.isOpen()) return;
  // Watched from the document's connection, before the other one reads anything.
  RowLinks links{db.watchTable(QStringLiteral("tjb")), doc.dqsy, onlyMarkedItems(doc), {}, nullptr, {}};
  std::optional<store::Database> reader = store::openLoggedReader(db);
  if (!reader) return;
  try {
    links.ahead = std::async(std::launch::async, [reader = *reader, sy = links.unit, onlyMarked = links.onlyMarked]() mutable {
      std::shared_ptr<LinksRead> read;
      try {
        read = readLinks(reader, sy, onlyMarked, true);
      } catch (const store::StoreError&) {
        // Nothing read: the showing numbers the unit afresh.
      }
      reader.close();
      return read;
    });
  } catch (const std::system_error&) {
    reader->close();  // no thread to be had
    return;
  }
  next = std::move(links);
}

}  // namespace ostrel::sheet
