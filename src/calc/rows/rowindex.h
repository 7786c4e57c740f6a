#pragma once
// The rows of a row table (calc/rows/rowtable.h) by their ids. A unit's rows mostly take ids close
// together, so an id within the range of the others is found at its place in an array, four bytes
// an id in the range instead of a hash entry's twenty-odd; the range is kept to at most a few times
// the ids held, and an id far off the others is kept in a hash.

#include <QHash>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <vector>

namespace ostrel::calc {

class RowIndex {
 public:
  // The row of the id, none when the id has none.
  int value(qint64 id, int none) const {
    const quint64 k = quint64(id) - quint64(base_);
    if (k < rows_.size()) return rows_[k] >= 0 ? rows_[k] : none;
    return far_.isEmpty() ? none : far_.value(id, none);
  }
  bool contains(qint64 id) const { return value(id, -1) >= 0; }
  void insert(qint64 id, int row) {
    const quint64 k = quint64(id) - quint64(base_);
    if (k < rows_.size()) {
      if (rows_[k] < 0) ++count_;
      rows_[k] = row;
      return;
    }
    if (rows_.empty() && far_.isEmpty()) base_ = id;
    const qint64 low = rows_.empty() ? id : std::min(base_, id);
    const qint64 high = rows_.empty() ? id : std::max(qint64(quint64(base_) + rows_.size() - 1), id);
    // The range taking the id in stays within a few times the ids held.
    if (quint64(high) - quint64(low) < 4 * quint64(count_ + 1) + kSlack) {
      cover(low, high, id < base_);
      qint32& at = rows_[size_t(quint64(id) - quint64(base_))];
      if (at < 0) ++count_;  // else it came from the hash
      at = row;
      return;
    }
    if (!far_.contains(id)) ++count_;
    far_.insert(id, row);
  }
  // Holds the ids given, each with its index as its row.
  void assign(const std::vector<qint64>& ids) {
    clear();
    if (ids.empty()) return;
    const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
    if (quint64(*high) - quint64(*low) < 4 * quint64(ids.size()) + kSlack) {
      base_ = *low;
      rows_.assign(size_t(quint64(*high) - quint64(*low) + 1), -1);
    }
    for (size_t i = 0; i < ids.size(); ++i) insert(ids[i], int(i));
  }
  void clear() {
    rows_ = std::vector<qint32>();
    far_ = QHash<qint64, int>();
    count_ = 0;
  }

 private:
  static constexpr quint64 kSlack = 4096;
  // Makes the range cover low to high (and what it covered), with room to grow on the side it grew
  // to, and takes the ids of the hash that fall in it.
  void cover(qint64 low, qint64 high, bool down) {
    const quint64 room = std::max<quint64>(rows_.size(), kSlack);
    if (down && quint64(low) - quint64(std::numeric_limits<qint64>::min()) >= room) low = qint64(quint64(low) - room);
    if (!down && quint64(std::numeric_limits<qint64>::max()) - quint64(high) >= room) high = qint64(quint64(high) + room);
    std::vector<qint32> rows(size_t(quint64(high) - quint64(low) + 1), -1);
    if (!rows_.empty()) std::copy(rows_.begin(), rows_.end(), rows.begin() + qsizetype(quint64(base_) - quint64(low)));
    rows_ = std::move(rows);
    base_ = low;
    for (auto it = far_.begin(); it != far_.end();) {
      const quint64 k = quint64(it.key()) - quint64(base_);
      if (k < rows_.size()) {
        rows_[k] = it.value();
        it = far_.erase(it);
      } else {
        ++it;
      }
    }
    if (far_.isEmpty()) far_ = QHash<qint64, int>();  // its room given back
  }

  qint64 base_ = 0;            // the id of rows_[0]
  std::vector<qint32> rows_;   // by id - base_: the row, -1 for none
  QHash<qint64, int> far_;     // ids outside the range
  size_t count_ = 0;           // ids held
};

}  // namespace ostrel::calc
