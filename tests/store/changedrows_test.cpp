#include "store/changedrows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

using namespace ostrel::store;

namespace {

constexpr qint64 kMost = std::numeric_limits<qint64>::max();
constexpr qint64 kLeast = std::numeric_limits<qint64>::min();

// Rowids noted in any order, with any distance between them (back, far, across zero, the ends of
// the range), come back each once and ascending.
TEST(ChangedRows, GivesBackEveryRowidNotedEachOnceAscending) {
  struct Case {
    const char* what;
    std::vector<qint64> noted;
  };
  const std::vector<Case> cases = {
      {"nothing", {}},
      {"a run", {5, 6, 7, 8}},
      {"repeats and steps back", {9, 3, 9, 200, 3, 128, 127, 1}},
      {"across zero", {-1, 0, 1, -300, 64, -64, -65}},
      {"the ends of the range", {kMost, kLeast, 0, kMost, -1, kLeast + 1, kMost - 1}},
      {"steps of every width", {1, 1 << 7, 1 << 14, qint64(1) << 21, qint64(1) << 35, qint64(1) << 49, qint64(1) << 62, 2}},
      {"a run from the first", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"runs of other steps, back and up", {100, 98, 96, 94, 92, 3, 6, 9, 12, 15, 16, 17, 18, 9, 10}},
      {"one rowid again and again", {0, 0, 0, 7, 7, 7, 7, 0}},
      {"a run, a step off and the run again", {20, 21, 22, 40, 41, 42, 43, 44, 23, 24}},
      {"runs across the ends of the range", {kMost - 2, kMost - 1, kMost, kLeast, kLeast + 1, kLeast + 2}},
      {"steps of the widest", {kLeast, kMost, kLeast, kMost, kLeast}},
  };
  for (const Case& c : cases) {
    ChangedRows rows;
    for (const qint64 rowid : c.noted) rows.push(rowid);
    std::vector<qint64> expected = c.noted;
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(rows.sortedUnique(), expected) << c.what;
    EXPECT_EQ(rows.size(), c.noted.size()) << c.what;
    EXPECT_EQ(rows.empty(), c.noted.empty()) << c.what;
  }
}

// Only the last rowid noted can be taken back, and only once; the rowids noted after it follow on
// from the one before it.
TEST(ChangedRows, TakesBackOnlyTheLastRowidNoted) {
  ChangedRows rows;
  EXPECT_FALSE(rows.popLast(0)) << "nothing noted";
  rows.push(10);
  rows.push(kMost);
  EXPECT_FALSE(rows.popLast(10)) << "not the last";
  EXPECT_TRUE(rows.popLast(kMost));
  EXPECT_FALSE(rows.popLast(10)) << "a second one back";
  EXPECT_EQ(rows.size(), 1u);
  rows.push(11);
  rows.push(-4);
  EXPECT_TRUE(rows.popLast(-4));
  rows.push(12);
  EXPECT_EQ(rows.sortedUnique(), (std::vector<qint64>{10, 11, 12}));
  rows.clear();
  EXPECT_TRUE(rows.empty());
  rows.push(3);
  EXPECT_EQ(rows.sortedUnique(), std::vector<qint64>{3});
}

// Taking back the last rowid at every point of runs and steps (a run begun, grown, broken) leaves
// what noting the others alone leaves, and the rowids noted after go on from there.
TEST(ChangedRows, TakesBackWithinRunsAsIfNeverNoted) {
  struct Case {
    const char* what;
    std::vector<qint64> noted;
  };
  const std::vector<Case> cases = {
      {"a run", {5, 6, 7, 8, 9}},
      {"a run broken and begun again", {1, 2, 3, 10, 11, 12, 4}},
      {"repeats of one rowid", {3, 3, 3, 4, 4}},
      {"steps back in a run", {50, 40, 30, 20, 21, 22}},
      {"far steps", {kLeast, 0, kMost, 0, kLeast}},
  };
  for (const Case& c : cases) {
    // Each rowid in turn is taken back as soon as noted, then the rest are noted.
    for (size_t taken = 0; taken < c.noted.size(); ++taken) {
      for (const qint64 after : {qint64(0), qint64(1), qint64(-1), qint64(2)}) {
        ChangedRows rows;
        std::vector<qint64> expected;
        for (size_t i = 0; i < c.noted.size(); ++i) {
          rows.push(c.noted[i]);
          if (i == taken) {
            ASSERT_TRUE(rows.popLast(c.noted[i])) << c.what << " at " << i;
            // The rowid next to the one taken back, as a run would go on.
            if ((after > 0 && c.noted[i] > kMost - after) || (after < 0 && c.noted[i] < kLeast - after)) continue;
            const qint64 next = c.noted[i] + after;
            rows.push(next);
            expected.push_back(next);
          } else {
            expected.push_back(c.noted[i]);
          }
        }
        EXPECT_EQ(rows.size(), expected.size()) << c.what << " at " << taken;
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(rows.sortedUnique(), expected) << c.what << " at " << taken << " then " << after;
      }
    }
  }
}

// A pass over many rows in order, one after another or a few apart, is kept in a few bytes, so that
// the watches of a unit's rows hold next to nothing after a pass writing them all.
TEST(ChangedRows, RowsInOrderTakeAFewBytes) {
  for (const qint64 step : {1, 3, -1}) {
    ChangedRows rows;
    for (qint64 i = 0; i < 500000; ++i) rows.push(1000 + i * step);
    EXPECT_LE(rows.packedSize(), 8u) << step;
    EXPECT_EQ(rows.size(), 500000u);
    const std::vector<qint64> taken = rows.sortedUnique();
    ASSERT_EQ(taken.size(), 500000u);
    EXPECT_EQ(taken.front(), std::min<qint64>(1000, 1000 + 499999 * step));
    EXPECT_EQ(taken.back(), std::max<qint64>(1000, 1000 + 499999 * step));
  }
}

}  // namespace
