#pragma once
// Which derived figures of a unit project are stale. A unit's figures are computed in one order,
// each from those before it: the self-procured material sheet (sheet 10), the market prices of the
// materials it prices, the labour-material-machine summary, the estimate (row costs, variable rows
// and the unit's totals) and the fee tables (其他项目 and 工程总价表 / 投标报价汇总). A change marks
// the figures it makes stale together with those computed from them; bringUpToDate (uptodate.h)
// computes what is marked, in that order.
//
// An edit of a few rows marks those rows rather than a whole sheet: each is computed again with the
// rows above it and the unit's totals, as a whole computation of the sheet would leave them.
//
// Staleness is data of the document, set by the core code that writes what figures are computed
// from (a command's write path, calc/operation.h), never by a window. What a command leaves stale
// (other units, the summary read later) is stored with the project in the command's transaction
// (document/stalefigures.h), so that a crash loses none of it.

#include "document/docslot.h"

#include <vector>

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
// Whether any figure of the unit is stale, marked rows included (the summary left out unless
// withSummary).
bool anyStale(const DocSlot& doc, int unit, bool withSummary);
// Whether a unit other than the one in use holds stale figures beyond its summary.
bool otherUnitsStale(const DocSlot& doc);
// The figure has just been computed for the unit.
void clearStale(DocSlot& doc, int unit, Derived what);

// An estimate row of a unit whose figures are to be computed again, with the rows above it and the
// unit's totals.
struct StaleRow {
  int unit = 0;
  int sheet = 1;     // 1 the estimate, 10 the self-procured material sheet
  qint64 id = 0;     // tjb.id
  int costing = 0;   // 0 only summed from its children; 1 costed from its lines; 5 rebuilt as a leaf
};

// A row of a sheet (1 or 10) of the unit whose own input changed (its lines, quantity, fee class,
// price): it is costed again (rebuilt as a leaf with rebuild: every cost reset, costed as content
// whatever its kind), the rows above it summed, the unit's totals taken; the summary and the fee
// tables follow.
void markRowStale(DocSlot& doc, int unit, int sheet, qint64 id, bool rebuild = false);
// A row whose children changed (rows added, deleted or moved below it): summed again with the
// rows above it, as markRowStale goes on.
void markSumStale(DocSlot& doc, int unit, int sheet, qint64 id);
// 造价计算 of one sheet (1 or 10) of the unit: the sheet computed whole with what follows from it,
// the summary listed anew.
void markSheetRecalculation(DocSlot& doc, int unit, int sheet);
// 造价计算 of the unit: every figure computed again, from the self-procured material sheet on.
void markUnitRecalculation(DocSlot& doc, int unit);

// The summary of the unit listed anew (造价计算 on the summary).
void markSummaryRecalculation(DocSlot& doc, int unit);

// A project just opened: the stale figures the file kept (what a command or a crash left stale)
// are taken up, the rates are read again on the next costing, every unit's summary is listed anew
// when first read, and the unit in use computes its fee results into the project's variables (they
// hold those of the unit computed last). Answers whether other units hold stale figures the file
// kept, which the opening computes at once.
bool markOpened(DocSlot& doc);
// Another unit is in use: its rates are read on the next costing, and it computes its own fee
// results before anything reads them.
void markUnitOpened(DocSlot& doc);

// The rows of a sheet of the unit marked and not yet computed, in the order marked.
std::vector<StaleRow> staleRows(const DocSlot& doc, int unit, int sheet);

// Stores with the project what is stale beyond the summary (which every opening lists anew),
// marked rows as their whole sheet; within the caller's transaction.
void storeStaleness(DocSlot& doc);

}  // namespace ostrel::calc
