// A column multiplied in one statement (store/scaledwrites.h): only the key's numbers change, and a
// watch hears of it as one scale when it takes scales, row by row when it does not, and not at all
// when the write is rolled back. A look at a watch's rows (watchPending) leaves them to take, and tells
// nothing while a scale waits or once the watch lost track.

#include "store/ownwrites.h"
#include "store/scaledwrites.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace ostrel::store;

namespace {

// Every test gets a fresh database in a temporary directory, with eight tjb rows that mix
// integers, a fraction, a text, a null and a second key value. unit2 describes the usual scale:
// syid times 1024 where sy is 2. The tests hand it to scaleColumn, then compare the table through
// rows, or register watches first, since a watch tells of writes made after it began. Rows and
// scales are taken from a watch by separate calls, take and takeScales.
class ScaledWritesTest : public ::testing::Test {
 protected:
  ScaledWritesTest() {
    db_ = Database::open(dir_.filePath(QStringLiteral("t.qzgl")), QString(), OpenMode::Create);
    db_.executeScript(QStringLiteral(
        "CREATE TABLE tjb (id INTEGER PRIMARY KEY, sy INTEGER, syid INTEGER);"
        "INSERT INTO tjb VALUES (1, 2, 1), (2, 2, 2), (3, 2, 2), (4, 2, NULL), (5, 2, 'x'), (6, 2, -3), (7, 3, 1), (8, 2, 1.5);"));
  }
  // The stored type is printed beside the value, so a number turned into text or left as a real
  // shows up, as in 8:integer:1536.
  QStringList rows() const {
    QStringList all;
    for (const Row& r : db_.query(QStringLiteral("SELECT id, typeof(syid), syid FROM tjb ORDER BY id")))
      all << r[0].toString() + QLatin1Char(':') + r[1].toString() + QLatin1Char(':') + r[2].toString();
    return all;
  }
  static ColumnScale unit2() { return {QStringLiteral("TJB"), QStringLiteral("syid"), QStringLiteral("sy"), 2, 1024}; }

  // Declared before db_, so it is destroyed after it: the database is closed before its directory
  // is removed.
  QTemporaryDir dir_;
  Database db_;
};

TEST_F(ScaledWritesTest, NumbersOfTheKeyAreMultipliedTextsAndNullsAndOtherKeysStay) {
  // Five rows change: 1, 2, 3, 6 and 8. Row 8 holds 1.5, and 1.5 × 1024 = 1536 is whole, so the
  // INTEGER column stores it as an integer.
  EXPECT_EQ(scaleColumn(db_, unit2()), 5);
  EXPECT_EQ(rows(), (QStringList{"1:integer:1024", "2:integer:2048", "3:integer:2048", "4:null:", "5:text:x", "6:integer:-3072",
                                 "7:integer:1", "8:integer:1536"}));
  // Only the numbers above a bound.
  ColumnScale above = unit2();
  above.factor = 2;
  above.above = 1024;
  // The bound is strict: row 1 stands at exactly 1024 and stays, while 2048, 2048 and 1536 double.
  // The text stays too, though SQLite sorts any text above any number.
  EXPECT_EQ(scaleColumn(db_, above), 3);
  EXPECT_EQ(rows(), (QStringList{"1:integer:1024", "2:integer:4096", "3:integer:4096", "4:null:", "5:text:x", "6:integer:-3072",
                                 "7:integer:1", "8:integer:3072"}));
}

TEST_F(ScaledWritesTest, AWatchTakingScalesHearsOneScaleOthersEveryRow) {
  const auto rowByRow = db_.watchTable(QStringLiteral("tjb"));
  const auto scales = db_.watchTable(QStringLiteral("tjb"));
  takeScalesInstead(*scales);
  db_.execute(QStringLiteral("UPDATE tjb SET syid = 9 WHERE id = 7"));
  scaleColumn(db_, unit2());

  EXPECT_EQ(rowByRow->take(), (std::vector<qint64>{1, 2, 3, 6, 7, 8}));
  EXPECT_TRUE(takeScales(*rowByRow).empty());
  EXPECT_EQ(scales->take(), (std::vector<qint64>{7}));  // the other write stays a row
  const std::vector<ColumnScale> told = takeScales(*scales);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].table, QStringLiteral("tjb"));
  EXPECT_EQ(told[0].column, QStringLiteral("syid"));
  EXPECT_EQ(told[0].keyColumn, QStringLiteral("sy"));
  EXPECT_EQ(told[0].key, 2);
  EXPECT_EQ(told[0].factor, 1024);
  EXPECT_TRUE(takeScales(*scales).empty());
}

TEST_F(ScaledWritesTest, ALookTellsWhatTakeWouldAndLeavesIt) {
  const auto rowByRow = db_.watchTable(QStringLiteral("tjb"));
  const auto scales = db_.watchTable(QStringLiteral("tjb"));
  takeScalesInstead(*scales);
  db_.execute(QStringLiteral("UPDATE tjb SET syid = 9 WHERE id IN (7, 3)"));
  // Row 7 is written twice but is told once.
  db_.execute(QStringLiteral("UPDATE tjb SET syid = 8 WHERE id = 7"));
  EXPECT_EQ(watchPending(*scales), (std::vector<qint64>{3, 7}));
  EXPECT_EQ(watchPending(*scales), (std::vector<qint64>{3, 7}));
  scaleColumn(db_, unit2());
  EXPECT_FALSE(watchPending(*scales).has_value()) << "the rows the scale changed are not named";
  EXPECT_EQ(watchPending(*rowByRow), (std::vector<qint64>{1, 2, 3, 6, 7, 8}));
  EXPECT_EQ(rowByRow->take(), (std::vector<qint64>{1, 2, 3, 6, 7, 8}));
  EXPECT_EQ(watchPending(*rowByRow), (std::vector<qint64>{}));
  // take still hands over the named rows while the scale waits; takeScales must follow before
  // watchPending answers again.
  EXPECT_EQ(scales->take(), (std::vector<qint64>{3, 7}));
  takeScales(*scales);
  EXPECT_EQ(watchPending(*scales), (std::vector<qint64>{}));
  {
    // The transaction ends uncommitted at the brace, which rolls the update back.
    Transaction tx(db_);
    db_.execute(QStringLiteral("UPDATE tjb SET syid = 5 WHERE id = 1"));
  }
  EXPECT_FALSE(watchPending(*rowByRow).has_value()) << "rolled back";
  EXPECT_FALSE(rowByRow->take().has_value());
  EXPECT_EQ(watchPending(*rowByRow), (std::vector<qint64>{})) << "followed again once taken";
}

TEST_F(ScaledWritesTest, ARolledBackScaleLosesTrackInsteadOfBeingTold) {
  const auto scales = db_.watchTable(QStringLiteral("tjb"));
  takeScalesInstead(*scales);
  {
    Transaction tx(db_);
    scaleColumn(db_, unit2());
  }
  EXPECT_FALSE(scales->take().has_value());
  EXPECT_TRUE(takeScales(*scales).empty());
  EXPECT_EQ(db_.scalar(QStringLiteral("SELECT syid FROM tjb WHERE id = 2")).toInt(), 2);
}

}  // namespace
