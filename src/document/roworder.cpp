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
// A neighbourhood of more rows than this already there without room, numbered about one apart: the
// sheet is numbered without gaps, and the numbers of its unit are multiplied instead of widening it
// row by row. Rows crowded by earlier inserts among rows with room are widened over instead: the
// unit multiplied for them would cost a write of every row of the unit at each paste there.
constexpr qint64 kWidestNeighbourhood = 128;
constexpr qint64 kDenseSpan = 2;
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
bool spreadUnitNumbers(const store::Database& db, qint64 sy) {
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

// The same for the unit holding row id.
bool spreadUnit(const store::Database& db, qint64 id) {
  const auto unit = db.queryOne(QStringLiteral("SELECT sy FROM tjb WHERE id = ? AND typeof(sy) = 'integer'"), {id});
  return unit && spreadUnitNumbers(db, (*unit)[0].toLongLong());
}

// The room each of count rows gets between low and high (after low up to the 32-bit end when there
// is no high, kRowOrderStep at most); below 1 when they do not fit.
qint64 stepBetween(qint64 low, std::optional<qint64> high, qint64 count) {
  return high ? (*high - low) / (count + 1) : std::min(kRowOrderStep, (kLargest - low) / (count + 1));
}

// n numbers rising strictly between low and high (after low up to the 32-bit end when there is no
// high), as far apart as the room allows and kRowOrderStep at most; none when the room is too small.
std::optional<std::vector<qint64>> numbersBetween(qint64 low, std::optional<qint64> high, int n) {
  const qint64 step = stepBetween(low, high, n);
  if (step < 1) return std::nullopt;
  std::vector<qint64> numbers;
  numbers.reserve(size_t(n));
  for (int k = 1; k <= n; ++k) numbers.push_back(low + k * step);
  return numbers;
}

// A number read from the sheet as the integer bound it sets: a fraction is taken up to the next
// integer (every integer below it is below the number); none when it is not a number.
std::optional<qint64> integerBound(const QVariant& number) {
  if (number.typeId() == QMetaType::Double) return qint64(std::ceil(number.toDouble()));
  if (number.typeId() == QMetaType::LongLong || number.typeId() == QMetaType::Int) return number.toLongLong();
  return std::nullopt;
}

}  // namespace

std::vector<qint64> numbersAfter(const store::Database& db, qint64 sy, qint64 bg, qint64 after, int n) {
  if (n <= 0) return {};
  // A text number sorts after every number: rows put before it need only rise above `after`.
  const QVariant next = db.scalar(QStringLiteral("SELECT min(syid) FROM tjb WHERE sy = ? AND bg = ? AND syid > ?"), {sy, bg, after});
  if (auto numbers = numbersBetween(after, integerBound(next), n)) return *numbers;
  // The gap has run out: the sheet's numbered rows in order, with the n rows to come in their place,
  // are spread out around that place as an insert spreads them, and the new rows take the room made.
  std::vector<qint64> ids;  // 0 for the rows to come
  int at = 0;
  for (const store::Row& r : db.query(QStringLiteral("SELECT id, syid FROM tjb WHERE sy = ? AND bg = ? AND typeof(syid) IN ('integer', 'real') "
                                                     "ORDER BY syid, id"),
                                      {sy, bg})) {
    if (r[1].toDouble() <= double(after)) ++at;
    ids.push_back(r[0].toLongLong());
  }
  ids.insert(ids.begin() + at, size_t(n), 0);
  orderRows(db, int(ids.size()), at, n, [&ids](int i) { return ids[size_t(i)]; });
  store::Statement read = db.prepare(QStringLiteral("SELECT syid FROM tjb WHERE id = ?"));
  const std::optional<qint64> low = at > 0 ? storedNumber(read, ids[size_t(at - 1)]) : std::optional<qint64>(0);
  const std::optional<qint64> high = at + n < int(ids.size()) ? storedNumber(read, ids[size_t(at + n)]) : std::nullopt;
  const auto numbers = low ? numbersBetween(*low, high, n) : std::nullopt;
  if (!numbers) throw store::StoreError(QStringLiteral("表中行数过多，无法排序"));
  return *numbers;
}

std::vector<qint64> numbersAtEnd(const store::Database& db, qint64 sy, qint64 bg, int n) {
  // Numbers sort before texts: the last number is the last below the empty text.
  const QVariant last = db.scalar(QStringLiteral("SELECT syid FROM tjb WHERE sy = ? AND bg = ? AND syid < '' ORDER BY syid DESC LIMIT 1"), {sy, bg});
  return numbersAfter(db, sy, bg, std::max<qint64>(0, integerBound(last).value_or(0)), n);
}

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
      qint64 step = stepBetween(*low, high, rows);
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
    const qint64 there = rows - n;
    const bool dense = low && high && *high - *low < kDenseSpan * (there + 1);
    if (!spread && there > kWidestNeighbourhood && dense) {
      spread = true;
      // Any row of the sheet names its unit (rows still to come have no id).
      qint64 id = 0;
      for (int i = lo + 1; i < hi && id == 0; ++i) id = idAt(i);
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

bool spreadDenseUnit(const store::Database& db, qint64 sy) {
  // A run of rows wider than an insert widens its neighbourhood to, without room for each: an insert
  // there would spread the unit (orderRows). Each sheet is looked at where its numbers start and in
  // their middle, a run's worth of numbers off the index each (a file from before the gaps is
  // numbered so throughout); a run elsewhere is left to the insert that meets it. Reading every
  // number of the unit at each save would push the rows' pages out of the cache before the next
  // recalculation.
  constexpr qint64 run = kWidestNeighbourhood + 1;
  constexpr double lowest = std::numeric_limits<double>::lowest();
  // Numbers sort before texts: "syid < ''" keeps to the numbers.
  store::Statement nextSheet = db.prepare(QStringLiteral("SELECT min(bg) FROM tjb WHERE sy = ?1 AND bg > ?2"));
  store::Statement last = db.prepare(QStringLiteral("SELECT syid FROM tjb WHERE sy = ?1 AND bg = ?2 AND syid < '' ORDER BY syid DESC LIMIT 1"));
  store::Statement from = db.prepare(QStringLiteral("SELECT syid FROM tjb WHERE sy = ?1 AND bg = ?2 AND syid >= ?3 AND syid < '' ORDER BY syid LIMIT ?4"));
  // The first number at or after `at`, and whether the run from it is without room.
  const auto runFrom = [&](const QVariant& bg, double at) -> std::pair<std::optional<double>, bool> {
    from.reset();
    from.bindAll({sy, bg, at, run + 1});
    std::vector<double> numbers;
    while (from.next()) numbers.push_back(from.value(0).toDouble());
    from.reset();
    if (numbers.empty()) return {std::nullopt, false};
    return {numbers.front(), qint64(numbers.size()) == run + 1 && numbers.back() - numbers.front() < double(kRoomPerRow * (run + 1))};
  };
  bool dense = false;
  QVariant bg = lowest;
  while (!dense) {
    nextSheet.reset();
    nextSheet.bindAll({sy, bg});
    if (!nextSheet.next() || nextSheet.value(0).isNull()) break;
    bg = nextSheet.value(0);
    nextSheet.reset();
    const auto [first, tight] = runFrom(bg, lowest);
    if (!first) continue;
    last.reset();
    last.bindAll({sy, bg});
    const double end = last.next() ? last.value(0).toDouble() : *first;
    last.reset();
    dense = tight || runFrom(bg, *first + (end - *first) / 2).second;
  }
  if (!dense) return false;
  store::Transaction tx(db);
  const bool spread = spreadUnitNumbers(db, sy);
  tx.commit();
  return spread;
}

void storeRowOrder(const store::Database& db, const QList<qint64>& ids) {
  store::Transaction tx(db);
  const auto numberOf = [](const QVariant& number) { return number.isNull() ? std::nullopt : std::optional<qint64>(number.toLongLong()); };
  // The numbers of the sheet the first row belongs to, read at once off the sheet's index (by id);
  // a row of another sheet is looked up on its own.
  std::vector<std::pair<qint64, std::optional<qint64>>> sheet;
  store::Statement read = db.prepare(QStringLiteral("SELECT syid FROM tjb WHERE id = ?"));
  for (const qint64 id : ids) {
    const auto first = id == 0 ? std::nullopt : db.queryOne(QStringLiteral("SELECT sy, bg FROM tjb WHERE id = ?"), {id});
    if (!first) continue;
    store::Statement all = db.prepare(QStringLiteral("SELECT id, syid FROM tjb WHERE sy = ? AND bg = ?"));
    all.bind(1, (*first)[0]).bind(2, (*first)[1]);
    while (all.next()) sheet.emplace_back(all.integerAt(0), numberOf(all.value(1)));
    std::sort(sheet.begin(), sheet.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    break;
  }
  std::vector<qint64> rows;  // the ids that are rows, in order
  std::vector<std::optional<qint64>> numbers;
  rows.reserve(size_t(ids.size()));
  numbers.reserve(size_t(ids.size()));
  for (const qint64 id : ids) {
    if (id == 0) continue;
    const auto known = std::lower_bound(sheet.begin(), sheet.end(), id, [](const auto& row, qint64 v) { return row.first < v; });
    if (known != sheet.end() && known->first == id) {
      rows.push_back(id);
      numbers.push_back(known->second);
      continue;
    }
    read.reset();
    read.bindInteger(1, id);
    if (!read.next()) continue;  // not a row
    rows.push_back(id);
    numbers.push_back(numberOf(read.value(0)));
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
