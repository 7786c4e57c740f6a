/*
 * Runs the engine for a changed row and gives it callbacks that redraw grid rows by id.
 */
#include "sheet/celleditrecalc.h"

#include "calc/engine.h"
#include "sheet/estimatetree.h"
#include "sheet/rowdisplay.h"
#include "sheet/sheetgrid.h"

namespace ostrel::sheet {

void SheetRecalc::row(qint64 id, int mode) {
  calc::CalcHooks hooks;
  hooks.rerow = [this](qint64 rowId) { Compute::rerow(doc_.gcdb, sheet_, -1, rowId); };
  Compute::jsfy(doc_, doc_.dqsy, sheet_.bg(), id, mode, hooks);
}

void SheetRecalc::fromRow(qint64 id, int mode) {
  calc::CalcHooks hooks;
  hooks.rerow = [this](qint64 rowId) { Compute::rerow(doc_.gcdb, sheet_, -1, rowId); };
  hooks.rexmb = [this] { rexmb(doc_, sheet_, 2); };
  hooks.status = status;
  // Here mode comes before id, the reverse of the jsfy call in row.
  Compute::jszj(doc_, doc_.dqsy, sheet_.bg(), mode, id, hooks);
}

}  // namespace ostrel::sheet
