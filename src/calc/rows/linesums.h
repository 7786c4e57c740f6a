#pragma once
// What the engine reads of each row's resource lines, kept in their place: the quota amounts of
// categories 1, 2, 3 and 8 and the market amounts of categories 1, 2, 3, 5 and 6, each summed over
// the row's lines in their order; the row's 甲供材 lines themselves; and, of its category-0 lines,
// as much of their consumption as the engine compares. A row takes a head of 16 bytes and, in a
// pool of numbers, one a sum some line gave (none for the others), one for the consumption and
// three a 甲供材 line, instead of 24 bytes a line. A line added to a row later takes the row's sums
// up again where they stood, so every sum is, bit for bit, the one adding up the lines one by one
// gives.

#include "base/largeblocks.h"
#include "calc/rows/resourceline.h"

#include <QtGlobal>

#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

namespace ostrel::calc {

class LineSums {
 public:
  // Makes room for this many rows (rows are only ever added here).
  void resizeRows(size_t rows);
  // Adds a line after the row's last one; what the lines added sum up is stored by flush().
  void add(int row, const ResourceLine& line);
  // Stores what the lines added since the last flush sum up; before anything is read.
  void flush();
  // Forgets the lines of the row.
  void drop(int row);
  // Follows the rows to their new places (each row's index before → now, -1 for a row whose lines
  // were dropped); rows: the rows there are now.
  void renumber(const std::vector<int>& rowNow, size_t rows);

  // The lines the row holds.
  quint32 lines(int row) const { return heads_[size_t(row)].lines; }
  bool hasLines(int row) const { return lines(row) > 0; }
  // The sum of the quota amounts of a category of 1, 2, 3 or 8, of the market amounts of one of
  // 1, 2, 3, 5 or 6; none when no line of the row gave one.
  std::optional<double> quota(int row, int category) const { return sum(row, quotaSlot(category)); }
  std::optional<double> market(int row, int category) const { return sum(row, marketSlot(category)); }
  // f(line) for each 甲供材 line of the row, in order.
  template <typename F>
  void forEachOwner(int row, F&& f) const {
    const Head& h = heads_[size_t(row)];
    if (h.owners == 0) return;
    const double* owners = record(h.at) + std::popcount(h.present) + ((h.zero & kKept) ? 1 : 0);
    for (quint32 k = 0; k < h.owners; ++k) {
      ResourceLine line;
      std::memcpy(static_cast<void*>(&line), owners + 3 * k, sizeof line);
      f(line);
    }
  }
  // Sets the consumption of the row's category-0 lines (the lines of category 0 that keep one) and
  // answers whether any of them held another before (or cannot hold it: none is kept).
  bool setConsumption(int row, double consumption);

 private:
  // The sums kept: quota amounts of 1, 2, 3 and 8, then market amounts of 1, 2, 3, 5 and 6.
  static constexpr int kSums = 9;
  static int quotaSlot(int category) {
    switch (category) {
      case 1: return 0;
      case 2: return 1;
      case 3: return 2;
      case 8: return 3;
      default: return -1;
    }
  }
  static int marketSlot(int category) {
    switch (category) {
      case 1: return 4;
      case 2: return 5;
      case 3: return 6;
      case 5: return 7;
      case 6: return 8;
      default: return -1;
    }
  }
  // Of the category-0 lines: some keep a consumption (held in the pool), some keep none, those that
  // keep one may hold another than the one held (or none, or NaN).
  static constexpr quint8 kKept = 1, kUnkept = 2, kMixed = 4;
  struct Head {
    qint32 at = -1;       // the row's record in the pool
    quint32 lines = 0;
    quint32 owners = 0;   // 甲供材 lines
    quint16 present = 0;  // a bit for each sum some line gave
    quint8 zero = 0;
  };
  static_assert(sizeof(Head) == 16);
  // A row's figures while lines are added to it.
  struct Open {
    int row = -1;
    qint32 at = -1;  // where its record was, -1 when it had none
    size_t size = 0; // and its size
    Head head;
    std::array<double, kSums> sums{};
    double consumption = 0;
    std::vector<ResourceLine> owners;
  };
  static size_t sizeOf(const Head& h) {
    return size_t(std::popcount(h.present)) + ((h.zero & kKept) ? 1 : 0) + 3 * size_t(h.owners);
  }
  std::optional<double> sum(int row, int slot) const {
    const Head& h = heads_[size_t(row)];
    if (slot < 0 || !(h.present & (1u << slot))) return std::nullopt;
    return record(h.at)[std::popcount(quint16(h.present & ((1u << slot) - 1)))];
  }
  const double* record(qint32 at) const { return const_cast<LineSums*>(this)->record(at); }
  double* record(qint32 at) {
    const size_t k = size_t(std::bit_width(size_t(at) / kFirstChunk + 1)) - 1;
    return chunks_[k].data() + (size_t(at) - kFirstChunk * ((size_t(1) << k) - 1));
  }
  // Takes the row's figures up where they stand.
  void open(int row);
  // Room for a record of n numbers after the last, within one chunk.
  qint32 append(size_t n);
  // Moves every row's record together, once more than half the pool is room no row uses.
  void compactIfWasteful();

  static constexpr size_t kFirstChunk = 4096;
  std::vector<Head> heads_;
  Open open_;
  // The pool in chunks that never move, each twice the size of the one before.
  std::vector<std::vector<double, LargeBlocks<double>>> chunks_;
  qint64 size_ = 0;    // numbers the chunks hold
  qint64 unused_ = 0;  // of them, those no row uses any more
};

}  // namespace ostrel::calc
