#pragma once
// The rowids a table watch noted, in the order noted, packed: each is kept as its distance from
// the one before, in as few bytes as that distance needs, and a distance repeated (a pass writing a
// unit's rows in order, one after another) as a count of repeats, so that such a pass costs a few
// bytes in all instead of a byte or two a row (a unit of 500,000 rows is watched by several keepers
// at once).

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace ostrel::store {

class ChangedRows {
 public:
  void push(qint64 rowid);
  // Takes back the last rowid noted when it is this one, and answers whether it did. Only the
  // last one noted can be taken back, once.
  bool popLast(qint64 rowid);
  // Rowids noted (a rowid noted twice counts twice).
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Every rowid noted, each once, ascending.
  std::vector<qint64> sortedUnique() const;
  // Forgets every rowid and gives back the memory.
  void clear() { *this = ChangedRows(); }
  // The bytes the rowids take.
  size_t packedSize() const { return bytes_.size(); }

 private:
  // Where the noting stands: what a reading of the bytes so far ends on.
  struct End {
    qint64 last = 0;     // the last rowid noted (0 before the first)
    quint64 step = 0;    // the last distance written out, which a repeat count repeats
    size_t runAt = 0;    // where the repeat count that ends the bytes starts
    quint64 repeats = 0; // that count (0: the bytes end on a distance)
  };
  // Appends one entry: a distance (zig-zagged) or a count of repeats of the last distance.
  void put(bool repeat, quint64 value);

  std::vector<quint8> bytes_;
  size_t count_ = 0;
  End end_;
  End beforeLast_;          // the end before the last rowid was noted
  size_t sizeBeforeLast_ = 0;
  bool canPop_ = false;
};

}  // namespace ostrel::store
