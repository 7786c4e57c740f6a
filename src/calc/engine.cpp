#include "calc/engine.h"

#include "calc/enginestate.h"
#include "calc/estimate/summedrow.h"
#include "calc/estimate/unitcalc.h"
#include "calc/rates/feerates.h"
#include "calc/staleness.h"
#include "document/gridnumber.h"
#include "store/numbers/values.h"

namespace ostrel::calc {

CalcResult recalculateUnit(DocSlot& doc, int sheet, const CalcHooks& hooks) {
  readfl(doc, doc.dqsy);
  CalcResult result = jszj(doc, doc.dqsy, sheet, Recalc::WholeSheet, 0, hooks);
  // The rows marked on the sheet are computed with it.
  std::erase_if(engine(doc).staleRows, [&](const StaleRow& r) { return r.unit == doc.dqsy && r.sheet == sheet; });
  return result;
}

CalcResult jsfy(DocSlot& doc, int unit, int sheet, qint64 rowId, RowCosting costing, const CalcHooks& hooks) {
  return jsfyRows(doc, unit, sheet, {{rowId, costing}}, hooks);
}

CalcResult jsfyRows(DocSlot& doc, int unit, int sheet, const std::vector<std::pair<qint64, RowCosting>>& rows,
                    const CalcHooks& hooks) {
  UnitCalc calc(doc, unit, sheet, hooks);
  bool engineValues = false;
  for (const auto& [rowId, costing] : rows) {
    const int row = calc.loadRow(rowId);
    if (row < 0) continue;
    if (!engineValues) calc.useEngineValues();
    engineValues = true;
    calc.costRow(row, costing);
    calc.redraw(row);
  }
  return calc.commit(false);
}

CalcResult jszj(DocSlot& doc, int unit, int sheet, Recalc mode, qint64 currentId, const CalcHooks& hooks) {
  // Prices of self-procured materials computed on sheet 10 are carried into the material prices
  // when the document next needs them.
  if (sheet == kMaterialSheetGrid) markStale(doc, unit, Derived::MaterialPrices);
  const bool aroundRow = mode != Recalc::WholeSheet;  // the current row and its ancestors
  // A computation of the whole sheet may write most of the unit's pages. As a savepoint within the
  // caller's transaction, SQLite would copy each of them into the savepoint's journal, held in
  // memory (~29 MB at 50,000 rows), to be able to undo it alone; it joins the caller's transaction
  // instead, and a failure is undone with the savepoint or transaction around it.
  using Nesting = store::Transaction::Nesting;
  UnitCalc calc(doc, unit, sheet, hooks, aroundRow ? Nesting::Savepoint : Nesting::Join);
  calc.clearVariables();
  if (aroundRow) {
    calc.loadAround(currentId, mode == Recalc::BranchAndTotals && sheet != kMaterialSheetGrid);
  } else {
    calc.loadUnit();
  }
  if (!aroundRow && !calc.wholeSheet()) return calc.commit(false);
  calc.reportCycles();
  if (aroundRow) {
    calc.currentRow(currentId);
    if (mode == Recalc::Branch) return calc.commit(false);
  }
  if (sheet != kMaterialSheetGrid) calc.totals(mode);
  return calc.commit(mode != Recalc::BranchAndTotals);
}

CalcResult jszjSummed(DocSlot& doc, int unit, int sheet, Recalc mode, qint64 rowId, const CalcHooks& hooks) {
  if (sheet == kMaterialSheetGrid) markStale(doc, unit, Derived::MaterialPrices);
  UnitCalc calc(doc, unit, sheet, hooks);
  calc.clearVariables();
  calc.loadAround(rowId, mode == Recalc::BranchAndTotals && sheet != kMaterialSheetGrid);
  calc.reportCycles();
  calc.summedRow(rowId);
  if (mode == Recalc::BranchAndTotals && sheet != kMaterialSheetGrid) calc.totals(mode);
  return calc.commit(false);
}

QString statusText(double total, const QString& xsfmt) {
  return QStringLiteral("工程造价:") + formatNumber(total, xsfmt) + QStringLiteral("元");
}

}  // namespace ostrel::calc
