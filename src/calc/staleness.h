#pragma once
// Which derived figures of a unit project are stale. A unit's figures are computed in one order,
// each from those before it: the self-procured material sheet (sheet 10), the market prices of the
// materials it prices, the labour-material-machine summary, the estimate (row costs, variable rows
// and the unit's totals) and the fee tables (其他项目 and 工程总价表 / 投标报价汇总). A change marks
// the figures it makes stale together with those computed from them; bringUpToDate (uptodate.h)
// computes what is marked, in that order.

#include "document/docslot.h"

namespace ostrel::calc {

enum class Derived : unsigned {
  MaterialSheet = 1u << 0,   // sheet 10 of the unit
  MaterialPrices = 1u << 1,  // market prices of the materials priced on sheet 10
  Summary = 1u << 2,         // the summary's rows and quantities (rcj)
  Estimate = 1u << 3,        // the estimate sheet with its totals
  FeeTables = 1u << 4,       // the other-fee tables and the fee summary
};

// Marks `what` and every figure computed from it stale for the unit: fee data (MaterialSheet)
// reaches both sheets, material prices the estimate, the estimate the fee tables. The summary is
// marked alone: its rows list quantities; the prices it holds are kept current wherever they change.
void markStale(DocSlot& doc, int unit, Derived what);
// The same for every unit of the project.
void markEveryUnitStale(DocSlot& doc, Derived what);
bool isStale(const DocSlot& doc, int unit, Derived what);
// Whether any figure of the unit is stale (the summary left out unless withSummary).
bool anyStale(const DocSlot& doc, int unit, bool withSummary);
// The figure has just been computed for the unit.
void clearStale(DocSlot& doc, int unit, Derived what);

}  // namespace ostrel::calc
