/*
 * Prices the resource lines of sub-items in whole cents so that they agree with the direct cost
 * computed from the per-unit figures. The figures and lines come either from prepared statements
 * or from data the caller has already read; both ways meet in priceSubItem, so the results follow
 * the same rules. addUp then merges the priced sub-items code by code. Codes are compared in lower
 * case throughout, in the price list as well as in the lines.
 */
#include "report/forms/directcosts.h"

#include "report/forms/cents.h"
#include "store/numbers/values.h"

#include <algorithm>
#include <cmath>

namespace ostrel::report {

PriceList priceList(const store::Database& db) {
  PriceList prices;
  for (const store::Row& r : db.query(QStringLiteral("SELECT cjid, dedj, scdj FROM cjb WHERE cjid IS NOT NULL"))) {
    // Prices are rounded here, before any multiplication, so amounts follow from the price as
    // printed. Of codes that differ in case alone, the row read last wins.
    prices.insert(r[0].toString().toLower(), {roundHalfAway(val(r[1]), 2), roundHalfAway(val(r[2]), 2)});
  }
  return prices;
}

std::array<qint64, 3> directCostCents(double gcl, double scrgf, double scclf, double scjxf, int decimals) {
  // The sum is rounded once and then shared out. A quantity of 0.3 at 1.11 for each category gives
  // 0.999, so 100 cents at 2 decimals, where rounding the three parts of 33.3 cents alone would
  // give 99.
  const qint64 total = std::llround(roundHalfAway((scrgf + scclf + scjxf) * gcl, decimals) * 100);
  const std::vector<qint64> shares = apportionCents({scrgf * gcl * 100, scclf * gcl * 100, scjxf * gcl * 100}, total);
  return {shares[0], shares[1], shares[2]};
}

// Each column is read directly when it has the expected storage type and converted otherwise, so a
// code stored as the integer 1001 still gives "1001" and a category stored as the text "2" gives
// 2.
ReadLine readLine(const store::Statement& read, int codeAt, int categoryAt, int consumptionAt) {
  ReadLine line;
  line.code = read.typeAt(codeAt) == store::Statement::Type::Text ? QString::fromUtf8(read.textAt(codeAt)) : read.value(codeAt).toString();
  line.category = read.typeAt(categoryAt) == store::Statement::Type::Integer ? int(read.integerAt(categoryAt)) : read.value(categoryAt).toInt();
  line.consumption = read.typeAt(consumptionAt) == store::Statement::Type::Real ? read.realAt(consumptionAt) : val(read.value(consumptionAt));
  return line;
}

const CostLine* SubItemCost::line(const QString& code) const {
  // The stored codes are lower case, so any spelling finds its line. The pointer leads into lines
  // and holds until that list changes or the cost goes; an unknown code gives null.
  const QString key = code.toLower();
  for (const CostLine& l : lines) {
    if (l.code == key) return &l;
  }
  return nullptr;
}

namespace {

// The statements reading a sub-item's figures and its lines, prepared once for many sub-items.
struct CostReads {
  store::Statement row;
  store::Statement lines;
  // The order by stid decides which line of a repeated code comes first and so gives it its
  // category. In SQL the test on cjlb also leaves out lines where it is NULL.
  explicit CostReads(const store::Database& db)
      : row(db.prepare(QStringLiteral("SELECT gcl, scrgf, scclf, scjxf FROM tjb WHERE id = ? AND sy = ?"))),
        lines(db.prepare(QStringLiteral("SELECT cjid, cjlb, shl * xs FROM hlb WHERE id = ? AND cjlb <> 4 ORDER BY stid"))) {}
};

// A sub-item priced from its figures and lines.
SubItemCost priceSubItem(const SubItemFigures& row, const std::vector<ReadLine>& read, const PriceList& prices, int decimals) {
  SubItemCost cost;
  cost.id = row.id;
  cost.gcl = row.gcl;
  cost.direct = directCostCents(row.gcl, row.scrgf, row.scclf, row.scjxf, decimals);
  // A sub-item has a few lines: its codes are found by walking them.
  for (const ReadLine& r : read) {
    const QString code = r.code.toLower();
    auto found = std::find_if(cost.lines.begin(), cost.lines.end(), [&code](const CostLine& l) { return l.code == code; });
    if (found == cost.lines.end()) {
      cost.lines.push_back({code, r.category});
      // Adding to the vector may move its elements, so the iterator is taken anew.
      found = cost.lines.end() - 1;
    }
    found->consumption += r.consumption;
  }
  // Each category's lines at their quantity and printed price, then shared out to the category's
  // part of the direct cost.
  std::array<std::vector<size_t>, 3> byCategory;
  // Amounts in cents before rounding, in the same order as the indexes in byCategory, so that
  // share j belongs to line j.
  std::array<std::vector<double>, 3> amounts;
  for (size_t i = 0; i < cost.lines.size(); ++i) {
    CostLine& l = cost.lines[i];
    const double quantity = cost.gcl * l.consumption;
    l.quantity = roundHalfAway(quantity, 3);
    l.unrounded = quantity;
    // A code the list lacks gives a pair of zeros, and its amounts become 0.
    const auto price = prices.value(l.code);
    l.quota = toCents(quantity * price.first);
    const double market = quantity * price.second;
    l.market = toCents(market);
    // Lines of other categories have no part in the direct cost and keep the amount rounded on
    // their own.
    if (l.category >= 1 && l.category <= 3) {
      byCategory[size_t(l.category - 1)].push_back(i);
      amounts[size_t(l.category - 1)].push_back(market * 100);
    }
  }
  for (size_t k = 0; k < 3; ++k) {
    if (byCategory[k].empty()) continue;
    const std::vector<qint64> shares = apportionCents(amounts[k], cost.direct[k]);
    // Replaces the amount rounded alone: three lines of 333.4 cents would print 999 in all, but
    // with a direct cost of 1000 their shares add up to 1000.
    for (size_t j = 0; j < shares.size(); ++j) cost.lines[byCategory[k][j]].market = shares[j];
  }
  return cost;
}

SubItemCost readSubItemCost(CostReads& reads, qint64 id, int sy, const PriceList& prices, int decimals) {
  store::Statement& row = reads.row;
  row.reset();
  row.bindInteger(1, id).bindInteger(2, sy);
  // An unknown row gives a cost without lines, which addUp passes over.
  if (!row.next()) return SubItemCost{id};
  const SubItemFigures figures{id, val(row.value(0)), val(row.value(1)), val(row.value(2)), val(row.value(3))};
  // The figures are copied out before the reset, after which the statement no longer stands on a
  // row.
  row.reset();
  std::vector<ReadLine> lines;
  store::Statement& l = reads.lines;
  l.reset();
  l.bindInteger(1, id);
  while (l.next()) lines.push_back(readLine(l, 0, 1, 2));
  return priceSubItem(figures, lines, prices, decimals);
}

void addUp(CostTotals& totals, const SubItemCost& cost) {
  // Leaves out the direct cost as well, so the totals by category cover the same sub-items as the
  // lines.
  if (cost.lines.empty()) return;
  for (size_t k = 0; k < 3; ++k) totals.direct[k] += cost.direct[k];
  for (const CostLine& l : cost.lines) {
    auto it = totals.byCode.find(l.code);
    if (it == totals.byCode.end()) it = totals.byCode.insert(l.code, CostLine{l.code, l.category});
    // Adds the quantities as printed: two sub-items of 1.0004 give 2.000 here and 2.0008 in
    // unrounded.
    it->quantity += l.quantity;
    it->unrounded += l.unrounded;
    it->quota += l.quota;
    it->market += l.market;
  }
}

}  // namespace

SubItemCost subItemCost(const store::Database& db, qint64 id, int sy, const PriceList& prices, int decimals) {
  CostReads reads(db);
  return readSubItemCost(reads, id, sy, prices, decimals);
}

CostTotals costTotals(const store::Database& db, const std::vector<qint64>& rows, int sy, const PriceList& prices, int decimals) {
  CostTotals totals;
  // One pair of statements serves the whole list, while subItemCost prepares its own at each call.
  // An id listed twice counts twice.
  CostReads reads(db);
  for (const qint64 id : rows) addUp(totals, readSubItemCost(reads, id, sy, prices, decimals));
  return totals;
}

CostTotals costTotals(const std::vector<SubItemFigures>& rows, const ReadLines& lines, const PriceList& prices, int decimals) {
  CostTotals totals;
  // Stands in for a sub-item without lines, so the call below can bind to a list in either case
  // without copying one.
  static const std::vector<ReadLine> none;
  for (const SubItemFigures& row : rows) {
    const auto read = lines.constFind(row.id);
    addUp(totals, priceSubItem(row, read == lines.constEnd() ? none : *read, prices, decimals));
  }
  return totals;
}

}  // namespace ostrel::report
