/*
 * Turns grid rows into id and kind pairs, from the whole sheet or the selection.
 */
#include "sheet/adjusttargets.h"

#include "grid/gridmodel.h"
#include "sheet/sheetgrid.h"

#include <algorithm>

namespace ostrel::sheet {

std::vector<content::AdjustTarget> adjustTargets(const SheetGrid& sheet, bool selected) {
  const GridModel& g = sheet.grid();
  int first = kFirstDataRow + 1;
  int last = g.rows() - 1;
  if (selected) {
    if (g.row() < kFirstDataRow) return {};
    first = g.row();
    // A negative rowSel leaves just the current row.
    last = g.rowSel() < 0 ? g.row() : g.rowSel();
  }
  std::vector<content::AdjustTarget> out;
  // For an upward selection last is below first, so nothing is collected.
  for (int r = std::max(first, kFirstDataRow); r <= last && r < g.rows(); ++r) {
    if (const qint64 id = sheet.rowId(r); id > 0) out.push_back({id, sheet.kind(r)});
  }
  return out;
}

}  // namespace ostrel::sheet
