/*
 * Fills the content module's call table with functions that forward to Compute, reading doc.dqsy
 * at each call; until this has run, the two entries are not set here.
 */
#include "calc/contentengine.h"

#include "calc/engine.h"
#include "content/engine.h"

namespace ostrel::calc {

void lendEngineToContent() {
  content::EngineCalls& calls = content::engine();
  calls.jsfy = [](DocSlot& doc, int sheet, qint64 rowId, int mode) { Compute::jsfy(doc, doc.dqsy, sheet, rowId, mode); };
  // Compute::jszj takes mode before rowId, the reverse of jsfy.
  calls.jszj = [](DocSlot& doc, int sheet, qint64 rowId, int mode) { Compute::jszj(doc, doc.dqsy, sheet, mode, rowId); };
}

}  // namespace ostrel::calc
