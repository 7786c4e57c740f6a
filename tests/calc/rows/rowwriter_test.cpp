// The rows of a computation written on a thread of their own (calc/rows/rowwriter.h): each row written
// as it was when handed over, whatever the table holds after, however far the writing lags behind;
// every row handed over is in the file once drained; a failure of the writing reaches the caller.

#include "calc/rows/rowwriter.h"

#include "calc/projectfixture.h"

#include <gtest/gtest.h>

namespace {

using ostrel::calc::RowTable;
using ostrel::calc::RowWriter;
using ostrel::test::M;
using ostrel::test::ProjectFixture;

// `count` sub-items of the fixture's unit holding `cells`, made in one transaction; their ids.
std::vector<qint64> subItems(ProjectFixture& f, int count, const QVariantMap& cells) {
  std::vector<qint64> ids;
  ostrel::store::Transaction made(f.doc.gcdb);
  for (int i = 0; i < count; ++i) ids.push_back(f.row(cells));
  made.commit();
  return ids;
}

TEST(RowWriter, WritesEachRowAsHandedOver) {
  ProjectFixture f;
  const ostrel::store::Database& db = f.doc.gcdb;
  // More rows than the writer takes at once, every one's gcl alike (one cell for all rows) until
  // the first is changed.
  constexpr int kRows = 1000;
  const std::vector<qint64> ids = subItems(f, kRows, M({{"lb", "子目"}, {"gcl", 1}, {"dj", 2}}));
  ostrel::store::Transaction tx(db);
  RowTable table(db.columns(QStringLiteral("tjb")));
  const int gcl = table.require(QStringLiteral("gcl"));
  const int dj = table.require(QStringLiteral("dj"));
  table.load(db, QStringLiteral("sy=?"), {f.doc.dqsy});
  ASSERT_EQ(table.rowCount(), kRows);
  {
    RowWriter writer(db, table);
    for (int r = 0; r < kRows; ++r) {
      table.setNumber(r, gcl, r + 0.5);
      if (r % 3 == 0) table.setNull(r, dj);
      writer.write(r);
      writer.write(r);  // nothing left to write
      // Changed again after it was handed over: not written.
      table.setNumber(r, gcl, -1);
    }
    writer.drain();
    for (int r = 0; r < kRows; ++r) {
      EXPECT_EQ(f.number(table.id(r), QStringLiteral("gcl")), r + 0.5) << "row " << r;
      EXPECT_EQ(f.value(table.id(r), QStringLiteral("dj")).isNull(), r % 3 == 0) << "row " << r;
    }
  }
  EXPECT_EQ(table.rowsWritten(), kRows);
  // What was changed after the handing over is still to be written.
  EXPECT_EQ(table.writeBack(db), kRows);
  EXPECT_EQ(f.number(ids.back(), QStringLiteral("gcl")), -1);
}

TEST(RowWriter, AFailedWriteReachesTheCaller) {
  ProjectFixture f;
  const ostrel::store::Database& db = f.doc.gcdb;
  constexpr int kRows = 600;
  const std::vector<qint64> ids = subItems(f, kRows, M({{"lb", "子目"}, {"gcl", 1}}));
  db.execute(QStringLiteral("create trigger refused before update on tjb when old.id = %1 begin select raise(abort, 'refused'); end")
                 .arg(ids[kRows / 2]));
  ostrel::store::Transaction tx(db);
  RowTable table(db.columns(QStringLiteral("tjb")));
  const int gcl = table.require(QStringLiteral("gcl"));
  table.load(db, QStringLiteral("sy=?"), {f.doc.dqsy});
  RowWriter writer(db, table);
  const auto writeAll = [&] {
    for (int r = 0; r < kRows; ++r) {
      table.setNumber(r, gcl, 2);
      writer.write(r);
    }
    writer.drain();
  };
  EXPECT_THROW(writeAll(), ostrel::store::StoreError);
}

}  // namespace
