#include "store/changedrows.h"

#include <algorithm>

namespace ostrel::store {

void ChangedRows::push(qint64 rowid) {
  // The distance, zig-zagged so that a small step back is small too, then seven bits a byte.
  const quint64 step = quint64(rowid) - quint64(last_);
  quint64 v = (step << 1) ^ quint64(qint64(step) >> 63);
  lastAt_ = bytes_.size();
  while (v >= 0x80) {
    bytes_.push_back(quint8(v | 0x80));
    v >>= 7;
  }
  bytes_.push_back(quint8(v));
  beforeLast_ = last_;
  last_ = rowid;
  canPop_ = true;
  ++count_;
}

bool ChangedRows::popLast(qint64 rowid) {
  if (!canPop_ || count_ == 0 || last_ != rowid) return false;
  bytes_.resize(lastAt_);
  last_ = beforeLast_;
  canPop_ = false;
  --count_;
  return true;
}

std::vector<qint64> ChangedRows::sortedUnique() const {
  std::vector<qint64> rows;
  rows.reserve(count_);
  quint64 at = 0;
  quint64 v = 0;
  int shift = 0;
  for (const quint8 b : bytes_) {
    v |= quint64(b & 0x7F) << shift;
    if (b & 0x80) {
      shift += 7;
      continue;
    }
    at += (v >> 1) ^ (0 - (v & 1));
    rows.push_back(qint64(at));
    v = 0;
    shift = 0;
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

}  // namespace ostrel::store
