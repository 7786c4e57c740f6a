#include "calc/engine.h"

#include "calc/enginestate.h"
#include "calc/estimate/summedrow.h"
#include "calc/estimate/unitcalc.h"
#include "calc/rates/feerates.h"
#include "calc/staleness.h"
#include "store/numbers/values.h"

namespace ostrel::calc {

CalcResult recalculateUnit(DocSlot& doc, int sheet, const CalcHooks& hooks) {
  readfl(doc, doc.dqsy);
  CalcResult result = jszj(doc, doc.dqsy, sheet, 1, 0, hooks);
  // The rows marked on the sheet are computed with it.
  std::erase_if(engine(doc).staleRows, [&](const StaleRow& r) { return r.unit == doc.dqsy && r.sheet == sheet; });
  return result;
}

CalcResult jsfy(ostrel::DocSlot& doc, int unit, int sheet, qint64 rowId, int mode, const ostrel::calc::CalcHooks& hooks) {
  UnitCalc calc(doc, unit, sheet, hooks);
  const int row = calc.loadRow(rowId);
  if (row >= 0) {
    calc.useEngineValues();
    calc.costRow(row, mode);
    calc.redraw(row);
  }
  return calc.commit(false);
}

CalcResult jszj(ostrel::DocSlot& doc, int unit, int sheet, int mode, qint64 currentId, const ostrel::calc::CalcHooks& hooks) {
  // Prices of self-procured materials computed on sheet 10 are carried into the material prices
  // when the document next needs them.
  if (sheet == 10) ostrel::calc::markStale(doc, unit, ostrel::calc::Derived::MaterialPrices);
  const bool aroundRow = mode == 4 || mode == 5;  // the current row and its ancestors, else the whole sheet
  // A computation of the whole sheet may write most of the unit's pages. As a savepoint within the
  // caller's transaction, SQLite would copy each of them into the savepoint's journal, held in
  // memory (~29 MB at 50,000 rows), to be able to undo it alone; it joins the caller's transaction
  // instead, and a failure is undone with the savepoint or transaction around it.
  using Nesting = ostrel::store::Transaction::Nesting;
  UnitCalc calc(doc, unit, sheet, hooks, aroundRow ? Nesting::Savepoint : Nesting::Join);
  calc.clearVariables();
  if (aroundRow) {
    calc.loadAround(currentId, mode == 4 && sheet != 10);
  } else {
    calc.loadUnit();
  }
  if (!aroundRow && !calc.wholeSheet()) return calc.commit(false);
  calc.reportCycles();
  if (aroundRow) {
    calc.currentRow(currentId);
    if (mode == 5) return calc.commit(false);
  }
  if (sheet != 10) calc.totals(mode);
  return calc.commit(mode != 4);
}

CalcResult jszjSummed(ostrel::DocSlot& doc, int unit, int sheet, int mode, qint64 rowId, const ostrel::calc::CalcHooks& hooks) {
  if (sheet == 10) ostrel::calc::markStale(doc, unit, ostrel::calc::Derived::MaterialPrices);
  UnitCalc calc(doc, unit, sheet, hooks);
  calc.clearVariables();
  calc.loadAround(rowId, mode == 4 && sheet != 10);
  calc.reportCycles();
  calc.summedRow(rowId);
  if (mode == 4 && sheet != 10) calc.totals(mode);
  return calc.commit(false);
}

QString statusText(double total, const QString& xsfmt) {
  return QStringLiteral("工程造价:") + ostrel::formatNumber(total, xsfmt) + QStringLiteral("元");
}

}  // namespace ostrel::calc
