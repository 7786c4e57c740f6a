#pragma once
// The rowids a table watch noted, in the order noted, packed: each is kept as its distance from
// the one before, in as few bytes as that distance needs, so that a pass writing a whole unit's
// rows in order costs a byte or two a row instead of eight (a unit of 500,000 rows is watched by
// several keepers at once).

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

 private:
  std::vector<quint8> bytes_;
  size_t count_ = 0;
  qint64 last_ = 0;         // the last rowid noted (0 before the first)
  qint64 beforeLast_ = 0;   // the one before it
  size_t lastAt_ = 0;       // where the last one's bytes start
  bool canPop_ = false;
};

}  // namespace ostrel::store
