// The estimate rows of a computation held in memory (calc/rowtable.h): every row of a unit read
// again in one pass takes the stored figures, and is refused when a row came, went, or moved.

#include "calc/rowtable.h"

#include "calc/projectfixture.h"

#include <gtest/gtest.h>

#include <functional>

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

}  // namespace
