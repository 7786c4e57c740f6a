// The resource lines of a computation (calc/rows/resourcelines.h): a line gives back its category exactly
// and the quota amount or consumption the engine reads for it; lines read ahead of their rows and
// then given to them, whole or in stretches taken in order, end as the lines read for the rows
// directly, whatever they let go (lines of another unit, of another sheet, of no row), and take
// further lines after them; each stid leads back to its row whatever the order the stids came in,
// after rows were dropped and renumbered.

#include "calc/rows/resourcelines.h"

#include "calc/projectfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace {

using ostrel::calc::ResourceLine;
using ostrel::calc::ResourceLines;
using ostrel::calc::RowTable;
using ostrel::test::M;
using ostrel::test::ProjectFixture;

// What the engine reads of a row's lines (each sum, each 甲供材 line, whether the consumption of
// its category-0 lines differs from a value), with the row each line's stid leads back to.
struct Seen {
  quint32 lines = 0;
  std::vector<std::optional<double>> sums;
  std::vector<std::optional<double>> owners;  // category, market of each
  bool consumptionDiffers = false;
  int rowOfStid = -1;
  bool operator==(const Seen&) const = default;
};

class ResourceLinesTest : public ::testing::Test {
 protected:
  RowTable loaded() const {
    RowTable table(f_.doc.gcdb.columns(QStringLiteral("tjb")));
    bg_ = table.require(QStringLiteral("bg"));
    table.load(f_.doc.gcdb, QStringLiteral("sy=?"), {2});
    return table;
  }
  std::vector<std::vector<Seen>> seen(ResourceLines& lines, const RowTable& table) const {
    std::vector<qint64> stids;
    for (const auto& row : f_.doc.gcdb.query(QStringLiteral("select stid from hlb order by stid"))) stids.push_back(row[0].toLongLong());
    std::vector<std::vector<Seen>> out(size_t(table.rowCount()));
    for (int r = 0; r < table.rowCount(); ++r) {
      Seen row{lines.sums().lines(r)};
      for (const int c : {1, 2, 3, 8}) row.sums.push_back(lines.sums().quota(r, c));
      for (const int c : {1, 2, 3, 5, 6}) row.sums.push_back(lines.sums().market(r, c));
      lines.sums().forEachOwner(r, [&row](const ResourceLine& line) {
        row.owners.push_back(line.get(ResourceLine::Category));
        row.owners.push_back(line.get(ResourceLine::Market));
      });
      row.consumptionDiffers = lines.sums().setConsumption(r, 1.0);  // the next time seen, as set now
      out[size_t(r)].push_back(row);
    }
    // Each stid's row, as a row's last entry.
    for (const qint64 stid : stids) {
      const int r = lines.rowOfStid(stid);
      if (r >= 0) out[size_t(r)].push_back(Seen{0, {}, {}, false, int(stid)});
    }
    return out;
  }

  ProjectFixture f_;
  mutable int bg_ = -1;
};

TEST(ResourceLine, KeepsTheCategoryExactlyAndWhatTheEngineReadsForIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::optional<double> category;
    bool quota;  // the quota amount is kept (a whole category other than 0)
    bool shl;    // the consumption is kept (category 0)
  } cases[] = {
      {0.0, false, true},     {3.0, true, false},     {8.0, true, false},       {-2.0, true, false},
      {32767.0, true, false}, {-32768.0, true, false}, {40000.0, false, false}, {2.5, false, false},
      {-0.0, false, false},   {nan, false, false},    {1e300, false, false},    {std::nullopt, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category ? *c.category : -1);
    for (const bool present : {true, false}) {
      ResourceLine line;
      line.set(ResourceLine::Category, c.category);
      line.set(ResourceLine::Quota, present ? std::optional<double>(12.5) : std::nullopt);
      line.set(ResourceLine::Market, 7.25);
      line.set(ResourceLine::Shl, present ? std::optional<double>(0.125) : std::nullopt);
      const std::optional<double> category = line.get(ResourceLine::Category);
      ASSERT_EQ(category.has_value(), c.category.has_value());
      if (category) {
        EXPECT_EQ(std::isnan(*category), std::isnan(*c.category));
        if (!std::isnan(*category)) EXPECT_EQ(*category, *c.category);
        EXPECT_EQ(std::signbit(*category), std::signbit(*c.category));
      }
      EXPECT_EQ(line.get(ResourceLine::Quota), c.quota && present ? std::optional<double>(12.5) : std::nullopt);
      EXPECT_EQ(line.get(ResourceLine::Shl), c.shl && present ? std::optional<double>(0.125) : std::nullopt);
      EXPECT_EQ(line.get(ResourceLine::Market), std::optional<double>(7.25));
      // The consumption of a category-0 line set again, as a recalculation does.
      line.set(ResourceLine::Shl, 3.0);
      EXPECT_EQ(line.get(ResourceLine::Shl), c.shl ? std::optional<double>(3.0) : std::nullopt);
      EXPECT_EQ(line.get(ResourceLine::Category).has_value(), c.category.has_value());
    }
  }
}

TEST_F(ResourceLinesTest, LinesReadAheadEndAsLinesReadForTheRows) {
  const qint64 a = f_.row(M({{"lb", "子目"}, {"gcl", 1}}));
  const qint64 other = f_.row(M({{"sy", 3}, {"lb", "子目"}}));
  const qint64 b = f_.row(M({{"lb", "子目"}, {"gcl", 2}}));
  const qint64 sheet10 = f_.row(M({{"lb", "子目"}, {"bg", 10}}));
  // Enough lines, most of them let go, for the lines kept to span chunks of the store.
  const qint64 owners[] = {a, other, sheet10, 999999, b, other};
  {
    auto tx = f_.doc.gcdb.transaction();
    for (int i = 0; i < 9000; ++i) {
      const qint64 id = owners[i % 6];
      f_.resource(id, i % 9, 1.5 + i % 7, 2.25 + i % 5, 0.5 * (i % 4), i % 11 ? 1.0 : 0.5,
                  i % 13 ? QString() : QStringLiteral("甲供材"));
    }
    tx.commit();
  }
  f_.doc.gcdb.execute(QStringLiteral("update hlb set cjlb=null where stid % 17 = 0"));
  const RowTable table = loaded();
  for (const std::optional<int> sheet : {std::optional<int>(1), std::optional<int>(10), std::optional<int>()}) {
    SCOPED_TRACE(sheet ? *sheet : 0);
    ResourceLines direct, ahead, inParts;
    direct.resizeRows(size_t(table.rowCount()));
    direct.read(f_.doc.gcdb, QStringLiteral("1"), {}, table, bg_, sheet);
    ahead.readAhead(f_.doc.gcdb, QStringLiteral("1"), {});
    ahead.attach(table, bg_, sheet);
    // Read ahead in stretches of rowids (one of them empty, one within a row's lines), taken in order.
    const qint64 ends[] = {0, 0, 4001, 4002, 8500, std::numeric_limits<qint64>::max()};
    std::vector<ResourceLines> parts(std::size(ends) - 1);
    for (size_t k = 0; k < parts.size(); ++k) {
      parts[k].readAhead(f_.doc.gcdb, QStringLiteral("rowid > ? and rowid <= ?"), {ends[k], ends[k + 1]});
    }
    inParts.appendAhead(parts);
    inParts.attach(table, bg_, sheet);
    EXPECT_EQ(ahead.count(), direct.count());
    EXPECT_EQ(inParts.count(), direct.count());
    // Seen once each: seeing sets the consumption.
    const auto read = seen(direct, table);
    EXPECT_EQ(seen(ahead, table), read);
    EXPECT_EQ(seen(inParts, table), read);
    // Lines added afterwards follow the ones given to the row.
    const int r = table.rowOf(a);
    for (ResourceLines* lines : {&direct, &ahead, &inParts}) {
      for (int i = 0; i < 5000; ++i) lines->add(r, ResourceLine(), 1000000 + i);
    }
    const auto added = seen(direct, table);
    EXPECT_EQ(seen(ahead, table), added);
    EXPECT_EQ(seen(inParts, table), added);
  }
}

TEST(ResourceLines, EachStidLeadsBackToItsRowAfterDropsAndRenumbering) {
  // How the lines are added: to which row each stid goes, in the order added.
  const struct {
    const char* name;
    std::vector<std::pair<int, qint64>> lines;  // (row, stid)
  } cases[] = {
      {"a row's stids one after another", {{0, 10}, {0, 11}, {0, 12}, {1, 13}, {1, 14}, {2, 20}, {2, 21}}},
      {"rows taking turns", {{0, 1}, {1, 2}, {0, 3}, {1, 4}, {2, 5}, {0, 6}}},
      {"stids going down and gaps", {{2, 9}, {2, 8}, {1, 7}, {1, 5}, {0, 100}, {0, 101}, {2, 102}, {1, 6}}},
      {"stids past 32 bits", {{0, (qint64(1) << 32) - 1}, {0, qint64(1) << 32}, {1, (qint64(1) << 32) + 1}, {1, -3}, {1, -2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Many runs too, so that the look-up merges them into sorted order: each case's lines after
    // 5000 lines of their own rows (stids taken in turns by rows 3 and 4, then one by one by row 5).
    for (const bool many : {false, true}) {
      ResourceLines lines;
      lines.resizeRows(6);
      std::map<qint64, int> rowOf;
      const auto add = [&](int row, qint64 stid) {
        lines.add(row, ResourceLine(), stid);
        rowOf[stid] = row;
      };
      for (int i = 0; many && i < 5000; ++i) add(i < 2500 ? 3 + i % 2 : 5, 1000000 + 2 * i);
      for (const auto& [row, stid] : c.lines) add(row, stid);
      const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const auto& [stid, row] : rowOf) {
          EXPECT_EQ(lines.rowOfStid(stid), row) << stid;
          for (const qint64 next : {stid - 1, stid + 1}) {
            if (!rowOf.count(next)) EXPECT_EQ(lines.rowOfStid(next), -1) << next;
          }
        }
      };
      check("added");
      // Row 1 dropped, then rows renumbered: 0 -> 2, 2 -> 0, 3 -> 1, 4 -> 3, 5 -> 4.
      lines.dropRows({1});
      std::erase_if(rowOf, [](const auto& e) { return e.second == 1; });
      check("a row dropped");
      const std::vector<int> now = {2, -1, 0, 1, 3, 4};
      lines.renumber(now, 5);
      for (auto& e : rowOf) e.second = now[size_t(e.second)];
      check("renumbered");
      // Lines added after the look-ups, some following a row's last stid.
      add(2, c.lines.back().second + 1000);
      add(2, c.lines.back().second + 1001);
      add(0, c.lines.back().second + 1002);
      check("added after");
    }
  }
}

}  // namespace
