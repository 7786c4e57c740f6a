#include "sheet/grids/figureshow.h"

#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace ostrel::sheet {

void showFigureChange(const DocSlot& doc, SheetGrid& sheet, const calc::FigureChange& change, const Progress& progress) {
  if (!doc.gcdb.isOpen() || sheet.grid().rows() <= kFirstDataRow) return;
  const calc::FigureChange::Sheet& shown = change.sheet(sheet.bg());
  if (shown.whole) {
    rexmb(doc, sheet, 2, progress);
    return;
  }
  std::vector<qint64> unseen;
  std::vector<int> shownRows;
  for (const qint64 id : shown.rows) {
    const int row = sheet.rememberedRow(id);
    if (row < 0) {
      unseen.push_back(id);
    } else if (rerow(doc.gcdb, sheet, row, id) >= 0) {
      shownRows.push_back(row);
    }
  }
  if (unseen.empty()) return;
  // A computed row not shown lately is most often an ancestor of one that was (a sum carried up):
  // it is looked for up the outline of the rows shown before the sheet is searched for it.
  const GridModel& grid = sheet.grid();
  QHash<qint64, int> ancestors;
  QSet<int> walked;
  for (const int row : shownRows) {
    for (int p = grid.parentRow(row); p >= kFirstDataRow && !walked.contains(p); p = grid.parentRow(p)) {
      walked.insert(p);
      ancestors.insert(sheet.rowId(p), p);
    }
  }
  for (const qint64 id : unseen) rerow(doc.gcdb, sheet, ancestors.value(id, -1), id);
}

}  // namespace ostrel::sheet
