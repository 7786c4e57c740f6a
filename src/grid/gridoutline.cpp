// Outline tree of a grid: levels, collapsed nodes and the rows that show.

#include "grid/gridmodel.h"

#include <algorithm>
#include <climits>

namespace ostrel {

void GridModel::setOutlineCol(int col) {
  if (col < 0 || col >= cols_ || col == outlineCol_) return;
  outlineCol_ = col;
  columnChanged();
}

int GridModel::outlineLevel(int row) const { return validRow(row) ? rowInfo_[size_t(row)].level : 0; }

void GridModel::setOutlineLevel(int row, int level) {
  if (!validRow(row)) return;
  const auto value = qint16(std::clamp(level, 0, 32767));
  if (rowInfo_[size_t(row)].level == value) return;
  const bool keepsShowing = allShown() || levelKeepsShowing(row, value);
  rowInfo_[size_t(row)].level = value;
  // When the rows that show stay the same, only this row and the one above it (its +/- button)
  // look different.
  if (keepsShowing) {
    cellsChanged(std::max(row - 1, fixedRows_), outlineCol_, row, outlineCol_);
  } else {
    visibilityChanged();
    cellsChanged(row, outlineCol_, row, outlineCol_);
  }
}

bool GridModel::isCollapsed(int row) const { return validRow(row) && rowInfo_[size_t(row)].collapsed; }

void GridModel::setCollapsed(int row, bool collapsed) {
  if (!validRow(row) || rowInfo_[size_t(row)].collapsed == collapsed) return;
  RowInfo& info = rowInfo_[size_t(row)];
  folded_ -= folds(info);
  info.collapsed = collapsed;
  folded_ += folds(info);
  visibilityChanged();
  keepCurrentVisible();
  cellsChanged(row, outlineCol_, row, outlineCol_);
}

void GridModel::toggleCollapsed(int row) {
  if (validRow(row)) setCollapsed(row, !isCollapsed(row));
}

bool GridModel::hasChildren(int row) const {
  return row >= fixedRows_ && row + 1 < rows_ &&
         rowInfo_[size_t(row) + 1].level > rowInfo_[size_t(row)].level;
}

int GridModel::parentRow(int row) const {
  if (row < fixedRows_ || row >= rows_) return -1;
  const int level = rowInfo_[size_t(row)].level;
  for (int r = row - 1; r >= fixedRows_; --r)
    if (rowInfo_[size_t(r)].level < level) return r;
  return -1;
}

int GridModel::lastDescendant(int row) const {
  if (row < fixedRows_ || row >= rows_) return row;
  const int level = rowInfo_[size_t(row)].level;
  int last = row;
  while (last + 1 < rows_ && rowInfo_[size_t(last) + 1].level > level) ++last;
  return last;
}

std::vector<int> GridModel::childRows(int row) const {
  std::vector<int> children;
  const int last = lastDescendant(row);
  int shallowest = INT_MAX;  // smallest level met so far below the row
  for (int r = row + 1; r <= last; ++r) {
    const int level = rowInfo_[size_t(r)].level;
    if (level <= shallowest) {
      children.push_back(r);
      shallowest = level;
    }
  }
  return children;
}

void GridModel::outline(int level) {
  bool changed = false;
  for (int r = fixedRows_; r < rows_; ++r) {
    RowInfo& info = rowInfo_[size_t(r)];
    const bool collapse = level >= 0 && info.level >= level && hasChildren(r);
    if (info.collapsed != collapse) {
      folded_ -= folds(info);
      info.collapsed = collapse;
      folded_ += folds(info);
      changed = true;
    }
  }
  if (!changed) return;
  visibilityChanged();
  keepCurrentVisible();
  cellsChanged(fixedRows_, outlineCol_, rows_ - 1, outlineCol_);
}

void GridModel::revealRow(int row) {
  bool changed = false;
  for (int r = parentRow(row); r >= fixedRows_; r = parentRow(r)) {
    RowInfo& info = rowInfo_[size_t(r)];
    if (info.collapsed) {
      folded_ -= folds(info);
      info.collapsed = false;
      folded_ += folds(info);
      changed = true;
    }
  }
  if (!changed) return;
  visibilityChanged();
  cellsChanged(fixedRows_, outlineCol_, rows_ - 1, outlineCol_);
}

void GridModel::rebuildVisible() const {
  visible_.clear();
  visible_.reserve(size_t(std::max(rows_ - fixedRows_, 0)));
  int hideDeeperThan = INT_MAX;  // level of the collapsed node whose subtree is being skipped
  for (int r = fixedRows_; r < rows_; ++r) {
    const RowInfo& info = rowInfo_[size_t(r)];
    if (info.level > hideDeeperThan) continue;
    hideDeeperThan = info.collapsed ? info.level : INT_MAX;
    if (!info.hidden) visible_.push_back(r);
  }
  visibleDirty_ = false;
}

// The list of rows that show is kept through the changes of a sheet being typed (a row inserted
// or removed beside a row that shows, a new row given its level) without walking every row. A row
// that is reached (not inside a collapsed node) shows unless hidden, and what it passes on to the
// rows after it (whether they are inside a collapsed node) depends on itself alone; so when the
// first row after a change is reached before and after it, every row from there on shows as it did.

bool GridModel::shownInList(int row) const {
  return std::binary_search(visible_.begin(), visible_.end(), row);
}

void GridModel::visibleRowsInserted(int at, int count) {
  // New rows are of level 0 and not hidden: they show, and the row they push down is reached.
  // That row shows as before when it was reached before: sure when it showed. A batch builds the
  // list again at its end.
  if (inBatch() || visibleDirty_ || (at < rows_ && !shownInList(at))) {
    visibleDirty_ = true;
    return;
  }
  const auto from = std::lower_bound(visible_.begin(), visible_.end(), at);
  for (auto it = from; it != visible_.end(); ++it) *it += count;
  std::vector<int> added(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) added[size_t(i)] = at + i;
  visible_.insert(from, added.begin(), added.end());
}

void GridModel::visibleRowsRemoved(int row, int count) {
  // The row after the removed ones is reached afterwards when it is not deeper than the first
  // removed row, which showed (so was reached); it was reached before when it showed.
  const int next = row + count;
  if (inBatch() || visibleDirty_) {
    visibleDirty_ = true;
    return;
  }
  const bool nextKeeps = next >= rows_ || (shownInList(next) && rowInfo_[size_t(next)].level <= rowInfo_[size_t(row)].level);
  if (!shownInList(row) || !nextKeeps) {
    visibleDirty_ = true;
    return;
  }
  const auto first = std::lower_bound(visible_.begin(), visible_.end(), row);
  const auto last = std::lower_bound(first, visible_.end(), next);
  for (auto it = visible_.erase(first, last); it != visible_.end(); ++it) *it -= count;
}

bool GridModel::levelKeepsShowing(int row, int level) const {
  // A row that shows and is not collapsed passes on the same to the rows after it at any level; it
  // stays reached when the row above it shows and is open, or is collapsed at a level not above it.
  if (visibleDirty_ || rowInfo_[size_t(row)].collapsed || !shownInList(row)) return false;
  const int above = row - 1;
  if (above < fixedRows_) return true;
  const RowInfo& info = rowInfo_[size_t(above)];
  return shownInList(above) && (!info.collapsed || level <= info.level);
}

const std::vector<int>& GridModel::visibleRows() const {
  if (visibleDirty_) rebuildVisible();
  return visible_;
}

int GridModel::visibleCount() const {
  if (allShown()) return std::max(rows_ - fixedRows_, 0);
  return int(visibleRows().size());
}

int GridModel::visibleRowAt(int index) const {
  if (allShown()) return fixedRows_ + index;
  return visibleRows()[size_t(index)];
}

int GridModel::visibleIndexOf(int row) const {
  if (allShown()) return row >= fixedRows_ && row < rows_ ? row - fixedRows_ : -1;
  const std::vector<int>& rows = visibleRows();
  const auto it = std::lower_bound(rows.begin(), rows.end(), row);
  return it != rows.end() && *it == row ? int(it - rows.begin()) : -1;
}

bool GridModel::isRowVisible(int row) const { return visibleIndexOf(row) >= 0; }

}  // namespace ostrel
