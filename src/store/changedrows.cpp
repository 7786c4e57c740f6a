#include "store/changedrows.h"

#include <algorithm>

namespace ostrel::store {

// An entry is a number of up to 64 bits after a flag, seven bits a byte, the high bit telling that
// more follow: the first byte holds the flag (a repeat count or a distance) and the six lowest bits.
void ChangedRows::put(bool repeat, quint64 value) {
  quint8 first = quint8(((value & 0x3F) << 1) | (repeat ? 1 : 0));
  value >>= 6;
  if (value != 0) first |= 0x80;
  bytes_.push_back(first);
  while (value != 0) {
    quint8 b = quint8(value & 0x7F);
    value >>= 7;
    if (value != 0) b |= 0x80;
    bytes_.push_back(b);
  }
}

void ChangedRows::push(qint64 rowid) {
  beforeLast_ = end_;
  sizeBeforeLast_ = bytes_.size();
  const quint64 step = quint64(rowid) - quint64(end_.last);
  if (step == end_.step) {
    // The same distance again: the count that ends the bytes grows, or one starts.
    if (end_.repeats == 0) end_.runAt = bytes_.size();
    bytes_.resize(end_.runAt);
    put(true, ++end_.repeats);
  } else {
    // Zig-zagged, so that a small step back is small too.
    put(false, (step << 1) ^ quint64(qint64(step) >> 63));
    end_.step = step;
    end_.repeats = 0;
  }
  end_.last = rowid;
  canPop_ = true;
  ++count_;
}

bool ChangedRows::popLast(qint64 rowid) {
  if (!canPop_ || count_ == 0 || end_.last != rowid) return false;
  if (beforeLast_.repeats != 0 && end_.repeats == beforeLast_.repeats + 1) {
    // A count grown by one: written again as it was.
    bytes_.resize(end_.runAt);
    put(true, beforeLast_.repeats);
  } else {
    bytes_.resize(sizeBeforeLast_);
  }
  end_ = beforeLast_;
  canPop_ = false;
  --count_;
  return true;
}

std::vector<qint64> ChangedRows::sortedUnique() const {
  std::vector<qint64> rows;
  rows.reserve(count_);
  quint64 at = 0;
  quint64 step = 0;
  for (size_t i = 0; i < bytes_.size();) {
    const quint8 first = bytes_[i++];
    quint64 value = (first >> 1) & 0x3F;
    int shift = 6;
    for (bool more = first & 0x80; more; shift += 7) {
      const quint8 b = bytes_[i++];
      value |= quint64(b & 0x7F) << shift;
      more = b & 0x80;
    }
    if (first & 1) {
      for (quint64 n = 0; n < value; ++n) rows.push_back(qint64(at += step));
    } else {
      step = (value >> 1) ^ (0 - (value & 1));
      rows.push_back(qint64(at += step));
    }
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

}  // namespace ostrel::store
