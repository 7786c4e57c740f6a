#pragma once
// The resource lines (hlb) of the rows of one computation, each packed in 40 bytes (a unit holds
// hundreds of thousands) and chained from its row's first line. Lines are kept in chunks that
// never move, each twice the size of the one before. Each line's stid is noted so that a line the
// connection changed can be traced back to the row it belonged to.

#include "calc/largeblocks.h"
#include "calc/rowtable.h"

#include <QtGlobal>

#include <bit>
#include <optional>
#include <utility>
#include <vector>

namespace ostrel::calc {

class ResourceLine {
 public:
  enum Field { Category, Quota, Market, Shl };  // cjlb, dedj*shl*xs, scdj*shl*xs, shl
  std::optional<double> get(Field f) const {
    return present_ & (1u << f) ? std::optional<double>(values_[f]) : std::nullopt;
  }
  void set(Field f, const std::optional<double>& v) {
    values_[f] = v.value_or(0.0);
    present_ = quint8(v ? present_ | (1u << f) : present_ & ~(1u << f));
  }
  bool owner = false;  // note 甲供材
  qint32 next = -1;    // the row's next line, -1 after its last

 private:
  double values_[4] = {};
  quint8 present_ = 0;
};

class ResourceLines {
 public:
  // Makes room for the rows of the row table (rows are only ever added).
  void resizeRows(size_t rows);
  // Adds the lines of "select … from hlb where <condition>" (the caller's fixed text with bound
  // parameters) to the rows of the table that hold them; with a sheet, only to the rows on it (bg).
  void read(const store::Database& db, const QString& condition, const QVariantList& params, const RowTable& table,
            int bgColumn, std::optional<int> sheet);
  // Adds a line (stid: its hlb.stid) after the row's last one.
  void add(int row, const ResourceLine& line, qint64 stid);
  // Forgets the lines of these rows.
  void dropRows(const std::vector<int>& rows);
  // Follows the rows to their new places (RowTable::Reread::renumbered: each row's index before →
  // now, -1 for a row gone, whose lines are forgotten); rows: the rows there are now.
  void renumber(const std::vector<int>& rowNow, size_t rows);
  // The row's first line, -1 when it has none.
  qint32 first(int row) const { return firstLine_[size_t(row)]; }
  ResourceLine& at(qint32 index) {
    const size_t k = size_t(std::bit_width(size_t(index) / kFirstChunk + 1)) - 1;
    return chunks_[k][size_t(index) - kFirstChunk * ((size_t(1) << k) - 1)];
  }

  // The row a line belonged to when read, -1 for a line not held.
  int rowOfStid(qint64 stid);
  // Lines held, and lines added but since dropped.
  qint32 count() const { return count_; }
  qint32 dropped() const { return dropped_; }

 private:
  static constexpr size_t kFirstChunk = 4096;
  std::vector<std::vector<ResourceLine, LargeBlocks<ResourceLine>>> chunks_;
  qint32 count_ = 0;
  qint32 dropped_ = 0;
  size_t capacity_ = 0;  // lines the chunks hold
  std::vector<qint32> firstLine_;
  std::vector<qint32> lastLine_;
  // (stid, row) of each line held, sorted by stid when looked up.
  std::vector<std::pair<qint64, qint32>> owners_;
  size_t sortedOwners_ = 0;  // owners_ before this are sorted
};

}  // namespace ostrel::calc
