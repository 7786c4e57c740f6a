#include "document/roworder.h"

#include "store/scaledwrites.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ostrel::document {

namespace {

// Numbers stay within the 32-bit range that readers of the files hold them in.
constexpr qint64 kLargest = std::numeric_limits<qint32>::max();
// Rows spread out again get at least this much room each, so the next insert there finds a gap.
constexpr qint64 kRoomPerRow = 8;
// A neighbourhood of more rows than this without room: the sheet is numbered without gaps, and the
// numbers of its unit are multiplied instead of widening it row by row.
constexpr qint64 kWidestNeighbourhood = 128;
// The least factor worth multiplying by: it leaves a gap of kRoomPerRow between rows after it.
constexpr qint64 kLeastFactor = 2 * kRoomPerRow;

// The row's number, when it holds one.
std::optional<qint64> storedNumber(store::Statement& read, qint64 id) {
  if (id == 0) return std::nullopt;
  read.reset();
  read.bindInteger(1, id);
  if (!read.next() || read.value(0).isNull()) return std::nullopt;
  return read.value(0).toLongLong();
}

// Multiplies the numbers above zero of the unit holding row id by the largest power of two up to
// the step that keeps them within 32 bits: every order and tie of the unit stays as it was, and rows
// with distinct numbers are then the factor or more apart, so that no later insert anywhere in the
// unit needs this again (spreading only the rows after the insert would leave the rows before it
// to be spread by a later insert there, past 32 bits in a large sheet). False when there is no such
// factor or no number above zero.
bool spreadUnit(const store::Database& db, qint64 id) {
  const auto unit = db.queryOne(QStringLiteral("SELECT sy FROM tjb WHERE id = ? AND typeof(sy) = 'integer'"), {id});
  if (!unit) return false;
  const qint64 sy = (*unit)[0].toLongLong();
  const QVariant largest = db.scalar(QStringLiteral("SELECT max(syid) FROM tjb WHERE sy = ? AND typeof(syid) IN ('integer', 'real')"), {sy});
  if (largest.isNull() || largest.toDouble() <= 0) return false;
  qint64 factor = kRowOrderStep;
  while (factor >= kLeastFactor && largest.toDouble() * double(factor) > double(kLargest)) factor /= 2;
  if (factor < kLeastFactor) return false;
  store::ColumnScale scale{QStringLiteral("tjb"), QStringLiteral("syid"), QStringLiteral("sy"), sy, factor};
  scale.above = 0;
  store::scaleColumn(db, scale);
  return true;
}

}  // namespace

qint64 rowOrderStep(qint64 after, qint64 count) {
  if (count <= 0) return kRowOrderStep;
  return std::clamp<qint64>((kLargest - after) / count, 1, kRowOrderStep);
}

void orderRows(const store::Database& db, int count, int first, int n, const std::function<qint64(int)>& idAt,
               int follows) {
  if (n <= 0) return;
  store::Statement read = db.prepare(QStringLiteral("SELECT syid FROM tjb WHERE id = ?"));
  const auto number = [&](int i) { return storedNumber(read, idAt(i)); };

  // Rows lo and hi bound the rows numbered; lo -1 is the start of the sheet (0), hi count its end.
  int startLo = first - 1;
  const int startHi = first + n;
  if (follows >= 0 && follows < startLo) {
    const auto sibling = number(follows);
    const auto below = number(startLo);
    if (!sibling || !below || *sibling >= *below) startLo = follows;
  }
  int lo = startLo;
  int hi = startHi;
  bool spread = false;
  for (int widen = 1;; widen *= 2) {
    const bool open = hi >= count;
    const std::optional<qint64> low = lo < 0 ? std::optional<qint64>(0) : number(lo);
    const std::optional<qint64> high = open ? std::nullopt : number(hi);
    const qint64 rows = hi - lo - 1;
    if (low && (open || high)) {
      qint64 step = open ? std::min(kRowOrderStep, (kLargest - *low) / (rows + 1)) : (*high - *low) / (rows + 1);
      // Only the new rows between their neighbours: any room will do. Rows spread out again need
      // room to spare, except over the whole sheet, which always fits.
      const qint64 needed = rows == n ? 1 : kRoomPerRow;
      if (step >= needed || (lo < 0 && open && step >= 1)) {
        store::Statement write = db.prepare(QStringLiteral("UPDATE tjb SET syid = ?1 WHERE id = ?2 AND (syid IS NULL OR syid <> ?1)"));
        for (int i = lo + 1; i < hi; ++i) {
          const qint64 id = idAt(i);
          if (id == 0) continue;
          write.reset();
          write.bindInteger(1, *low + (i - lo) * step).bindInteger(2, id);
          write.execute();
        }
        return;
      }
    }
    if (lo < 0 && open) throw store::StoreError(QStringLiteral("表中行数过多，无法排序"));
    if (!spread && rows > kWidestNeighbourhood) {
      spread = true;
      // Any row of the sheet names its unit.
      qint64 id = 0;
      for (int i = first; i < first + n && id == 0; ++i) id = idAt(i);
      if (id != 0 && spreadUnit(db, id)) {
        lo = startLo;
        hi = startHi;
        widen = 1;
        continue;
      }
    }
    lo = std::max(-1, lo - widen);
    hi = std::min(count, hi + widen);
  }
}

void storeRowOrder(const store::Database& db, const QList<qint64>& ids) {
  store::Transaction tx(db);
  store::Statement read = db.prepare(QStringLiteral("SELECT syid FROM tjb WHERE id = ?"));
  std::vector<qint64> rows;  // the ids that are rows, in order
  std::vector<std::optional<qint64>> numbers;
  rows.reserve(size_t(ids.size()));
  for (const qint64 id : ids) {
    read.reset();
    read.bindInteger(1, id);
    if (id == 0 || !read.next()) continue;  // not a row
    rows.push_back(id);
    numbers.push_back(read.value(0).isNull() ? std::nullopt : std::optional<qint64>(read.value(0).toLongLong()));
  }
  // The most rows whose numbers rise as they are (a longest rising run, not necessarily adjacent).
  std::vector<int> tails;             // tails[k]: the row ending the best rising run of k + 1 rows
  std::vector<int> before(rows.size(), -1);
  for (int i = 0; i < int(rows.size()); ++i) {
    if (!numbers[size_t(i)]) continue;
    const qint64 v = *numbers[size_t(i)];
    const auto at = std::lower_bound(tails.begin(), tails.end(), v, [&](int r, qint64 x) { return *numbers[size_t(r)] < x; });
    if (at != tails.begin()) before[size_t(i)] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(i);
    } else {
      *at = i;
    }
  }
  std::vector<char> kept(rows.size(), 0);
  for (int r = tails.empty() ? -1 : tails.back(); r >= 0; r = before[size_t(r)]) kept[size_t(r)] = 1;
  // The others are numbered between the rows kept, a run at a time from the top: each run's
  // neighbours above already rise, and a run spread out renumbers what it reaches below.
  const int count = int(rows.size());
  const auto idAt = [&rows](int i) { return rows[size_t(i)]; };
  for (int i = 0; i < count;) {
    if (kept[size_t(i)]) {
      ++i;
      continue;
    }
    int end = i;
    while (end < count && !kept[size_t(end)]) ++end;
    orderRows(db, count, i, end - i, idAt);
    i = end;
  }
  tx.commit();
}

}  // namespace ostrel::document
