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
  // The same in two steps, so that the lines can be read before the rows they belong to: readAhead
  // (on lines holding none yet) keeps the lines of "select … from hlb where <condition>" with their
  // row's id; attach, once the rows are in the table, gives each to its row (with a sheet, only to
  // the rows on it) and lets the others go. The lines end as read() leaves them.
  void readAhead(const store::Database& db, const QString& condition, const QVariantList& params);
  void attach(const RowTable& table, int bgColumn, std::optional<int> sheet);
  // Adds a line (stid: its hlb.stid) after the row's last one.
  void add(int row, const ResourceLine& line, qint64 stid);
  // Forgets the lines of these rows.
  void dropRows(const std::vector<int>& rows);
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
  // The line of the statement's row (id,cjlb,dedj,scdj,shl,xs,note,stid), its stid in *stid.
  static ResourceLine lineAt(const store::Statement& st, qint64* stid);
  // Stores a line after the last one held, not yet chained to a row.
  qint32 store(const ResourceLine& line);
  std::vector<std::vector<ResourceLine, LargeBlocks<ResourceLine>>> chunks_;
  qint32 count_ = 0;
  qint32 dropped_ = 0;
  size_t capacity_ = 0;  // lines the chunks hold
  std::vector<qint32> firstLine_;
  std::vector<qint32> lastLine_;
  // (stid, row) of each line held, sorted by stid when looked up.
  std::vector<std::pair<qint64, qint32>> owners_;
  size_t sortedOwners_ = 0;  // owners_ before this are sorted
  // The row id of each line read ahead, until attach.
  std::vector<qint64> aheadRows_;
};

}  // namespace ostrel::calc
