#include "content/engine.h"

namespace ostrel::content {

EngineCalls& engine() {
  static EngineCalls calls;
  return calls;
}

void jsfy(DocSlot& doc, int sheet, qint64 rowId, int mode) {
  if (engine().jsfy) engine().jsfy(doc, sheet, rowId, mode);
}

void jszj(DocSlot& doc, int sheet, qint64 rowId, int mode) {
  if (engine().jszj) engine().jszj(doc, sheet, rowId, mode);
}

}  // namespace ostrel::content
