#pragma once
// The resource lines (hlb) of the rows of one computation, each packed in 24 bytes (a unit holds
// hundreds of thousands) and chained from its row's first line. Lines are kept in chunks that
// never move, each twice the size of the one before. Each line's stid is noted so that a line the
// connection changed can be traced back to the row it belonged to.

#include "base/largeblocks.h"
#include "calc/rows/rowtable.h"

#include <QtGlobal>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace ostrel::calc {

class ResourceLine {
 public:
  enum Field { Category, Quota, Market, Shl };  // cjlb, dedj*shl*xs, scdj*shl*xs, shl
  // The engine adds up the quota amounts of categories 1 to 8 only and reads the consumption of
  // category 0 only, so a line keeps one of them: the consumption for category 0, the quota
  // amount for any other whole category, neither for a category that is not a whole number of
  // the 16-bit range (which takes their place). The category is set first; a value the line does
  // not keep reads as none.
  std::optional<double> get(Field f) const {
    switch (f) {
      case Category:
        if (!(present_ & kCategory)) return std::nullopt;
        return present_ & kWideCategory ? first_ : double(category_);
      case Quota: return keeps(Quota) && (present_ & kFirst) ? std::optional<double>(first_) : std::nullopt;
      case Shl: return keeps(Shl) && (present_ & kFirst) ? std::optional<double>(first_) : std::nullopt;
      case Market: return present_ & kMarket ? std::optional<double>(market_) : std::nullopt;
    }
    return std::nullopt;
  }
  void set(Field f, const std::optional<double>& v) {
    switch (f) {
      case Category:
        present_ = quint8(present_ & kMarket);
        if (!v) return;
        present_ |= kCategory;
        if (*v >= -32768 && *v <= 32767 && *v == std::trunc(*v) && !(*v == 0 && std::signbit(*v))) {
          category_ = qint16(*v);
        } else {
          present_ |= kWideCategory;
          first_ = *v;
        }
        return;
      case Quota:
      case Shl:
        if (!keeps(f)) return;
        first_ = v.value_or(0.0);
        present_ = quint8(v ? present_ | kFirst : present_ & ~kFirst);
        return;
      case Market:
        market_ = v.value_or(0.0);
        present_ = quint8(v ? present_ | kMarket : present_ & ~kMarket);
        return;
    }
  }

 private:
  static constexpr quint8 kCategory = 1, kWideCategory = 2, kFirst = 4, kMarket = 8;
  // Whether the line keeps this one of the quota amount and the consumption.
  bool keeps(Field f) const {
    if (present_ & kWideCategory) return false;
    const bool zero = (present_ & kCategory) && category_ == 0;
    return f == Shl ? zero : !zero;
  }
  double first_ = 0;  // the quota amount, the consumption or the category (see above)
  double market_ = 0;
  qint16 category_ = 0;
  quint8 present_ = 0;

 public:
  bool owner = false;  // note 甲供材
  qint32 next = -1;    // the row's next line, -1 after its last
};
static_assert(sizeof(ResourceLine) == 24);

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
  // Takes the lines the parts read ahead (readAhead of ascending stretches of rowids, read apart)
  // after those kept here, in order, before attach; each part is emptied once taken.
  void appendAhead(std::vector<ResourceLines>& parts);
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
  // The line of the statement's row (id,cjlb,dedj,scdj,shl,xs,note,stid), its stid in *stid.
  static ResourceLine lineAt(const store::Statement& st, qint64* stid);
  // Stores a line after the last one held, not yet chained to a row.
  qint32 store(const ResourceLine& line);
  // Puts the line last in the row's chain of lines.
  void chain(int row, qint32 index);
  std::vector<std::vector<ResourceLine, LargeBlocks<ResourceLine>>> chunks_;
  qint32 count_ = 0;
  qint32 dropped_ = 0;
  size_t capacity_ = 0;  // lines the chunks hold
  std::vector<qint32> firstLine_;
  std::vector<qint32> lastLine_;
  // The stids of lines of one row that follow one another (a row's lines mostly take stids in a
  // run), in 16 bytes: stids first to first + count - 1 belong to the row. Ordered by first stid.
  struct OwnerRun {
    OwnerRun(qint64 stid, qint32 row) : low(quint32(quint64(stid))), high(qint32(stid >> 32)), row(row) {}
    qint64 first() const { return qint64((quint64(quint32(high)) << 32) | low); }
    bool holds(qint64 stid) const { return stid >= first() && stid - first() < qint64(count); }
    // Takes the stid of the next line of the row in, when it follows the run's last.
    bool extend(qint64 stid, qint32 ofRow) {
      if (ofRow != row || count == std::numeric_limits<quint32>::max() || stid != first() + qint64(count)) return false;
      ++count;
      return true;
    }
    bool operator<(const OwnerRun& o) const { return high != o.high ? high < o.high : low < o.low; }
    quint32 low;
    qint32 high;
    qint32 row;
    quint32 count = 1;
  };
  static_assert(sizeof(OwnerRun) == 16);
  // Notes the stid of a line added to the row, after the owners held.
  void own(qint64 stid, qint32 row);
  // The owners of the lines held (each stid held once), sorted when looked up.
  std::vector<OwnerRun> owners_;
  size_t sortedOwners_ = 0;  // owners_ before this are sorted
  // The row ids of the lines read ahead, until attach: each id once for the lines after one another
  // that it owns.
  struct AheadRun {
    qint64 rowId;
    qint32 lines;
  };
  std::vector<AheadRun> aheadRuns_;
};

}  // namespace ostrel::calc
