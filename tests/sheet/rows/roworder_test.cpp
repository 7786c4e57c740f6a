// The stored order of a sheet's rows: new rows numbered between their neighbours, gaps spread out
// again only around a gap that ran out.

#include "sheet/rows/roworder.h"

#include "sheet/sheetfixture.h"
#include "store/scaledwrites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

class SheetRowOrder : public ::testing::Test {
 protected:
  // A sheet of rows with the given numbers, in this order; ids from 1.
  void makeSheet(const std::vector<qint64>& numbers) {
    store::Transaction tx(f.db());
    for (const qint64 n : numbers) {
      const qint64 id = qint64(order.size()) + 1;
      f.db().execute(QStringLiteral("INSERT INTO tjb (id, sybh, syid, lbid, lb, bg, sy) VALUES (?, 0, ?, 1, '子目', 1, 2)"), {id, n});
      order.push_back(id);
    }
    tx.commit();
  }
  // Puts n new rows (without a number) at index at and numbers them; answers how many of the
  // rows already there were given another number.
  int insert(int at, int n = 1, int follows = -1) {
    store::Transaction tx(f.db());
    const std::map<qint64, qint64> before = numbers();
    for (int k = 0; k < n; ++k) {
      const qint64 id = nextId++;
      f.db().execute(QStringLiteral("INSERT INTO tjb (id, sybh, lbid, lb, bg, sy) VALUES (?, 0, 1, '子目', 1, 2)"), {id});
      order.insert(order.begin() + at + k, id);
    }
    orderRows(f.db(), int(order.size()), at, n, [this](int i) { return order[size_t(i)]; }, follows);
    int moved = 0;
    for (const auto& [id, number] : numbers()) moved += before.contains(id) && before.at(id) != number;
    tx.commit();
    return moved;
  }
  // Moves the row at index from to index to (as it is after the move) and numbers it.
  void move(int from, int to) {
    const qint64 id = order[size_t(from)];
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, id);
    orderRows(f.db(), int(order.size()), to, 1, [this](int i) { return order[size_t(i)]; });
  }
  std::map<qint64, qint64> numbers() const {
    std::map<qint64, qint64> map;
    for (const store::Row& r : f.db().query(QStringLiteral("SELECT id, syid FROM tjb WHERE sy = 2 AND bg = 1")))
      map[r[0].toLongLong()] = r[1].toLongLong();
    return map;
  }
  // True when the numbers rise strictly in the sheet's order, as a rebuild reads it back.
  bool rising() const {
    const std::map<qint64, qint64> map = numbers();
    for (size_t i = 1; i < order.size(); ++i)
      if (map.at(order[i - 1]) >= map.at(order[i])) return false;
    const auto stored = f.db().query(QStringLiteral("SELECT id FROM tjb WHERE sy = 2 AND bg = 1 ORDER BY syid"));
    for (size_t i = 0; i < order.size(); ++i)
      if (stored[i][0].toLongLong() != order[i]) return false;
    return true;
  }

  // Every number of the file within 32 bits.
  bool within32Bits() const {
    const auto range = f.db().queryOne(QStringLiteral("SELECT max(syid), min(syid) FROM tjb"));
    return (*range)[0].toLongLong() <= std::numeric_limits<qint32>::max() && (*range)[1].toLongLong() >= std::numeric_limits<qint32>::min();
  }

  test::SheetFixture f;
  std::vector<qint64> order;
  qint64 nextId = 100000;
};

std::vector<qint64> spread(int rows, qint64 step = kRowOrderStep) {
  std::vector<qint64> numbers;
  for (int i = 1; i <= rows; ++i) numbers.push_back(i * step);
  return numbers;
}

TEST_F(SheetRowOrder, NewRowsTakeNumbersBetweenTheirNeighbours) {
  struct Case {
    const char* name;
    std::vector<qint64> numbers;
    int at;
    int n;
    int movedAtMost;  // rows already there given another number
  };
  const Case cases[] = {
      {"start of a spread sheet", spread(1000), 0, 1, 0},
      {"middle of a spread sheet", spread(1000), 500, 1, 0},
      {"end of a spread sheet", spread(1000), 1000, 1, 0},
      {"a hundred pasted in the middle", spread(1000), 500, 100, 0},
      {"one gap run out", {1024, 1025, 2048, 3072, 4096, 5120, 6144}, 1, 1, 4},
      {"one gap run out in a large sheet", [] { auto v = spread(5000); v[2500] = v[2499] + 1; return v; }(), 2500, 1, 16},
      {"end of a sheet numbered 1, 2, 3", spread(1000, 1), 1000, 1, 0},
      {"empty sheet", {}, 0, 3, 0},
      {"ties of an older file", {10, 10, 40, 41}, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.db().execute(QStringLiteral("DELETE FROM tjb"));
    order.clear();
    makeSheet(c.numbers);
    EXPECT_LE(insert(c.at, c.n), c.movedAtMost);
    EXPECT_TRUE(rising());
  }
}

TEST_F(SheetRowOrder, ASheetNumbered123IsSpreadOutOnceThenInsertsWriteOnlyTheirRow) {
  makeSheet(spread(2000, 1));
  EXPECT_GT(insert(1000), 0);
  EXPECT_TRUE(rising());
  EXPECT_EQ(insert(1001), 0);
  EXPECT_EQ(insert(10), 0);
  EXPECT_TRUE(rising());
}

TEST_F(SheetRowOrder, TypingRowAfterRowAtOnePlaceRewritesLittle) {
  // Each new row after the last one, before a row that stays: the gap halves until it runs out.
  makeSheet(spread(3000));
  int moved = 0;
  for (int k = 0; k < 300; ++k) moved += insert(1500 + k);
  EXPECT_TRUE(rising());
  EXPECT_LT(moved, 3000);  // the rows after the place renumbered each time would be 450,000
}

TEST_F(SheetRowOrder, PastingAgainAndAgainAtOnePlaceWidensAroundItWithoutScalingTheUnit) {
  // Each paste of 99 rows goes before the one pasted before it, into the gap the last left.
  makeSheet(spread(3000));
  const auto watch = f.db().watchTable(QStringLiteral("tjb"));
  store::takeScalesInstead(*watch);
  int moved = 0;
  for (int k = 0; k < 30; ++k) moved += insert(1500, 99);
  EXPECT_TRUE(rising());
  EXPECT_TRUE(within32Bits());
  EXPECT_TRUE(store::takeScales(*watch).empty());
  EXPECT_LT(moved, 3000 * 2);  // the unit multiplied at each crowding would write all 6,000 rows each time
}

TEST_F(SheetRowOrder, ARowAfterASiblingNumberedOutOfOrderIsNumberedFromThatSibling) {
  // Row 2 (index 1) is the sibling the new row follows, but its number is above its neighbour's.
  makeSheet({1024, 5000, 3072, 4096});
  insert(3, 1, 1);
  EXPECT_TRUE(rising());
}

TEST_F(SheetRowOrder, ADenseSheetIsSpreadOutInOneStatementThatKeepsEveryOrder) {
  enum Kind { Insert, Move };
  struct Case {
    const char* name;
    std::vector<qint64> numbers;
    Kind kind;
    int at;
    int n;         // rows inserted; for a move, the index moved from
    bool spreads;  // the unit's numbers are multiplied
  };
  auto tied = spread(2000, 1);
  tied[1000] = tied[1001] = tied[999];
  const Case cases[] = {
      {"insert at the start", spread(2000, 1), Insert, 0, 1, true},
      {"insert in the middle", spread(2000, 1), Insert, 1000, 1, true},
      {"insert before the last row", spread(2000, 1), Insert, 1999, 1, false},
      {"insert at the end", spread(2000, 1), Insert, 2000, 1, false},
      {"paste of 100 at the start", spread(2000, 1), Insert, 0, 100, true},
      {"paste of 100 in the middle", spread(2000, 1), Insert, 1000, 100, true},
      {"paste of 1500 in the middle", spread(2000, 1), Insert, 1000, 1500, true},
      {"insert between tied rows", tied, Insert, 1000, 1, true},
      {"move to the start", spread(2000, 1), Move, 0, 1500, true},
      {"move to the middle", spread(2000, 1), Move, 1000, 10, true},
      {"move to the end", spread(2000, 1), Move, 1999, 3, false},
      {"move in a spread sheet", spread(2000), Move, 700, 1200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.db().execute(QStringLiteral("DELETE FROM tjb"));
    order.clear();
    makeSheet(c.numbers);
    // Rows of another sheet of the unit and of another unit, between the sheet's numbers.
    f.db().execute(QStringLiteral("INSERT INTO tjb (id, sybh, syid, lbid, lb, bg, sy) VALUES (90001, 0, 3, 1, '子目', 10, 2), "
                                  "(90002, 0, 3, 1, '子目', 10, 2), (90003, 0, 5, 1, '子目', 1, 3)"));
    const auto watch = f.db().watchTable(QStringLiteral("tjb"));
    store::takeScalesInstead(*watch);
    if (c.kind == Insert) {
      insert(c.at, c.n);
    } else {
      move(c.n, c.at);
    }
    EXPECT_TRUE(rising());
    EXPECT_TRUE(within32Bits());
    // Besides the rows put in, nothing but a scale of the unit (when one was needed) was written.
    const auto written = watch->take();
    ASSERT_TRUE(written);
    EXPECT_LE(written->size(), size_t(c.kind == Insert ? c.n : 1) + 64);
    EXPECT_EQ(store::takeScales(*watch).size(), c.spreads ? 1u : 0u);
    // The other sheet keeps its rows' tie and place among the sheet's; the other unit is untouched.
    const auto other = f.db().query(QStringLiteral("SELECT syid FROM tjb WHERE id IN (90001, 90002) ORDER BY id"));
    EXPECT_EQ(other[0][0], other[1][0]);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT syid FROM tjb WHERE id = 90003")).toInt(), 5);
  }
}

// Rows put after a given number (as the fee rows and the takeoff's rows are): they take the gap
// up to the next number of the sheet and come before it, after every row numbered that or less.
TEST_F(SheetRowOrder, RowsPutAfterANumberTakeTheGapUpToTheNext) {
  struct Case {
    const char* name;
    std::vector<QVariant> numbers;  // stored, by id from 1
    std::optional<qint64> after;    // none: after the sheet's last number
    int n;
    size_t writtenAtMost;  // rows already there given another number
    bool spreads;          // the unit's numbers are multiplied
  };
  const auto numbers = [](const std::vector<qint64>& v) { return std::vector<QVariant>(v.begin(), v.end()); };
  auto gapRunOut = spread(5000);
  gapRunOut[2500] = gapRunOut[2499] + 1;
  const Case cases[] = {
      {"middle of a spread sheet", numbers(spread(1000)), 500 * kRowOrderStep, 1, 0, false},
      {"three in the middle of a spread sheet", numbers(spread(1000)), 500 * kRowOrderStep, 3, 0, false},
      {"before the first row", numbers(spread(1000)), 0, 2, 0, false},
      {"after the last row", numbers(spread(1000)), std::nullopt, 5, 0, false},
      {"an empty sheet", {}, std::nullopt, 3, 0, false},
      {"after tied rows", {10, 10, 40}, 10, 2, 0, false},
      {"one gap run out", numbers(gapRunOut), gapRunOut[2499], 1, 64, false},
      {"the middle of a sheet numbered 1, 2, 3", numbers(spread(2000, 1)), 1000, 4, 64, true},
      {"the end of a sheet numbered 1, 2, 3", numbers(spread(2000, 1)), std::nullopt, 4, 0, false},
      {"before a number with a fraction", {1, QVariant(1.5), QVariant(2.5), 9}, 1, 1, 4, false},
      {"before a number held as text", {QVariant(), 5, QStringLiteral("x")}, 5, 2, 0, false},
      {"after a number held as text", {QVariant(), 5, QStringLiteral("x")}, std::nullopt, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.db().execute(QStringLiteral("DELETE FROM tjb"));
    order.clear();
    makeSheet(std::vector<qint64>(c.numbers.size(), 0));
    {
      store::Transaction tx(f.db());
      for (size_t i = 0; i < c.numbers.size(); ++i) f.db().execute(QStringLiteral("UPDATE tjb SET syid = ? WHERE id = ?"), {c.numbers[i], qint64(i) + 1});
      tx.commit();
    }
    // The rows in the order the sheet reads them, the new ones after the rows numbered `after` or less.
    std::vector<qint64> wanted;
    for (const store::Row& r : f.db().query(QStringLiteral("SELECT id FROM tjb WHERE sy = 2 AND bg = 1 ORDER BY syid, id"))) wanted.push_back(r[0].toLongLong());
    const int before = c.after ? f.db().scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE syid IS NULL OR (typeof(syid) IN ('integer', 'real') AND syid <= ?)"),
                                               {*c.after}).toInt()
                               : int(std::count_if(c.numbers.begin(), c.numbers.end(), [](const QVariant& v) { return v.typeId() != QMetaType::QString; }));
    const auto watch = f.db().watchTable(QStringLiteral("tjb"));
    store::takeScalesInstead(*watch);
    const std::vector<qint64> put = c.after ? document::numbersAfter(f.db(), 2, 1, *c.after, c.n) : document::numbersAtEnd(f.db(), 2, 1, c.n);
    const auto written = watch->take();
    ASSERT_TRUE(written);
    EXPECT_LE(written->size(), c.writtenAtMost);
    EXPECT_EQ(store::takeScales(*watch).size(), c.spreads ? 1u : 0u);
    ASSERT_EQ(put.size(), size_t(c.n));
    for (int k = 0; k < c.n; ++k) {
      const qint64 id = nextId++;
      f.db().execute(QStringLiteral("INSERT INTO tjb (id, sybh, syid, lbid, lb, bg, sy) VALUES (?, 0, ?, 1, '子目', 1, 2)"), {id, put[size_t(k)]});
      wanted.insert(wanted.begin() + before + k, id);
    }
    std::vector<qint64> stored;
    for (const store::Row& r : f.db().query(QStringLiteral("SELECT id FROM tjb WHERE sy = 2 AND bg = 1 ORDER BY syid"))) stored.push_back(r[0].toLongLong());
    EXPECT_EQ(stored, wanted);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(DISTINCT syid) FROM tjb WHERE id >= 100000")).toInt(), c.n);
    EXPECT_TRUE(within32Bits());
    // Spread out as far as there is room: after the last row kRowOrderStep apart.
    if (!c.after && c.n > 1) {
      EXPECT_EQ(put[1] - put[0], kRowOrderStep);
    }
  }
}

// Saving spreads out a unit with a run of rows numbered without gaps wider than an insert widens
// its neighbourhood to, in one statement that keeps every order; a unit with room is left alone.
TEST_F(SheetRowOrder, SavingSpreadsOutAUnitNumberedWithoutGaps) {
  struct Case {
    const char* name;
    std::vector<qint64> numbers;  // sheet 1 of unit 2
    std::vector<qint64> other;    // sheet 10 of unit 2
    bool spreads;
  };
  // Rows 0–199 numbered 1, 2, 3 …, the others spread.
  auto denseStart = spread(2000);
  for (size_t i = 0; i < 200; ++i) denseStart[i] = qint64(i) + 1;
  // Numbered 1, 2, 3 … from near the largest number a factor of 16 keeps within 32 bits.
  std::vector<qint64> high;
  for (qint64 i = 0; i < 2000; ++i) high.push_back((qint64(1) << 27) + i);
  const Case cases[] = {
      {"a sheet numbered 1, 2, 3", spread(2000, 1), {}, true},
      {"a spread sheet", spread(2000), {}, false},
      {"a run of 200 rows without gaps at the start of a spread sheet", denseStart, {}, true},
      {"a short sheet numbered 1, 2, 3", spread(100, 1), {}, false},
      {"another sheet of the unit numbered 1, 2, 3", spread(100), spread(300, 1), true},
      {"numbers too large to multiply", high, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.db().execute(QStringLiteral("DELETE FROM tjb"));
    order.clear();
    makeSheet(c.numbers);
    {
      store::Transaction tx(f.db());
      for (size_t i = 0; i < c.other.size(); ++i)
        f.db().execute(QStringLiteral("INSERT INTO tjb (id, sybh, syid, lbid, lb, bg, sy) VALUES (?, 0, ?, 1, '子目', 10, 2)"), {qint64(50000 + i), c.other[i]});
      tx.commit();
    }
    f.db().execute(QStringLiteral("INSERT INTO tjb (id, sybh, syid, lbid, lb, bg, sy) VALUES (90003, 0, 5, 1, '子目', 1, 3)"));
    const auto ids = [this] {
      std::vector<qint64> v;
      for (const store::Row& r : f.db().query(QStringLiteral("SELECT id FROM tjb ORDER BY sy, bg, syid, id"))) v.push_back(r[0].toLongLong());
      return v;
    };
    const std::vector<qint64> before = ids();
    const auto watch = f.db().watchTable(QStringLiteral("tjb"));
    store::takeScalesInstead(*watch);
    EXPECT_EQ(document::spreadDenseUnit(f.db(), 2), c.spreads);
    EXPECT_EQ(store::takeScales(*watch).size(), c.spreads ? 1u : 0u);
    const auto written = watch->take();
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->empty());
    EXPECT_EQ(ids(), before);
    EXPECT_TRUE(rising());
    EXPECT_TRUE(within32Bits());
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT syid FROM tjb WHERE id = 90003")).toInt(), 5);
    // Once spread, nothing is left to spread, and an insert anywhere takes its gap.
    EXPECT_FALSE(document::spreadDenseUnit(f.db(), 2));
    if (c.spreads) {
      EXPECT_EQ(insert(int(order.size()) / 2), 0);
      EXPECT_TRUE(store::takeScales(*watch).empty());
    }
  }
}

TEST_F(SheetRowOrder, StoringAnOrderKeepsTheNumbersThatAlreadyRise) {
  struct Case {
    const char* name;
    std::vector<qint64> numbers;      // stored, by id from 1
    std::vector<qint64> wanted;       // the ids in the order to store (0 or an unknown id: not a row)
    size_t writtenAtMost;
  };
  std::vector<qint64> dense(2000);
  for (size_t i = 0; i < dense.size(); ++i) dense[i] = qint64(i) + 1;
  std::vector<qint64> lastFirst = dense;
  std::rotate(lastFirst.rbegin(), lastFirst.rbegin() + 1, lastFirst.rend());
  const Case cases[] = {
      {"a dense sheet in its order", spread(2000, 1), dense, 0},
      {"a spread sheet in its order", spread(2000), dense, 0},
      {"the last row first in a dense sheet", spread(2000, 1), lastFirst, 1},
      {"the last row first in a spread sheet", spread(2000), lastFirst, 1},
      {"reversed", {1, 2, 3, 4}, {4, 3, 2, 1}, 4},
      {"ties and rows without a number", {7, 7, 0, 7}, {1, 2, 3, 4}, 4},
      {"ids that are no rows", {10, 20}, {0, 2, 999, 1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.db().execute(QStringLiteral("DELETE FROM tjb"));
    order.clear();
    makeSheet(c.numbers);
    if (c.name == std::string("ties and rows without a number")) f.db().execute(QStringLiteral("UPDATE tjb SET syid = NULL WHERE id = 3"));
    const auto watch = f.db().watchTable(QStringLiteral("tjb"));
    store::takeScalesInstead(*watch);
    document::storeRowOrder(f.db(), QList<qint64>(c.wanted.begin(), c.wanted.end()));
    order.clear();
    for (const qint64 id : c.wanted)
      if (id >= 1 && id <= qint64(c.numbers.size())) order.push_back(id);
    EXPECT_TRUE(rising());
    EXPECT_TRUE(within32Bits());
    const auto written = watch->take();
    ASSERT_TRUE(written);
    EXPECT_LE(written->size(), c.writtenAtMost);
  }
}

}  // namespace
