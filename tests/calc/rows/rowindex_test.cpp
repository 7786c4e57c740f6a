// The rows of a row table by their ids (calc/rows/rowindex.h): every id leads to the row last given
// it and no other id leads anywhere, whether the ids come close together, in any order, far apart
// or at the ends of the range, given one by one or all at once, and after ids far off were taken
// into the range.

#include "calc/rows/rowindex.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

namespace {

using ostrel::calc::RowIndex;

constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

std::vector<qint64> range(qint64 first, qint64 count, qint64 step) {
  std::vector<qint64> ids;
  for (qint64 i = 0; i < count; ++i) ids.push_back(first + i * step);
  return ids;
}

std::vector<qint64> joined(std::vector<std::vector<qint64>> parts) {
  std::vector<qint64> ids;
  for (const auto& p : parts) ids.insert(ids.end(), p.begin(), p.end());
  return ids;
}

// The ids shuffled as a sheet's order shuffles them.
std::vector<qint64> shuffled(std::vector<qint64> ids) {
  for (size_t i = 0; i < ids.size(); ++i) std::swap(ids[i], ids[(i * 7919 + 13) % ids.size()]);
  return ids;
}

TEST(RowIndex, EachIdLeadsToItsRowAndNoOtherAnywhere) {
  const struct {
    const char* name;
    std::vector<qint64> ids;  // given rows 0, 1, … in this order; an id given again takes the later row
  } cases[] = {
      {"one after another", range(1, 20000, 1)},
      {"going down", range(50000, 20000, -1)},
      {"in a sheet's order", shuffled(range(100, 30000, 1))},
      {"far apart", range(-5, 3000, 1000003)},
      {"a few far off, then the gap between filled", joined({range(0, 10, 1), {900000, -900000}, range(10, 10000, 180)})},
      {"at the ends of the range", {kMax, kMin, 0, -1, kMax - 1, kMin + 1, 1}},
      {"given again", joined({range(7, 5000, 1), range(7, 5000, 2), {kMax, kMax}})},
      {"none", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<qint64, int> expected;
    for (size_t i = 0; i < c.ids.size(); ++i) expected[c.ids[i]] = int(i);
    RowIndex oneByOne, atOnce;
    for (size_t i = 0; i < c.ids.size(); ++i) oneByOne.insert(c.ids[i], int(i));
    atOnce.assign(c.ids);
    for (const RowIndex* index : {&oneByOne, &atOnce}) {
      for (const auto& [id, row] : expected) {
        EXPECT_EQ(index->value(id, -1), row) << id;
        for (const qint64 step : {-1, 1}) {
          if ((step < 0 && id == kMin) || (step > 0 && id == kMax)) continue;
          const qint64 near = id + step;
          if (!expected.count(near)) EXPECT_EQ(index->value(near, -1), -1) << near;
        }
      }
      for (const qint64 absent : {kMin + 7, qint64(-123456789), qint64(987654321), kMax - 7}) {
        if (!expected.count(absent)) EXPECT_FALSE(index->contains(absent)) << absent;
      }
    }
    oneByOne.clear();
    for (const auto& e : expected) EXPECT_FALSE(oneByOne.contains(e.first)) << e.first;
  }
}

}  // namespace
