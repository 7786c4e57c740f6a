#include "sheet/sheetrecalc.h"

#include "calc/engine.h"
#include "sheet/estimatetree.h"
#include "sheet/rowdisplay.h"
#include "sheet/sheetgrid.h"

namespace ostrel::sheet {

namespace {

calc::CalcHooks hooksFor(DocSlot& doc, SheetGrid& sheet, const SheetRecalc::Status& status) {
  calc::CalcHooks hooks;
  hooks.rerow = [&doc, &sheet](qint64 id) { Compute::rerow(doc.gcdb, sheet, -1, id); };
  hooks.rexmb = [&doc, &sheet] { rexmb(doc, sheet, 2); };
  hooks.status = status;
  return hooks;
}

}  // namespace

void SheetRecalc::row(qint64 id, int mode) { Compute::jsfy(doc_, doc_.dqsy, sheet_.bg(), id, mode, hooksFor(doc_, sheet_, status)); }

void SheetRecalc::fromRow(qint64 id, int mode) {
  Compute::jszj(doc_, doc_.dqsy, sheet_.bg(), mode, id, hooksFor(doc_, sheet_, status));
}

}  // namespace ostrel::sheet
