#include "sheet/grids/figureshow.h"

#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"

namespace ostrel::sheet {

void showFigureChange(const DocSlot& doc, SheetGrid& sheet, const calc::FigureChange& change, const Progress& progress) {
  if (!doc.gcdb.isOpen() || sheet.grid().rows() <= kFirstDataRow) return;
  const calc::FigureChange::Sheet& shown = change.sheet(sheet.bg());
  if (shown.whole) {
    rexmb(doc, sheet, 2, progress);
    return;
  }
  for (const qint64 id : shown.rows) rerow(doc.gcdb, sheet, -1, id);
}

}  // namespace ostrel::sheet
