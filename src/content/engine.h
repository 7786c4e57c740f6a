#pragma once
// The calculation engine as the content operations call it after they change a row: by default the
// engine itself for the document's unit in use; tests can record the calls instead.

#include "document/docslot.h"

#include <functional>

namespace ostrel::content {

struct EngineCalls {
  // Compute.jsfy: recomputes one estimate row of a sheet from its content lines and fee program.
  std::function<void(DocSlot& doc, int sheet, qint64 rowId, int mode)> jsfy;
  // Compute.jszj: recomputes the unit project from a row (mode 4: the row, its ancestors and the
  // totals; mode 5: the row and its ancestors; 1 and 2: the whole unit project).
  std::function<void(DocSlot& doc, int sheet, qint64 rowId, int mode)> jszj;
};

EngineCalls& engine();

void jsfy(DocSlot& doc, int sheet, qint64 rowId, int mode);
void jszj(DocSlot& doc, int sheet, qint64 rowId, int mode);

}  // namespace ostrel::content
