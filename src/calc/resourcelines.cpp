/*
 * Loads hlb lines into memory and links them to the rows of a computation. read() turns each
 * database line into a packed one and add() hangs it at the end of its row's chain, so
 * resizeRows() must have covered the row first. Chains run over line indices, which stay fixed
 * when rows are dropped or renumbered; only the heads, the tails and the owner list change. The
 * owner list is put in stid order only when rowOfStid() asks.
 */
#include "calc/resourcelines.h"

#include "calc/storednumber.h"

#include <QByteArray>

#include <algorithm>
#include <limits>

namespace ostrel::calc {

namespace {

// A missing factor makes the amount missing, not zero: 10, 2 and 1.5 give 30, but 10, 2 and
// nothing give nothing.
std::optional<double> product(const std::optional<double>& price, const std::optional<double>& shl,
                              const std::optional<double>& xs) {
  if (!price || !shl || !xs) return std::nullopt;
  return *price * *shl * *xs;
}

}  // namespace

void ResourceLines::read(const store::Database& db, const QString& condition, const QVariantList& params, const RowTable& table,
                         int bgColumn, std::optional<int> sheet) {
  store::Statement st = db.prepare(QStringLiteral("select id,cjlb,dedj,scdj,shl,xs,note,stid from hlb where ") + condition);
  st.bindAll(params);
  // A row's lines mostly follow one another: the row found for one line serves the next.
  double lastId = std::numeric_limits<double>::quiet_NaN();
  // NaN equals no id, so the first line is looked up in any case. A result of -1 is remembered
  // too, which skips the following lines of the same absent row without another look-up.
  int r = -1;
  while (st.next()) {
    double rowId = 0;
    if (st.numberAt(0, &rowId) != store::Statement::Kind::Number) continue;
    if (rowId != lastId) {
      lastId = rowId;
      r = table.rowOf(qint64(rowId));
      // A row on another sheet is treated as not found, for its whole run of lines.
      if (r >= 0 && sheet && table.number(r, bgColumn) != *sheet) r = -1;
    }
    if (r < 0) continue;
    const auto number = [&st](int i) { return storedNumber(st, i); };
    ResourceLine line;
    line.set(ResourceLine::Category, number(1));
    const auto shl = number(4);
    const auto xs = number(5);
    line.set(ResourceLine::Quota, product(number(2), shl, xs));
    line.set(ResourceLine::Market, product(number(3), shl, xs));
    line.set(ResourceLine::Shl, shl);
    double stid = 0;
    static const QByteArray kOwner = QStringLiteral("甲供材").toUtf8();
    // Here stid only takes the unused number of the kind check; its real value is read from column
    // 7 below.
    line.owner = st.numberAt(6, &stid) == store::Statement::Kind::Text && st.textAt(6) == kOwner;
    st.numberAt(7, &stid);
    add(r, line, qint64(stid));
  }
}

void ResourceLines::resizeRows(size_t rows) {
  firstLine_.resize(rows, -1);
  lastLine_.resize(rows, -1);
}

void ResourceLines::add(int row, const ResourceLine& added, qint64 stid) {
  const qint32 index = count_++;
  // The shift uses the number of chunks before the new one is added: 4096 lines, then 8192, so the
  // second chunk holds indices 4096 to 12287. Reserving the full size keeps push_back from moving
  // lines.
  if (size_t(index) == capacity_) {
    const size_t size = kFirstChunk << chunks_.size();
    chunks_.emplace_back();
    chunks_.back().reserve(size);
    capacity_ += size;
  }
  chunks_.back().push_back(added);
  qint32& last = lastLine_[size_t(row)];
  if (last >= 0) {
    at(last).next = index;
  } else {
    firstLine_[size_t(row)] = index;
  }
  last = index;
  owners_.emplace_back(stid, row);
}

void ResourceLines::dropRows(const std::vector<int>& rows) {
  if (rows.empty()) return;
  std::vector<char> gone(firstLine_.size(), 0);
  for (const int row : rows) {
    // A row listed twice is handled once, so its lines are not counted twice in dropped_.
    if (gone[size_t(row)]) continue;
    gone[size_t(row)] = 1;
    // The lines stay in their chunks and count_ does not shrink, since later indices depend on
    // both.
    for (qint32 k = firstLine_[size_t(row)]; k >= 0; k = at(k).next) ++dropped_;
    firstLine_[size_t(row)] = -1;
    lastLine_[size_t(row)] = -1;
  }
  const auto isGone = [&gone](const std::pair<qint64, qint32>& o) { return gone[size_t(o.second)] != 0; };
  // The sorted part and the rest each keep their order.
  const auto sortedEnd = std::remove_if(owners_.begin(), owners_.begin() + qsizetype(sortedOwners_), isGone);
  const auto end = std::remove_if(owners_.begin() + qsizetype(sortedOwners_), owners_.end(), isGone);
  const size_t sorted = size_t(sortedEnd - owners_.begin());
  // Closes the gap between the two parts. With 3 sorted and 2 unsorted entries and one gone from
  // each, the unsorted survivor moves from place 3 to 2, and 2 entries remain sorted.
  owners_.erase(std::move(owners_.begin() + qsizetype(sortedOwners_), end, sortedEnd), owners_.end());
  sortedOwners_ = sorted;
}

void ResourceLines::renumber(const std::vector<int>& rowNow, size_t rows) {
  resizeRows(rowNow.size());
  std::vector<int> gone;
  for (size_t r = 0; r < rowNow.size(); ++r) {
    if (rowNow[r] < 0) gone.push_back(int(r));
  }
  // Must precede the renumbering: afterwards no owner entry points to a row whose new number is
  // -1.
  dropRows(gone);
  std::vector<qint32> first(rows, -1);
  std::vector<qint32> last(rows, -1);
  for (size_t r = 0; r < rowNow.size() && r < firstLine_.size(); ++r) {
    if (rowNow[r] < 0) continue;
    // With rowNow {0, -1, 1}, old row 2 hands its chain to row 1. The lines need no change, as
    // they hold no row number.
    first[size_t(rowNow[r])] = firstLine_[r];
    last[size_t(rowNow[r])] = lastLine_[r];
  }
  firstLine_ = std::move(first);
  lastLine_ = std::move(last);
  // Sorted by stid they stay, whatever their rows' numbers.
  for (auto& owner : owners_) owner.second = qint32(rowNow[size_t(owner.second)]);
}

int ResourceLines::rowOfStid(qint64 stid) {
  if (sortedOwners_ < owners_.size()) {
    // Lines are mostly read in stid order: the lines read since the last look-up are mostly in
    // place already.
    const auto middle = owners_.begin() + qsizetype(sortedOwners_);
    if (!std::is_sorted(middle, owners_.end())) std::sort(middle, owners_.end());
    std::inplace_merge(owners_.begin(), middle, owners_.end());
    sortedOwners_ = owners_.size();
  }
  // Row -1 sorts before every real row, so the search lands on the first entry with this stid, if
  // there is one.
  const auto found = std::lower_bound(owners_.begin(), owners_.end(), std::make_pair(stid, qint32(-1)));
  return found != owners_.end() && found->first == stid ? found->second : -1;
}

}  // namespace ostrel::calc
