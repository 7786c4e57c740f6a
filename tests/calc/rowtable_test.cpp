// The estimate rows of a computation held in memory (calc/rowtable.h): every row of a unit read
// again in one pass takes the stored figures, and is refused when a row came, went, or moved; the
// table's own writes leave the watch only where the file gives back what was written.

#include "calc/rowtable.h"

#include "calc/projectfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using ostrel::calc::RowTable;
using ostrel::test::M;
using ostrel::test::ProjectFixture;

class RowTableTest : public ::testing::Test {
 protected:
  RowTableTest() {
    for (int i = 0; i < 3; ++i) ids_.push_back(f_.row(M({{"lb", "子目"}, {"gcl", 1 + i}, {"lbid", 2}})));
    f_.row(M({{"sy", 3}, {"lb", "子目"}, {"gcl", 9}}));
  }
  RowTable loaded() const {
    RowTable table(f_.doc.gcdb.columns(QStringLiteral("tjb")));
    gcl_ = table.require(QStringLiteral("gcl"));
    bg_ = table.require(QStringLiteral("bg"));
    table.load(f_.doc.gcdb, QStringLiteral("sy=?"), {2});
    return table;
  }
  bool rereadAll(RowTable& table) const { return table.rereadAll(f_.doc.gcdb, QStringLiteral("sy=?"), {2}, {bg_}); }

  ProjectFixture f_;
  std::vector<qint64> ids_;
  mutable int gcl_ = -1;
  mutable int bg_ = -1;
};

TEST_F(RowTableTest, EveryRowReadAgainTakesTheStoredFigures) {
  RowTable table = loaded();
  table.resetCounts();
  f_.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET gcl = gcl * 10 WHERE sy = 2"));
  ASSERT_TRUE(rereadAll(table));
  EXPECT_EQ(table.rowsRead(), 3);
  for (size_t i = 0; i < ids_.size(); ++i) EXPECT_EQ(table.number(table.rowOf(ids_[i]), gcl_), 10.0 * double(i + 1));
}

TEST_F(RowTableTest, ARowThatCameWentOrMovedIsRefused) {
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"row added", [&] { f_.row(M({{"lb", "子目"}, {"gcl", 4}})); }},
      {"row deleted", [&] { f_.doc.gcdb.execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {ids_[1]}); }},
      {"row moved to another unit", [&] { f_.set(ids_[2], QStringLiteral("sy"), 3); }},
      {"row moved in the sheet", [&] { f_.set(ids_[0], QStringLiteral("syid"), 100); }},
      {"row moved to another sheet", [&] { f_.set(ids_[1], QStringLiteral("bg"), 10); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ostrel::store::Transaction tx(f_.doc.gcdb);  // rolled back after the case
    RowTable table = loaded();
    c.change();
    EXPECT_FALSE(rereadAll(table));
  }
}

TEST_F(RowTableTest, OwnWritesLeaveTheWatchOnlyWhereTheyReadBackAsWritten) {
  const struct {
    const char* what;
    const char* column;
    double value;
    bool left;  // the write left the watch
  } cases[] = {
      {"number into a real column", "gcl", 7.25, true},
      {"number into an integer column", "tj", 1, true},
      {"number into a text column (stored as text)", "mc", 7.25, false},
      {"NaN (stored as null)", "gcl", std::numeric_limits<double>::quiet_NaN(), false},
  };
  const ostrel::store::Database& db = f_.doc.gcdb;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ostrel::store::Transaction tx(db);  // rolled back after the case
    RowTable table(db.columns(QStringLiteral("tjb")));
    const int gcl = table.require(QStringLiteral("gcl"));
    const int column = table.require(QLatin1String(c.column));
    table.load(db, QStringLiteral("sy=?"), {2});
    const auto watch = db.watchTable(QStringLiteral("tjb"));
    table.followOwnWrites(db, watch);
    const int row = table.rowOf(ids_[0]);
    table.setNumber(row, column, c.value);
    EXPECT_EQ(table.writeBack(db), 1);
    const auto changed = watch->take();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->empty(), c.left);
    // A change by anyone else stays in the watch.
    table.setNumber(table.rowOf(ids_[1]), gcl, 8.5);
    table.writeBack(db);
    f_.set(ids_[1], QStringLiteral("gcl"), 9);
    EXPECT_EQ(watch->take(), std::vector<qint64>{ids_[1]});
  }
}

}  // namespace
