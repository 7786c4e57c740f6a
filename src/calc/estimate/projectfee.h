#pragma once
// Project-fee adjustment (工程费调整, Fortb.jsgcftz): the adjustment items of the sub-items (gcf)
// are given their bases and written into the unit in use either as pseudo resource lines of each
// sub-item ("gcftzrg"/"gcftzcl"/"gcftzjx" + k + " ", option 24 on) or as fee rows (kind 费用): one
// per adjustment name below each bill item's sub-items, or at the end of the estimate when the
// unit has no bill items (by chapter with option 23), and measure rows (措施费用) on sheet 10.
// Every run replaces what the previous run of the unit wrote and nothing else; the whole run,
// recalculation included, is one transaction.

#include "calc/engine.h"
#include "calc/summary/rcj.h"
#include "document/docslot.h"

#include <QString>

#include <optional>

namespace ostrel::calc {

// The base of an item: its base expression js over the sub-item's amounts rgfhj, clfhj, jxfhj and
// glfhj, read by the formula evaluator (never by the database). None when it cannot be evaluated.
std::optional<double> adjustmentBase(const QString& js, double rgfhj, double clfhj, double jxfhj, double glfhj);

// The four amounts of sub-item id that its items' bases are taken from, summed from its resource
// lines (quota or market price) times its quantity q: labour, material (with mixes), machinery;
// management is passed in. Pseudo lines of an earlier adjustment are left out.
struct ItemAmounts {
  double labour = 0, material = 0, machinery = 0, management = 0;
};
ItemAmounts lineAmounts(const store::Database& db, qint64 id, double q, bool marketPrice, double management);

// Stores the amounts in every item of sub-item id and refreshes each item's base hj (an item whose
// expression fails keeps its former base); group, when given, becomes the items' id1.
void refreshItems(const store::Database& db, qint64 id, const ItemAmounts& a, const std::optional<qint64>& group = {});

struct ProjectFeeRun {
  bool noItems = false;  // the unit's sub-items have no adjustment items: nothing was changed
  CalcResult result;     // the recalculation of sheet 1
};

// Fortb.jsgcftz on the unit in use (doc.dqsy). marketPrice: "按市场价". The rows it writes carry
// sy and their parent (sybh) and keep their amounts through every recalculation; the unit's sheets
// are recalculated (sheet 10 first when measure rows were written), all of it one command
// (calc/operation.h). A failure rolls everything back (the previous adjustments stay) and is raised.
ProjectFeeRun jsgcftz(DocSlot& doc, bool marketPrice, const Progress& progress = {});

}  // namespace ostrel::calc
