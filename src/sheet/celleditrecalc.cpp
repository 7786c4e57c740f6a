#include "sheet/celleditrecalc.h"

#include "content/engine.h"
#include "sheet/estimatetree.h"
#include "sheet/rowdisplay.h"
#include "sheet/sheetgrid.h"

namespace ostrel::sheet {

void SheetRecalc::row(qint64 id, int mode) {
  content::jsfy(doc_, sheet_.bg(), id, mode);
  Compute::rerow(doc_.gcdb, sheet_, -1, id);
}

void SheetRecalc::fromRow(qint64 id, int mode) {
  content::jszj(doc_, sheet_.bg(), id, mode);
  if (mode != 4 && mode != 5) {
    rexmb(doc_, sheet_, 2);
    return;
  }
  const GridModel& grid = sheet_.grid();
  for (int r = sheet_.findRow(id); r >= kFirstDataRow; r = grid.parentRow(r)) {
    Compute::rerow(doc_.gcdb, sheet_, r, sheet_.rowId(r));
  }
}

}  // namespace ostrel::sheet
