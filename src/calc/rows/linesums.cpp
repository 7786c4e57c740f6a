/*
 * Folds resource lines into per-row sums as they arrive, working on one open row at a time. add()
 * unpacks the row's record into open_, and flush() packs it back into the pool, as does add() on
 * moving to another row. A record holds the sums present in slot order, then the consumption if
 * one is kept, then the owner lines; readers find each part by counting the bits of the head.
 * Records that outgrow their place are appended anew, and the room left behind is reclaimed by
 * compaction.
 */
#include "calc/rows/linesums.h"

#include <cmath>
#include <type_traits>

namespace ostrel::calc {

// Owner lines are copied bytewise into the pool as three doubles each, which needs both
// properties.
static_assert(std::is_trivially_copyable_v<ResourceLine> && sizeof(ResourceLine) == 3 * sizeof(double));

void LineSums::resizeRows(size_t rows) { heads_.resize(rows); }

void LineSums::open(int row) {
  if (open_.row == row) return;
  // Comes before the head is read, because flushing may compact the pool and change where this
  // row's record lies.
  flush();
  const Head& h = heads_[size_t(row)];
  open_.row = row;
  open_.at = h.at;
  open_.size = sizeOf(h);
  open_.head = h;
  open_.owners.clear();
  if (h.at < 0) return;
  const double* in = record(h.at);
  // Slots without a bit keep figures of an earlier row; they are not read, since add() starts such
  // a slot afresh.
  for (int s = 0; s < kSums; ++s) {
    if (h.present & (1u << s)) open_.sums[size_t(s)] = *in++;
  }
  if (h.zero & kKept) open_.consumption = *in++;
  for (quint32 k = 0; k < h.owners; ++k, in += 3) {
    ResourceLine line;
    std::memcpy(static_cast<void*>(&line), in, sizeof line);
    open_.owners.push_back(line);
  }
}

void LineSums::add(int row, const ResourceLine& line) {
  open(row);
  Head& h = open_.head;
  ++h.lines;
  const std::optional<double> category = line.get(ResourceLine::Category);
  // As the engine sums them: by a whole category of 0 to 8.
  if (category && *category >= 0 && *category <= 8 && *category == std::floor(*category)) {
    const auto addTo = [this, &h](int slot, const std::optional<double>& term) {
      if (slot < 0 || !term) return;
      double& s = open_.sums[size_t(slot)];
      // Starting from 0.0 gives what a running sum would: a first term of -0.0 becomes 0.0.
      s = (h.present & (1u << slot)) ? s + *term : 0.0 + *term;
      h.present = quint16(h.present | (1u << slot));
    };
    // Category 3 feeds both a quota and a market sum, 8 only quota, 5 and 6 only market; 0, 4 and
    // 7 have no slot.
    addTo(quotaSlot(int(*category)), line.get(ResourceLine::Quota));
    addTo(marketSlot(int(*category)), line.get(ResourceLine::Market));
  }
  if (line.owner) {
    open_.owners.push_back(line);
    ++h.owners;
  }
  if (category && *category == 0) {
    if (!line.keeps(ResourceLine::Shl)) {
      h.zero |= kUnkept;
    } else {
      const std::optional<double> shl = line.get(ResourceLine::Shl);
      const bool first = !(h.zero & kKept);
      // Consumptions 2, 2, 3 hold 2 and turn mixed at the third line. A missing or NaN value is
      // mixed at once, as it can equal nothing.
      if (!shl || std::isnan(*shl) || (!first && *shl != open_.consumption)) h.zero |= kMixed;
      if (first) {
        h.zero |= kKept;
        open_.consumption = shl.value_or(0.0);
      }
    }
  }
}

void LineSums::flush() {
  if (open_.row < 0) return;
  Head h = open_.head;
  const size_t size = sizeOf(h);
  // An unchanged size means the same layout, so the record is overwritten in place. A row going
  // from two sums to three moves to the end and leaves 2 numbers unused.
  if (open_.at >= 0 && size == open_.size) {
    h.at = open_.at;
  } else {
    unused_ += qint64(open_.size);
    h.at = size > 0 ? append(size) : -1;
  }
  if (size > 0) {
    double* out = record(h.at);
    for (int s = 0; s < kSums; ++s) {
      if (h.present & (1u << s)) *out++ = open_.sums[size_t(s)];
    }
    if (h.zero & kKept) *out++ = open_.consumption;
    for (const ResourceLine& line : open_.owners) {
      std::memcpy(static_cast<void*>(out), &line, sizeof line);
      out += 3;
    }
  }
  heads_[size_t(open_.row)] = h;
  // The row is closed before compaction, which would leave open_.at pointing to the old place.
  open_.row = -1;
  compactIfWasteful();
}

qint32 LineSums::append(size_t n) {
  for (;;) {
    if (!chunks_.empty()) {
      auto& last = chunks_.back();
      if (last.size() + n <= last.capacity()) {
        const qint32 at = qint32(size_);
        last.resize(last.size() + n);
        size_ += qint64(n);
        return at;
      }
      // The chunk's end, too short for the record, is left unused.
      const size_t rest = last.capacity() - last.size();
      // The padding is counted in size_ so that positions still match the chunk arithmetic of
      // record(): with 4094 numbers used, a record of 5 skips 2 and starts at 4096, in the second
      // chunk.
      last.resize(last.capacity());
      size_ += qint64(rest);
      unused_ += qint64(rest);
    }
    chunks_.emplace_back();
    chunks_.back().reserve(kFirstChunk << (chunks_.size() - 1));
  }
}

void LineSums::compactIfWasteful() {
  constexpr qint64 kLeastWaste = qint64(1) << 16;
  // Both limits must be met: 70,000 unused of 150,000 stays, 70,000 of 140,000 is compacted.
  if (unused_ < kLeastWaste || unused_ * 2 < size_) return;
  LineSums compact;
  compact.heads_.resize(heads_.size());
  for (size_t r = 0; r < heads_.size(); ++r) {
    Head h = heads_[r];
    if (h.at >= 0) {
      const size_t n = sizeOf(h);
      const qint32 at = compact.append(n);
      std::memcpy(compact.record(at), record(h.at), n * sizeof(double));
      h.at = at;
    }
    compact.heads_[r] = h;
  }
  heads_ = std::move(compact.heads_);
  chunks_ = std::move(compact.chunks_);
  size_ = compact.size_;
  unused_ = compact.unused_;
}

void LineSums::drop(int row) {
  // If this row were still open, a later flush would write its lines back.
  flush();
  Head& h = heads_[size_t(row)];
  unused_ += qint64(sizeOf(h));
  h = Head();
}

void LineSums::renumber(const std::vector<int>& rowNow, size_t rows) {
  // The open row carries its old number, so it must be stored before the heads move. The records
  // themselves stay where they are.
  flush();
  std::vector<Head> heads(rows);
  for (size_t r = 0; r < rowNow.size() && r < heads_.size(); ++r) {
    if (rowNow[r] >= 0) {
      heads[size_t(rowNow[r])] = heads_[r];
    } else {
      unused_ += qint64(sizeOf(heads_[r]));
    }
  }
  heads_ = std::move(heads);
}

bool LineSums::setConsumption(int row, double consumption) {
  Head& h = heads_[size_t(row)];
  if (!(h.zero & (kKept | kUnkept))) return false;
  if (!(h.zero & kKept)) return true;  // lines that keep none differ whatever is set
  // The consumption follows the sums present, so their count is its offset. The row must have been
  // flushed.
  double& held = record(h.at)[std::popcount(h.present)];
  const bool differs = (h.zero & (kUnkept | kMixed)) || held != consumption;
  held = consumption;
  // A plain number makes the keeping lines agree again, so setting 3 over 2 answers true and
  // setting 3 once more answers false, unless some line keeps none. NaN stays mixed, since it
  // never compares equal.
  h.zero = quint8(std::isnan(consumption) ? h.zero | kMixed : h.zero & ~kMixed);
  return differs;
}

}  // namespace ostrel::calc
