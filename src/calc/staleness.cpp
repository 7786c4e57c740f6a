/*
 * Keeps, for each unit, a bit mask of stale figures and a list of single rows to be computed
 * again, both in the engine state of the document. Marking adds a figure's bit together with those
 * of its dependants, clearing takes one bit away, and anyStale() and otherUnitsStale() read both
 * stores. markOpened() merges what the file kept into this state, and storeStaleness() writes it
 * back with marked rows folded into the masks.
 */
#include "calc/staleness.h"

#include "calc/engine.h"
#include "calc/enginestate.h"
#include "calc/rates/feerates.h"
#include "calc/references/unitmap.h"
#include "document/gridnumber.h"
#include "document/stalefigures.h"

#include <QDebug>

#include <algorithm>

namespace ostrel::calc {

namespace {

unsigned bit(Derived d) { return static_cast<unsigned>(d); }

// What a stale figure makes stale with it.
unsigned withDependants(Derived d) {
  // Each case lists its whole closure, as nothing here follows the chain: MaterialPrices gives 2 |
  // 8 | 16 = 26. The summary is in no other figure's mask and has to be marked by itself.
  switch (d) {
    case Derived::MaterialSheet:
      return bit(Derived::MaterialSheet) | bit(Derived::MaterialPrices) | bit(Derived::Estimate) | bit(Derived::FeeTables);
    case Derived::MaterialPrices:
      return bit(Derived::MaterialPrices) | bit(Derived::Estimate) | bit(Derived::FeeTables);
    case Derived::Summary:
      return bit(Derived::Summary);
    case Derived::Estimate:
      return bit(Derived::Estimate) | bit(Derived::FeeTables);
    case Derived::FeeTables:
      return bit(Derived::FeeTables);
  }
  return 0;
}

void markRow(DocSlot& doc, int unit, int sheet, qint64 id, RowCosting costing) {
  if (id == 0) return;
  const int code = static_cast<int>(costing);
  std::vector<StaleRow>& rows = engine(doc).staleRows;
  for (StaleRow& r : rows) {
    if (r.unit != unit || r.sheet != sheet || r.id != id) continue;
    // A row is listed once and keeps its place; the larger code wins, so one marked 1 and then 0
    // stays 1.
    r.costing = std::max(r.costing, code);
    return;
  }
  rows.push_back({unit, sheet, id, code});
}

}  // namespace

void markStale(DocSlot& doc, int unit, Derived what) { engine(doc).stale[unit] |= withDependants(what); }

void markEveryUnitStale(DocSlot& doc, Derived what) {
  // The unit in use is marked even with no project file open; meeting it again below changes
  // nothing, as bits are only or-ed in.
  markStale(doc, doc.dqsy, what);
  if (!doc.gcdb.isOpen()) return;
  for (const int unit : projectUnits(doc.gcdb)) markStale(doc, unit, what);
}

// Looks at the unit's mask alone; rows marked singly do not count here.
bool isStale(const DocSlot& doc, int unit, Derived what) {
  const std::map<int, unsigned>& stale = engine(doc).stale;
  const auto it = stale.find(unit);
  return it != stale.end() && (it->second & bit(what)) != 0;
}

bool anyStale(const DocSlot& doc, int unit, bool withSummary) {
  const EngineState& state = engine(doc);
  if (std::any_of(state.staleRows.begin(), state.staleRows.end(), [unit](const StaleRow& r) { return r.unit == unit; })) return true;
  const auto it = state.stale.find(unit);
  if (it == state.stale.end()) return false;
  const unsigned mask = withSummary ? ~0u : ~bit(Derived::Summary);
  return (it->second & mask) != 0;
}

bool otherUnitsStale(const DocSlot& doc) {
  const EngineState& state = engine(doc);
  if (std::any_of(state.staleRows.begin(), state.staleRows.end(), [&](const StaleRow& r) { return r.unit != doc.dqsy; })) return true;
  return std::any_of(state.stale.begin(), state.stale.end(), [&](const auto& entry) {
    return entry.first != doc.dqsy && (entry.second & ~bit(Derived::Summary)) != 0;
  });
}

void clearStale(DocSlot& doc, int unit, Derived what) {
  std::map<int, unsigned>& stale = engine(doc).stale;
  const auto it = stale.find(unit);
  // Takes away this figure's bit alone: dependent figures stay marked until cleared themselves,
  // and marked rows stay listed.
  if (it != stale.end()) it->second &= ~bit(what);
}

void markRowStale(DocSlot& doc, int unit, int sheet, qint64 id, bool rebuild) { markRow(doc, unit, sheet, id, rebuild ? RowCosting::Rebuilt : RowCosting::Costed); }

void markSumStale(DocSlot& doc, int unit, int sheet, qint64 id) { markRow(doc, unit, sheet, id, RowCosting::Summed); }

void markSheetRecalculation(DocSlot& doc, int unit, int sheet) {
  markStale(doc, unit, sheet == kMaterialSheetGrid ? Derived::MaterialSheet : Derived::Estimate);
  markStale(doc, unit, Derived::Summary);
}

void markUnitRecalculation(DocSlot& doc, int unit) { markSheetRecalculation(doc, unit, kMaterialSheetGrid); }

void markSummaryRecalculation(DocSlot& doc, int unit) { markStale(doc, unit, Derived::Summary); }

bool markOpened(DocSlot& doc) {
  EngineState& state = engine(doc);
  try {
    // The file is read before the loop begins, so a failed reading merges nothing and the opening
    // goes on.
    for (const auto& [unit, what] : document::readStaleFigures(doc.gcdb)) state.stale[unit] |= what;
  } catch (const store::StoreError& e) {
    qWarning().noquote() << "stale figures of the file passed over:" << e.message();
  }
  rereadRates(doc);
  const bool others = otherUnitsStale(doc);
  markEveryUnitStale(doc, Derived::Summary);
  markStale(doc, doc.dqsy, Derived::FeeTables);
  return others;
}

void markUnitOpened(DocSlot& doc) {
  rereadRates(doc);
  markStale(doc, doc.dqsy, Derived::FeeTables);
}

std::vector<StaleRow> staleRows(const DocSlot& doc, int unit, int sheet) {
  std::vector<StaleRow> rows;
  for (const StaleRow& r : engine(doc).staleRows) {
    if (r.unit == unit && r.sheet == sheet) rows.push_back(r);
  }
  return rows;
}

void storeStaleness(DocSlot& doc) {
  std::map<int, unsigned> kept;
  const EngineState& state = engine(doc);
  for (const auto& [unit, what] : state.stale) kept[unit] |= what & ~bit(Derived::Summary);
  // A single row is kept as its whole sheet: one on the material sheet adds 1 | 2 | 8 | 16 = 27,
  // one on the estimate 8 | 16 = 24.
  for (const StaleRow& r : state.staleRows) kept[r.unit] |= withDependants(r.sheet == kMaterialSheetGrid ? Derived::MaterialSheet : Derived::Estimate);
  document::storeStaleFigures(doc.gcdb, kept);
}

}  // namespace ostrel::calc
