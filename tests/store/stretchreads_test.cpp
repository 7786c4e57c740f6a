#include "store/stretchreads.h"
#include "store/writeaheadlog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace ostrel::store;

namespace {

// A table of 1,000 rows whose rowids are a thousand apart, in a file keeping a write-ahead log.
struct Spread {
  QTemporaryDir dir;
  Database db = Database::open(dir.filePath(QStringLiteral("s.db")), QString(), OpenMode::Create);
  Spread() {
    db.executeScript(QStringLiteral("CREATE TABLE t (v);"));
    Transaction tx(db);
    Statement insert = db.prepare(QStringLiteral("INSERT INTO t (rowid, v) VALUES (?, ?)"));
    for (int k = 0; k < 1000; ++k) insert.bindInteger(1, qint64(k) * 1000 - 7000).bindInteger(2, k).execute();
    tx.commit();
  }
};

// Every row is read once, the stretches in rowid order, on threads besides the caller's.
TEST(StretchReads, ReadEveryRowOnceInStretchesOfRowids) {
  Spread s;
  useWriteAheadLog(s.db);
  std::mutex m;
  std::vector<std::vector<qint64>> read(4);
  std::set<std::thread::id> threads;
  ASSERT_TRUE(readInStretches(s.db, QStringLiteral("t"), 200000, 4, [&](const Database& reader, qint64 first, qint64 last, int k) {
    Statement st = reader.prepare(QStringLiteral("SELECT rowid FROM t WHERE rowid BETWEEN ? AND ? ORDER BY rowid"));
    st.bindInteger(1, first).bindInteger(2, last);
    std::vector<qint64> rows;
    while (st.next()) rows.push_back(st.integerAt(0));
    const std::lock_guard<std::mutex> lock(m);
    read[size_t(k)] = rows;
    threads.insert(std::this_thread::get_id());
  }));
  std::vector<qint64> all;
  for (const auto& stretch : read) {
    EXPECT_FALSE(stretch.empty());
    all.insert(all.end(), stretch.begin(), stretch.end());
  }
  EXPECT_EQ(all.size(), 1000u);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_EQ(threads.size(), 4u);
}

// Nothing is read where the readers would not see what the connection holds, nor for one stretch;
// a stretch's failure reaches the caller.
TEST(StretchReads, LeaveTheReadingToTheCallerWhenTheyCannotServe) {
  Spread s;
  const auto none = [](const Database&, qint64, qint64, int) { ADD_FAILURE() << "read"; };
  EXPECT_FALSE(readInStretches(s.db, QStringLiteral("t"), 200000, 4, none)) << "a rollback journal";
  useWriteAheadLog(s.db);
  EXPECT_FALSE(readInStretches(s.db, QStringLiteral("t"), 2000000, 4, none)) << "one stretch";
  {
    Transaction tx(s.db);
    s.db.execute(QStringLiteral("UPDATE t SET v = 0 WHERE rowid = 0"));
    EXPECT_FALSE(readInStretches(s.db, QStringLiteral("t"), 200000, 4, none)) << "a change not committed";
  }
  EXPECT_THROW(readInStretches(s.db, QStringLiteral("t"), 200000, 4,
                               [](const Database& reader, qint64, qint64, int k) {
                                 if (k == 2) reader.execute(QStringLiteral("SELECT * FROM nothing"));
                               }),
               StoreError);
}

// The ends of the rowids, and none for an empty table.
TEST(StretchReads, FindTheEndsOfTheRowids) {
  Spread s;
  const auto ends = rowidEnds(s.db, QStringLiteral("t"));
  ASSERT_TRUE(ends.has_value());
  EXPECT_EQ(ends->first, -7000);
  EXPECT_EQ(ends->second, 992000);
  s.db.executeScript(QStringLiteral("CREATE TABLE e (v);"));
  EXPECT_FALSE(rowidEnds(s.db, QStringLiteral("e")).has_value());
}

}  // namespace
