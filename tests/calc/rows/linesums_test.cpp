// What the engine keeps of each row's resource lines (calc/rows/linesums.h) reads back, bit for bit,
// as adding up the row's lines one by one in their order gives: its sums, its 甲供材 lines and
// whether its category-0 lines' consumption differs from a value; whatever the order the rows'
// lines come in, after lines are added to a row later, after rows are dropped and renumbered, and
// after the kept figures are moved together.

#include "calc/rows/linesums.h"

#include "calc/estimate/optionalsum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace {

using ostrel::calc::LineSums;
using ostrel::calc::ResourceLine;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

ResourceLine line(std::optional<double> category, std::optional<double> quota, std::optional<double> market,
                  std::optional<double> shl = std::nullopt, bool owner = false) {
  ResourceLine l;
  l.set(ResourceLine::Category, category);
  l.set(ResourceLine::Quota, quota);
  l.set(ResourceLine::Market, market);
  l.set(ResourceLine::Shl, shl);
  l.owner = owner;
  return l;
}

// A number's bits, none apart.
std::optional<quint64> bits(const std::optional<double>& v) {
  if (!v) return std::nullopt;
  quint64 b;
  std::memcpy(&b, &*v, sizeof b);
  return b;
}

// The lines of one row as the engine read them one by one.
struct Reference {
  std::vector<ResourceLine> lines;
  std::optional<double> quota(int category) const {
    std::optional<double> sum;
    for (const ResourceLine& l : lines) {
      if (l.get(ResourceLine::Category) == double(category)) ostrel::calc::addTo(sum, l.get(ResourceLine::Quota));
    }
    return sum;
  }
  std::optional<double> market(int category) const {
    std::optional<double> sum;
    for (const ResourceLine& l : lines) {
      if (l.get(ResourceLine::Category) == double(category)) ostrel::calc::addTo(sum, l.get(ResourceLine::Market));
    }
    return sum;
  }
  bool setConsumption(double consumption) {
    bool differs = false;
    for (ResourceLine& l : lines) {
      const std::optional<double> category = l.get(ResourceLine::Category);
      if (!category || *category != 0) continue;
      const std::optional<double> shl = l.get(ResourceLine::Shl);
      differs = differs || !shl || *shl != consumption;
      l.set(ResourceLine::Shl, consumption);
    }
    return differs;
  }
};

// Expects the kept figures of every row to read as the reference's.
void expectSame(LineSums& sums, std::vector<Reference>& rows) {
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    const int row = int(r);
    ASSERT_EQ(sums.lines(row), rows[r].lines.size());
    for (const int c : {1, 2, 3, 8}) EXPECT_EQ(bits(sums.quota(row, c)), bits(rows[r].quota(c))) << "quota " << c;
    for (const int c : {1, 2, 3, 5, 6}) EXPECT_EQ(bits(sums.market(row, c)), bits(rows[r].market(c))) << "market " << c;
    std::vector<std::optional<quint64>> owners, expected;
    sums.forEachOwner(row, [&owners](const ResourceLine& l) {
      owners.push_back(bits(l.get(ResourceLine::Category)));
      owners.push_back(bits(l.get(ResourceLine::Market)));
    });
    for (const ResourceLine& l : rows[r].lines) {
      if (!l.owner) continue;
      expected.push_back(bits(l.get(ResourceLine::Category)));
      expected.push_back(bits(l.get(ResourceLine::Market)));
    }
    EXPECT_EQ(owners, expected);
  }
  // The consumption set again and again, as recalculations set it.
  for (const double consumption : {2.0, 2.0, kNaN, 7.0, -0.0, 0.0, 7.0}) {
    for (size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(sums.setConsumption(int(r), consumption), rows[r].setConsumption(consumption)) << r << " " << consumption;
    }
  }
}

TEST(LineSums, ReadBackAsTheLinesAddedUpOneByOne) {
  // Sums whose order shows (1e16 + 1 - 1e16 is not 1 - 1e16 + 1e16), a -0.0 that must stay one,
  // NaN, none, categories the engine does not sum (4, 2.5, -0.0, out of range, none), 甲供材 lines,
  // category-0 lines of like, unlike, missing and NaN consumptions, one that cannot keep any.
  const std::vector<std::vector<ResourceLine>> kinds = {
      {line(1, 1e16, -0.0), line(1, 1, -0.0), line(1, -1e16, 3), line(2, 0.1, 0.2), line(2, 0.2, 0.1), line(3, -0.0, 5)},
      {line(8, 3.5, 9), line(5, 40, 41), line(6, 7, 8), line(4, 100, 100), line(2.5, 1, 1), line(40000, 2, 2)},
      {line(1, kNaN, 1), line(2, std::nullopt, std::nullopt), line(std::nullopt, 5, 5), line(3, 1, kNaN), line(-0.0, 1, 1)},
      {line(0, std::nullopt, 12, 2.0), line(0, std::nullopt, 12, 2.0), line(1, 5, 6, std::nullopt, true), line(2, 5, 6, std::nullopt, true)},
      {line(0, std::nullopt, 1, 2.0), line(0, std::nullopt, 1, 3.0), line(std::nullopt, 1, 2.5, std::nullopt, true)},
      {line(0, std::nullopt, 1, std::nullopt), line(0, std::nullopt, 1, kNaN), line(-0.0, 1, 4, 2.0, true)},
      {line(-0.0, std::nullopt, 1, 2.0), line(1, 1, 1)},
      {},
  };
  const struct {
    const char* name;
    int rounds;     // each row takes a line of its kind in turn, round after round
    bool byRow;     // a row's lines all before the next row's
    bool later;     // rounds after the first added after the first's rows were read
  } cases[] = {
      {"each row's lines together", 1, true, false},
      {"rows taking turns", 1, false, false},
      {"lines added later", 3, true, true},
      {"rows taking turns for long", 1000, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineSums sums;
    std::vector<Reference> rows(kinds.size());
    sums.resizeRows(rows.size());
    const auto add = [&](size_t r, size_t k) {
      if (kinds[r].empty()) return;
      ResourceLine l = kinds[r][k % kinds[r].size()];
      sums.add(int(r), l);
      rows[r].lines.push_back(l);
    };
    for (int round = 0; round < c.rounds; ++round) {
      if (c.byRow) {
        for (size_t r = 0; r < rows.size(); ++r) {
          for (size_t k = 0; k < kinds[r].size(); ++k) add(r, k);
        }
      } else {
        for (size_t k = 0; k < 6; ++k) {
          for (size_t r = 0; r < rows.size(); ++r) {
            if (k < kinds[r].size()) add(r, k);
          }
        }
      }
      if (c.later) sums.flush();
    }
    sums.flush();
    expectSame(sums, rows);
    // Rows dropped and the others renumbered (reversed), then lines added to one again.
    sums.drop(2);
    rows[2].lines.clear();
    const std::vector<int> now = {5, 4, -1, 3, 2, 1, 0, 6};
    sums.renumber(now, 7);
    std::vector<Reference> renumbered(7);
    for (size_t r = 0; r < now.size(); ++r) {
      if (now[r] >= 0) renumbered[size_t(now[r])] = rows[r];
    }
    rows = renumbered;
    sums.add(0, line(1, 0.5, 0.25, std::nullopt, true));
    rows[0].lines.push_back(line(1, 0.5, 0.25, std::nullopt, true));
    sums.flush();
    expectSame(sums, rows);
  }
}

}  // namespace
