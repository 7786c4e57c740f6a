#include "content/engine.h"

#include "calc/engine.h"
#include "calc/uptodate.h"
#include "content/lineprices.h"

namespace ostrel::content {

EngineCalls& engine() {
  // The calculation engine, for the unit in use; tests may put recorders in its place.
  static EngineCalls calls{
      [](DocSlot& doc, int sheet, qint64 rowId, int mode) { Compute::jsfy(doc, doc.dqsy, sheet, rowId, mode); },
      [](DocSlot& doc, int sheet, qint64 rowId, int mode) {
        Compute::jszj(doc, doc.dqsy, sheet, mode, rowId);
        // The fee tables and the totals that read them follow; a branch (mode 5) leaves them to
        // the settlement it is part of.
        if (mode != 5) calc::afterEstimateEdit(doc, doc.dqsy);
      },
  };
  return calls;
}

void jsfy(DocSlot& doc, int sheet, qint64 rowId, int mode) {
  // The lines just written cost at the project's market prices.
  priceRowLines(doc, rowId);
  if (engine().jsfy) engine().jsfy(doc, sheet, rowId, mode);
}

void jszj(DocSlot& doc, int sheet, qint64 rowId, int mode) {
  if (engine().jszj) engine().jszj(doc, sheet, rowId, mode);
}

}  // namespace ostrel::content
