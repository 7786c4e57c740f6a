// The page caches as the program sets them up (the tests' main sets them up as the program's main
// does, before any connection opens): a connection holds room for the pages it has read, not for a
// hundred pages set aside at its first read.

#include "store/pagecache.h"
#include "support/shipped.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

TEST(PageCaches, AConnectionHoldsRoomOnlyForThePagesItRead) {
  const sqlite3_int64 before = sqlite3_memory_used();
  // The standards file, opened and read as the program opens it at start and keeps it open.
  const ostrel::store::Database standards = ostrel::test::openBuilt(QStringLiteral("定额文件/st.stk"));
  ASSERT_TRUE(standards.queryOne(QStringLiteral("select * from id")).has_value());
  int cached = 0, highest = 0;
  ASSERT_EQ(sqlite3_db_status(standards.handle(), SQLITE_DBSTATUS_CACHE_USED, &cached, &highest, 0), SQLITE_OK);
  ASSERT_GT(cached, 0);
  // Its few pages, its schema and statements: room for a hundred pages would be about 440 KB more.
  EXPECT_LT(sqlite3_memory_used() - before, cached + 64 * 1024);

  // Once SQLite has started, the set-up is refused and the caches go on as they are.
  EXPECT_FALSE(ostrel::store::setUpPageCaches());
  EXPECT_TRUE(standards.queryOne(QStringLiteral("select * from id")).has_value());
}

}  // namespace
