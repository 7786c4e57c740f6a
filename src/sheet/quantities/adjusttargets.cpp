/*
 * Turns the whole sheet or the current selection into a list of row ids and kinds, lets
 * content::adjustQuantities change them, and marks the rows it reports back for costing. The undo
 * takes that same returned list, so the caller has to keep it together with the selected flag it
 * was made with.
 */
#include "sheet/quantities/adjusttargets.h"

#include "calc/staleness.h"
#include "grid/gridmodel.h"
#include "sheet/grids/sheetgrid.h"
#include "store/database.h"

#include <algorithm>

namespace ostrel::sheet {

std::vector<content::AdjustTarget> adjustTargets(const SheetGrid& sheet, bool selected) {
  const GridModel& g = sheet.grid();
  int first = kFirstDataRow + 1;
  int last = g.rows() - 1;
  if (selected) {
    // A selection may start on kFirstDataRow itself, the row that the whole-sheet range skips.
    if (g.row() < kFirstDataRow) return {};
    first = g.row();
    // A negative rowSel means no selection end: current row 5 with rowSel -1 visits row 5 alone.
    last = g.rowSel() < 0 ? g.row() : g.rowSel();
  }
  std::vector<content::AdjustTarget> out;
  for (int r = std::max(first, kFirstDataRow); r <= last && r < g.rows(); ++r) {
    if (const qint64 id = sheet.rowId(r); id > 0) out.push_back({id, sheet.kind(r)});
  }
  return out;
}

namespace {

void markAdjusted(DocSlot& doc, int bg, bool selected, const std::vector<content::AdjustedRow>& rows) {
  if (rows.empty()) return;
  if (!selected) {
    calc::markSheetRecalculation(doc, doc.dqsy, bg);
    return;
  }
  for (const content::AdjustedRow& r : rows) calc::markRowStale(doc, doc.dqsy, bg, r.id);
}

}  // namespace

std::vector<content::AdjustedRow> adjustSheetQuantities(DocSlot& doc, const SheetGrid& sheet, bool selected, const QString& typed,
                                                        double factor, bool restore) {
  store::Transaction tx(doc.gcdb);
  std::vector<content::AdjustedRow> rows = content::adjustQuantities(doc, adjustTargets(sheet, selected), typed, factor, restore);
  // Marked before the commit, so that changed quantities and their stale marks are stored
  // together.
  markAdjusted(doc, sheet.bg(), selected, rows);
  tx.commit();
  return rows;
}

void revertSheetQuantities(DocSlot& doc, int bg, bool selected, const std::vector<content::AdjustedRow>& rows) {
  store::Transaction tx(doc.gcdb);
  content::revertQuantities(doc, rows);
  markAdjusted(doc, bg, selected, rows);
  tx.commit();
}

}  // namespace ostrel::sheet
