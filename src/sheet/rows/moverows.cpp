/*
 * Moves a row's block (the row and its descendants, contiguous in the grid) and then stores the
 * order of just the span of grid rows that shifted. Both entry points work out a target index in
 * the numbering before the move, shift the grid, and call orderGridRows inside a transaction, so
 * the grid must already show the new order by then. A drop also rewrites parent and depth; it
 * reads these from the table, while outline levels come from the grid.
 */
#include "sheet/rows/moverows.h"

#include "calc/staleness.h"
#include "grid/gridmodel.h"
#include "sheet/rows/insrow.h"
#include "sheet/rows/roworder.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <algorithm>

namespace ostrel::sheet {

namespace {

// The rows of the same parent as row, in grid order (the top rows when it has none).
std::vector<int> siblingsOf(const GridModel& grid, int row) {
  const int parent = grid.parentRow(row);
  if (parent >= kFirstDataRow) return grid.childRows(parent);
  std::vector<int> top;
  // Jumps from one top row to the next past its subtree: with descendants up to row 5, the next
  // top row is 6.
  for (int r = kFirstDataRow; r < grid.rows(); r = grid.lastDescendant(r) + 1) top.push_back(r);
  return top;
}

}  // namespace

bool moverow(const DocSlot& doc, SheetGrid& sheet, bool up) {
  GridModel& grid = sheet.grid();
  const int row = grid.row();
  if (row < kFirstDataRow) return false;
  const std::vector<int> siblings = siblingsOf(grid, row);
  const auto at = std::find(siblings.begin(), siblings.end(), row);
  if (at == siblings.end()) return false;
  const int count = grid.lastDescendant(row) - row + 1;
  int to = 0;
  int first = 0;
  int last = 0;
  if (up) {
    if (at == siblings.begin()) return false;
    to = *(at - 1);
    first = to;
    last = row + count - 1;
  } else {
    if (at + 1 == siblings.end()) return false;
    // Rows 10 to 12 with a next sibling at 13 to 17 give to = 18, and rows 10 to 17 are reordered.
    to = grid.lastDescendant(*(at + 1)) + 1;
    first = row;
    last = to - 1;
  }
  grid.moveDataRows(row, count, to);
  store::Transaction tx(doc.gcdb);
  orderGridRows(doc.gcdb, sheet, first, last);
  tx.commit();
  return true;
}

DropResult dropRow(DocSlot& doc, SheetGrid& sheet, int from, int target) {
  DropResult result;
  GridModel& grid = sheet.grid();
  if (from < kFirstDataRow || target < kFirstDataRow || from >= grid.rows() || target >= grid.rows()) return result;
  const int count = grid.lastDescendant(from) - from + 1;
  // A row put under its own descendant would close a loop in the sybh chain.
  if (target >= from && target < from + count) return result;
  const store::Database& db = doc.gcdb;
  const qint64 id = sheet.rowId(from);
  const auto moved = db.queryOne(QStringLiteral("SELECT sybh, lbid, lb FROM tjb WHERE id = ?"), {id});
  const auto onto = db.queryOne(QStringLiteral("SELECT sybh, lbid, lb FROM tjb WHERE id = ?"), {sheet.rowId(target)});
  if (!moved || !onto) return result;
  const QString kind = (*moved)[2].toString().trimmed();
  const bool upwards = target < from;

  qint64 parent = 0;
  int depth = 0;
  int level = 0;
  int to = 0;
  switch (placement((*onto)[2].toString(), kindCode(kind), kind, sheet.bg())) {
    case Placement::RefusedRow: result.message = refusedRowMessage(kind); return result;
    case Placement::RefusedLevel: result.message = refusedLevelMessage(); return result;
    case Placement::Sibling:
      parent = (*onto)[0].toLongLong();
      depth = int(val((*onto)[1]));
      level = grid.outlineLevel(target);
      to = upwards ? target : grid.lastDescendant(target) + 1;
      break;
    case Placement::Child:
      parent = sheet.rowId(target);
      depth = int(val((*onto)[1])) + 1;
      level = grid.outlineLevel(target) + 1;
      // Dropped upwards on the row directly above it, the block gets to == from: the parent
      // changes though no grid row moves.
      to = upwards ? target + 1 : grid.lastDescendant(target) + 1;
      break;
  }
  const int shift = depth - int(val((*moved)[1]));
  const int levelShift = level - grid.outlineLevel(from);
  std::vector<qint64> ids;
  // Ids are collected before the move, while from still indexes the block.
  for (int r = from; r < from + count; ++r) ids.push_back(sheet.rowId(r));

  // Rows between the old and the new place change their position; the moved rows also their depth.
  const int first = std::min(from, to);
  const int last = std::max(from + count, to) - 1;
  const bool moves = to != from && to != from + count;
  if (moves) grid.moveDataRows(from, count, to);
  // The index counts the block in its old place, so a downward move lands count rows earlier: from
  // 10, count 3, to 20 gives start 17.
  const int start = !moves ? from : to < from ? to : to - count;
  try {
    store::Transaction tx(db);
    // Only the block's first row changes parent; its descendants still point at rows that move
    // with them.
    db.execute(QStringLiteral("UPDATE tjb SET sybh = ? WHERE id = ?"), {parent, id});
    if (shift != 0) {
      store::Statement st = db.prepare(QStringLiteral("UPDATE tjb SET lbid = lbid + ? WHERE id = ?"));
      for (const qint64 row : ids) {
        st.reset();
        st.bindInteger(1, shift).bindInteger(2, row);
        st.execute();
      }
    }
    orderGridRows(db, sheet, first, last);
    // Both parent chains are summed again: the one the row left and the one it joined.
    if (const qint64 oldParent = (*moved)[0].toLongLong(); oldParent != 0) calc::markSumStale(doc, doc.dqsy, sheet.bg(), oldParent);
    // Runs after the sybh update, so the row's stored parent is already the new one.
    calc::markSumStale(doc, doc.dqsy, sheet.bg(), id);
    tx.commit();
  } catch (...) {
    // The rollback does not cover the grid, so the block is moved back by hand. Moved up from 20
    // to 10 with count 3, it returns with target 23, as it now lies above its old place.
    if (moves) grid.moveDataRows(start, count, from < start ? from : from + count);
    throw;
  }
  // Levels change only after the commit, so the undo above has none to restore.
  if (levelShift != 0 || shift != 0) {
    GridModel::Batch batch(grid);
    for (int r = start; r < start + count; ++r) {
      grid.setOutlineLevel(r, grid.outlineLevel(r) + levelShift);
      if (shift != 0) rerow(db, sheet, r, sheet.rowId(r));
    }
  }
  grid.revealRow(start);
  grid.setRow(start);
  result.moved = true;
  result.oldParent = (*moved)[0].toLongLong();
  result.id = id;
  return result;
}

}  // namespace ostrel::sheet
