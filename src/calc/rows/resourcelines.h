#pragma once
// The resource lines (hlb) of the rows of one computation (a unit holds millions), each row's kept
// as what the engine reads of them (calc/rows/linesums.h). Lines read ahead of their rows are kept
// whole, 24 bytes each, in chunks that never move, each twice the size of the one before, until
// they are given to their rows; the chunks of lines read apart are taken as they lie, never copied.
// Each line's stid is noted so that a line the connection changed can be traced back to the row it
// belonged to.

#include "base/largeblocks.h"
#include "calc/rows/linesums.h"
#include "calc/rows/resourceline.h"
#include "calc/rows/rowtable.h"

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace ostrel::calc {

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
  // What the engine reads of each row's lines.
  const LineSums& sums() const { return sums_; }
  LineSums& sums() { return sums_; }
  bool hasLines(int row) const { return sums_.hasLines(row); }

  // The row a line belonged to when read, -1 for a line not held.
  int rowOfStid(qint64 stid);
  // Lines held, and lines added but since dropped.
  qint32 count() const { return count_; }
  qint32 dropped() const { return dropped_; }

 private:
  static constexpr size_t kFirstChunk = 4096;
  // The line of the statement's row (id,cjlb,dedj,scdj,shl,xs,note,stid), its stid in *stid.
  static ResourceLine lineAt(const store::Statement& st, qint64* stid);
  // Keeps a line read ahead after the last one.
  void store(const ResourceLine& line);
  // The lines read ahead, until attach, chunk after chunk in order; a chunk taken from a part may
  // end before its room does.
  std::vector<std::vector<ResourceLine, LargeBlocks<ResourceLine>>> chunks_;
  qint32 ahead_ = 0;
  LineSums sums_;
  qint32 count_ = 0;
  qint32 dropped_ = 0;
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
