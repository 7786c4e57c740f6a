#include "content/engine.h"

#include "calc/engine.h"

namespace ostrel::content {

EngineCalls& engine() {
  // The calculation engine, for the unit in use; tests may put recorders in its place.
  static EngineCalls calls{
      [](DocSlot& doc, int sheet, qint64 rowId, int mode) { Compute::jsfy(doc, doc.dqsy, sheet, rowId, mode); },
      [](DocSlot& doc, int sheet, qint64 rowId, int mode) { Compute::jszj(doc, doc.dqsy, sheet, mode, rowId); },
  };
  return calls;
}

void jsfy(DocSlot& doc, int sheet, qint64 rowId, int mode) {
  if (engine().jsfy) engine().jsfy(doc, sheet, rowId, mode);
}

void jszj(DocSlot& doc, int sheet, qint64 rowId, int mode) {
  if (engine().jszj) engine().jszj(doc, sheet, rowId, mode);
}

}  // namespace ostrel::content
