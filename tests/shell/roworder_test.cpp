#include "shell/roworder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace ostrel {
namespace {

TEST(RowOrder, DueFiveMinutesAfterTheStampAcrossTheHour) {
  struct Case {
    int stamp, minute;
    bool due;
  } cases[] = {
      {57, 2, true}, {10, 15, true}, {55, 0, true}, {0, 5, true},  {10, 14, false},
      {10, 16, false}, {57, 62 % 60, true}, {10, 10, false}, {59, 4, true}, {3, 58, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rowOrderDue(c.minute, c.stamp), c.due) << c.stamp << " -> " << c.minute;
  }
}

TEST(RowOrder, ClockRunsOnlyWithADocumentAndTakesTheNewStamp) {
  RowOrderClock clock(57);
  EXPECT_FALSE(clock.tick(1, true));
  EXPECT_FALSE(clock.tick(2, false)) << "no current document: nothing, the stamp stays";
  EXPECT_EQ(clock.stamp(), 57);
  EXPECT_TRUE(clock.tick(2, true));
  EXPECT_EQ(clock.stamp(), 2);
  EXPECT_FALSE(clock.tick(2, true)) << "once per five minutes";
  EXPECT_TRUE(clock.tick(7, true));
}

TEST(RowOrder, StoresGridOrderIntoSyidSkippingBadIds) {
  QTemporaryDir dir;
  auto db = store::Database::open(dir.filePath(QStringLiteral("p.qzgl")), QStringLiteral("k"), store::OpenMode::Create);
  db.executeScript(QStringLiteral(
      "create table tjb (id integer, syid integer, sy integer);"
      "insert into tjb (id, syid, sy) values (10, 1, 1), (11, 2, 1), (12, 3, 1), (13, 4, 1);"));
  // Grid rows 0 and 1 are headers; row 4 shows no id, row 5 an id without a row.
  const QStringList ids{"id", "id", "12", "10", "", "99", " 13 ", "abc"};
  int stored = 0;
  storeRowOrder(db, ids, [&] { ++stored; });
  EXPECT_EQ(stored, 3);
  const auto rows = db.query(QStringLiteral("select id, syid from tjb order by id"));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][1].toInt(), 3);  // id 10 in grid row 3
  EXPECT_EQ(rows[1][1].toInt(), 2);  // id 11 not shown: unchanged
  EXPECT_EQ(rows[2][1].toInt(), 2);  // id 12 in grid row 2
  EXPECT_EQ(rows[3][1].toInt(), 6);  // id 13 in grid row 6
}

}  // namespace
}  // namespace ostrel
