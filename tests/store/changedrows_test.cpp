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

}  // namespace
