#include "calc/rows/resourcelines.h"

#include "calc/rows/storednumber.h"

#include <QByteArray>

#include <algorithm>
#include <iterator>
#include <limits>

namespace ostrel::calc {

namespace {

std::optional<double> product(const std::optional<double>& price, const std::optional<double>& shl,
                              const std::optional<double>& xs) {
  if (!price || !shl || !xs) return std::nullopt;
  return *price * *shl * *xs;
}

QString selectLines(const QString& condition) {
  return QStringLiteral("select id,cjlb,dedj,scdj,shl,xs,note,stid from hlb where ") + condition;
}

}  // namespace

ResourceLine ResourceLines::lineAt(const store::Statement& st, qint64* stid) {
  const auto number = [&st](int i) { return storedNumber(st, i); };
  ResourceLine line;
  line.set(ResourceLine::Category, number(1));
  const auto shl = number(4);
  const auto xs = number(5);
  line.set(ResourceLine::Quota, product(number(2), shl, xs));
  line.set(ResourceLine::Market, product(number(3), shl, xs));
  line.set(ResourceLine::Shl, shl);
  double value = 0;
  static const QByteArray kOwner = QStringLiteral("甲供材").toUtf8();
  line.owner = st.numberAt(6, &value) == store::Statement::Kind::Text && st.textAt(6) == kOwner;
  st.numberAt(7, &value);
  *stid = qint64(value);
  return line;
}

void ResourceLines::read(const store::Database& db, const QString& condition, const QVariantList& params, const RowTable& table,
                         int bgColumn, std::optional<int> sheet) {
  store::Statement st = db.prepare(selectLines(condition));
  st.bindAll(params);
  // A row's lines mostly follow one another: the row found for one line serves the next.
  double lastId = std::numeric_limits<double>::quiet_NaN();
  int r = -1;
  while (st.next()) {
    double rowId = 0;
    if (st.numberAt(0, &rowId) != store::Statement::Kind::Number) continue;
    if (rowId != lastId) {
      lastId = rowId;
      r = table.rowOf(qint64(rowId));
      if (r >= 0 && sheet && table.number(r, bgColumn) != *sheet) r = -1;
    }
    if (r < 0) continue;
    qint64 stid = 0;
    sums_.add(r, lineAt(st, &stid));
    ++count_;
    own(stid, r);
  }
  sums_.flush();
}

void ResourceLines::readAhead(const store::Database& db, const QString& condition, const QVariantList& params) {
  store::Statement st = db.prepare(selectLines(condition));
  st.bindAll(params);
  Q_ASSERT(ahead_ == 0 && owners_.empty());  // the owners name the lines in the order stored
  while (st.next()) {
    double rowId = 0;
    if (st.numberAt(0, &rowId) != store::Statement::Kind::Number) continue;
    qint64 stid = 0;
    store(lineAt(st, &stid));
    if (aheadRuns_.empty() || aheadRuns_.back().rowId != qint64(rowId)) aheadRuns_.push_back({qint64(rowId), 0});
    ++aheadRuns_.back().lines;
    own(stid, -1);  // the rows are told at attach
  }
}

void ResourceLines::appendAhead(std::vector<ResourceLines>& parts) {
  Q_ASSERT(count_ == 0);  // not attached yet
  size_t owners = owners_.size(), runs = aheadRuns_.size();
  for (const ResourceLines& part : parts) {
    owners += part.owners_.size();
    runs += part.aheadRuns_.size();
  }
  for (ResourceLines& part : parts) {
    Q_ASSERT(part.count_ == 0);
    if (ahead_ == 0) {
      *this = std::move(part);
    } else {
      // The part's chunks follow those held, as they lie.
      std::move(part.chunks_.begin(), part.chunks_.end(), std::back_inserter(chunks_));
      ahead_ += part.ahead_;
      owners_.insert(owners_.end(), part.owners_.begin(), part.owners_.end());
      aheadRuns_.insert(aheadRuns_.end(), part.aheadRuns_.begin(), part.aheadRuns_.end());
    }
    owners_.reserve(owners);
    aheadRuns_.reserve(runs);
    part = ResourceLines();  // its room given back before the next is taken
  }
}

void ResourceLines::attach(const RowTable& table, int bgColumn, std::optional<int> sheet) {
  resizeRows(size_t(table.rowCount()));
  // Each line kept is given to its row, in the order read, and each chunk let go once passed; the
  // owners are noted again, with the rows.
  const std::vector<OwnerRun> ahead = std::move(owners_);
  owners_ = {};
  sortedOwners_ = 0;
  auto owner = ahead.cbegin();
  quint32 ownerTaken = 0;  // stids of the owner run before this line's
  int r = -1;
  auto run = aheadRuns_.cbegin();
  qint32 runLeft = 0;  // lines of the run after this one
  for (auto& chunk : chunks_) {
    for (const ResourceLine& line : chunk) {
      const qint64 stid = owner->first() + qint64(ownerTaken);
      if (++ownerTaken == owner->count) {
        ++owner;
        ownerTaken = 0;
      }
      if (runLeft == 0) {
        runLeft = run->lines;
        r = table.rowOf(run->rowId);
        if (r >= 0 && sheet && table.number(r, bgColumn) != *sheet) r = -1;
        ++run;
      }
      --runLeft;
      if (r < 0) continue;
      sums_.add(r, line);
      ++count_;
      own(stid, r);
    }
    chunk = std::vector<ResourceLine, LargeBlocks<ResourceLine>>();  // its room given back
  }
  sums_.flush();
  chunks_ = decltype(chunks_)();
  ahead_ = 0;
  aheadRuns_ = std::vector<AheadRun>();
}

void ResourceLines::resizeRows(size_t rows) { sums_.resizeRows(rows); }

void ResourceLines::store(const ResourceLine& line) {
  if (chunks_.empty() || chunks_.back().size() == chunks_.back().capacity()) {
    const size_t size = kFirstChunk << chunks_.size();
    chunks_.emplace_back();
    chunks_.back().reserve(size);
  }
  chunks_.back().push_back(line);
  ++ahead_;
}

void ResourceLines::add(int row, const ResourceLine& added, qint64 stid) {
  sums_.add(row, added);
  sums_.flush();
  ++count_;
  own(stid, row);
}

void ResourceLines::own(qint64 stid, qint32 row) {
  // The last run stays in its place when it takes the stid in: no run holds it yet.
  if (!owners_.empty() && owners_.back().extend(stid, row)) return;
  owners_.emplace_back(stid, row);
}

void ResourceLines::dropRows(const std::vector<int>& rows) {
  if (rows.empty()) return;
  std::vector<char> gone(rows.empty() ? 0 : size_t(*std::max_element(rows.begin(), rows.end())) + 1, 0);
  for (const int row : rows) {
    if (gone[size_t(row)]) continue;
    gone[size_t(row)] = 1;
    dropped_ += qint32(sums_.lines(row));
    sums_.drop(row);
  }
  const auto isGone = [&gone](const OwnerRun& o) { return size_t(o.row) < gone.size() && gone[size_t(o.row)] != 0; };
  // The sorted part and the rest each keep their order.
  const auto sortedEnd = std::remove_if(owners_.begin(), owners_.begin() + qsizetype(sortedOwners_), isGone);
  const auto end = std::remove_if(owners_.begin() + qsizetype(sortedOwners_), owners_.end(), isGone);
  const size_t sorted = size_t(sortedEnd - owners_.begin());
  owners_.erase(std::move(owners_.begin() + qsizetype(sortedOwners_), end, sortedEnd), owners_.end());
  sortedOwners_ = sorted;
}

void ResourceLines::renumber(const std::vector<int>& rowNow, size_t rows) {
  resizeRows(rowNow.size());
  std::vector<int> gone;
  for (size_t r = 0; r < rowNow.size(); ++r) {
    if (rowNow[r] < 0) gone.push_back(int(r));
  }
  dropRows(gone);
  sums_.renumber(rowNow, rows);
  // Sorted by stid they stay, whatever their rows' numbers.
  for (auto& owner : owners_) owner.row = qint32(rowNow[size_t(owner.row)]);
}

int ResourceLines::rowOfStid(qint64 stid) {
  // The run holding the stid among sorted runs, which hold each stid once: the last that begins
  // at it or before.
  const auto inSorted = [stid](auto begin, auto end) {
    const auto after = std::upper_bound(begin, end, stid, [](qint64 s, const OwnerRun& o) { return s < o.first(); });
    return after != begin && std::prev(after)->holds(stid) ? std::prev(after)->row : -1;
  };
  // A few runs noted since the last merge are looked through where they are: merging them into
  // the sorted ones would move every run held.
  constexpr size_t kLooseOwners = 4096;
  if (owners_.size() - sortedOwners_ <= kLooseOwners) {
    for (size_t k = sortedOwners_; k < owners_.size(); ++k) {
      if (owners_[k].holds(stid)) return owners_[k].row;
    }
    return inSorted(owners_.begin(), owners_.begin() + qsizetype(sortedOwners_));
  }
  if (sortedOwners_ < owners_.size()) {
    // Lines are mostly read in stid order: the lines read since the last look-up are mostly in
    // place already.
    const auto middle = owners_.begin() + qsizetype(sortedOwners_);
    if (!std::is_sorted(middle, owners_.end())) std::sort(middle, owners_.end());
    std::inplace_merge(owners_.begin(), middle, owners_.end());
    sortedOwners_ = owners_.size();
  }
  return inSorted(owners_.begin(), owners_.end());
}

}  // namespace ostrel::calc
