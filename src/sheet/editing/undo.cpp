/*
 * Keeps six fixed-size arrays of optional entries, each packed from index 0 with the oldest entry
 * first. record, pop and forget all preserve that packing, because record writes into the first
 * empty position and pop searches down from the top for the newest entry. A grid number goes
 * through listOf first, and one without a list makes a call do nothing or answer none, false or
 * zero.
 */
#include "sheet/editing/undo.h"

namespace ostrel::sheet {

int UndoLists::listOf(int grid) {
  switch (grid) {
    case 1: return 0;
    case 10: return 1;
    case 6: return 2;
    case 9: return 3;
    case 11: return 4;
    case 13: return 5;
    default: return -1;
  }
}

void UndoLists::record(const UndoEntry& entry) {
  const int list = listOf(entry.grid);
  if (list < 0) return;
  auto& l = lists_[size_t(list)];
  for (auto& slot : l) {
    if (!slot) {
      slot = entry;
      return;
    }
  }
  // With eleven entries held, each moves down one index, overwriting the oldest at 0, and the new
  // one takes index 10.
  for (int i = 1; i < kDepth; ++i) l[size_t(i - 1)] = std::move(l[size_t(i)]);
  l[kDepth - 1] = entry;
}

void UndoLists::clear(int grid) {
  const int list = listOf(grid);
  if (list >= 0) lists_[size_t(list)].fill(std::nullopt);
}

std::optional<UndoEntry> UndoLists::pop(int grid, std::optional<int> slot) {
  const int list = listOf(grid);
  if (list < 0) return std::nullopt;
  auto& l = lists_[size_t(list)];
  for (int i = kDepth - 1; i >= 0; --i) {
    if (l[size_t(i)] && (!slot || l[size_t(i)]->slot == *slot)) {
      std::optional<UndoEntry> entry = std::move(l[size_t(i)]);
      // The newer entries of other documents close the gap, so the list stays in order.
      for (int k = i + 1; k < kDepth; ++k) l[size_t(k - 1)] = std::move(l[size_t(k)]);
      // A moved-from optional still counts as holding a value, so a full list would keep a hollow
      // entry here without the reset.
      l[kDepth - 1].reset();
      return entry;
    }
  }
  return std::nullopt;
}

bool UndoLists::hasEntry(int grid, std::optional<int> slot) const {
  const int list = listOf(grid);
  if (list < 0) return false;
  for (const auto& e : lists_[size_t(list)]) {
    if (e && (!slot || e->slot == *slot)) return true;
  }
  return false;
}

int UndoLists::size(int grid) const {
  const int list = listOf(grid);
  if (list < 0) return 0;
  int n = 0;
  for (const auto& e : lists_[size_t(list)]) n += e ? 1 : 0;
  return n;
}

void UndoLists::forget(int slot) {
  for (auto& l : lists_) {
    // kept is the next index to write, so surviving entries move down in their old order.
    int kept = 0;
    for (int i = 0; i < kDepth; ++i) {
      if (!l[size_t(i)] || l[size_t(i)]->slot == slot) continue;
      if (i != kept) l[size_t(kept)] = std::move(l[size_t(i)]);
      ++kept;
    }
    for (int i = kept; i < kDepth; ++i) l[size_t(i)].reset();
  }
}

UndoLists& undoLists() {
  static UndoLists lists;
  return lists;
}

QString undoQuestion(const QString& currentText, const QString& oldText) {
  return QStringLiteral("是否把[") + currentText + QStringLiteral("]还原为[") + oldText + QStringLiteral("]?");
}

}  // namespace ostrel::sheet
