#pragma once
// The direct cost (直接工程费) of a sub-item as the forms print it. The engine prices a sub-item's
// labour, materials and machinery per unit of its quantity, each rounded to the cent, and its
// direct cost is the quantity times their sum, rounded once more; the forms print the resources
// line by line, each its quantity (3 decimals) times its price (2 decimals). The two differ by the
// rounding of the per-unit costs: that residue is shared out over the lines of its category in
// proportion to their amounts, so that the lines of a sub-item add up to its direct cost and to
// each category's share of it, to the cent.

#include "store/database.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <array>
#include <utility>
#include <vector>

namespace ostrel::report {

// Quota and market price of each code (lower case) as a form prints them (to the cent).
using PriceList = QHash<QString, std::pair<double, double>>;
// The project's price list (cjb).
PriceList priceList(const store::Database& db);

// The direct cost of a row in cents by category (labour, material, machinery at market prices):
// the row's quantity times its per-unit costs, adding up to the quantity times their sum, rounded
// to `decimals` as the engine rounds it.
std::array<qint64, 3> directCostCents(double gcl, double scrgf, double scclf, double scjxf, int decimals);

struct CostLine {
  QString code;             // lower case
  int category = 0;         // hlb.cjlb of the code's first line
  double consumption = 0;   // Σ shl × xs per unit of the sub-item
  double quantity = 0;      // the sub-item's quantity × consumption, to the 3 decimals printed
  double unrounded = 0;     // the same before its rounding
  qint64 quota = 0;         // quantity × quota price, cents
  qint64 market = 0;        // quantity × market price, cents; a labour, material or machinery line
                            // with its share of the rounding residue (both amounts of the quantity
                            // before its rounding)
};

struct SubItemCost {
  qint64 id = 0;
  double gcl = 0;
  std::vector<CostLine> lines;         // the codes of its lines but mixes, in line order
  std::array<qint64, 3> direct{};      // directCostCents of the row
  const CostLine* line(const QString& code) const;
};

// A sub-item (tjb row id) of unit sy, its lines priced from prices; codes prices lacks cost 0.
SubItemCost subItemCost(const store::Database& db, qint64 id, int sy, const PriceList& prices, int decimals);

// A resource line of a sub-item as the costs read it (hlb, mixes left out): its code as stored, its
// category (cjlb, as a whole number) and its consumption shl × xs as SQLite gives it (as a number).
struct ReadLine {
  QString code;
  int category = 0;
  double consumption = 0;
};
// The line a statement stands on, its code, category and consumption in those columns.
ReadLine readLine(const store::Statement& read, int codeAt, int categoryAt, int consumptionAt);
// The lines of sub-items by tjb id, each in line order (stid).
using ReadLines = QHash<qint64, std::vector<ReadLine>>;
// A sub-item's figures as the costs read them: tjb id, gcl, scrgf, scclf, scjxf.
struct SubItemFigures {
  qint64 id = 0;
  double gcl = 0, scrgf = 0, scclf = 0, scjxf = 0;
};

// The sub-items of rows (tjb ids) added up code by code, each line as its sub-item prints it: the
// totals of a section or bill item over its sub-items. Rows without lines add nothing.
struct CostTotals {
  QHash<QString, CostLine> byCode;     // quantity, quota and market summed; consumption unused
  std::array<qint64, 3> direct{};
};
CostTotals costTotals(const store::Database& db, const std::vector<qint64>& rows, int sy, const PriceList& prices, int decimals);
// The same from figures and lines read before (a sub-item lines lacks has none).
CostTotals costTotals(const std::vector<SubItemFigures>& rows, const ReadLines& lines, const PriceList& prices, int decimals);

}  // namespace ostrel::report
