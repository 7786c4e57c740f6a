// An update run as setting a few columns (store/columnwrites.h) is left out of the watches of other
// columns alone; a watch of every column, a watch of a column it sets, and any insert, delete or
// plain update are noted as before.

#include "store/columnwrites.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace ostrel::store;

namespace {

TEST(ColumnWrites, AnUpdateOfOtherColumnsPassesByAWatchOfSomeColumns) {
  QTemporaryDir dir;
  Database db = Database::open(dir.filePath(QStringLiteral("t.qzgl")), QString(), OpenMode::Create);
  db.executeScript(QStringLiteral(
      "CREATE TABLE tjb (id INTEGER PRIMARY KEY, sy INTEGER, gcl REAL, hj REAL, glf REAL);"
      "CREATE TABLE other (id INTEGER PRIMARY KEY, hj REAL);"
      "INSERT INTO tjb VALUES (1, 1, 2, 0, 0), (2, 1, 3, 0, 0), (3, 1, 4, 0, 0);"
      "INSERT INTO other VALUES (1, 0);"));
  const SetColumns figures(QStringLiteral("TJB"), {QStringLiteral("HJ"), QStringLiteral("glf")});
  const SetColumns quantity(QStringLiteral("tjb"), {QStringLiteral("hj"), QStringLiteral("gcl")});
  const SetColumns otherTable(QStringLiteral("other"), {QStringLiteral("hj")});
  struct Case {
    const char* what;
    std::function<void()> write;
    std::vector<qint64> quantities, every;  // what a watch of sy and gcl takes, what a watch of every column takes
  };
  Statement setFigures = db.prepare(QStringLiteral("UPDATE tjb SET hj = ?, glf = ? WHERE id = ?"));
  Statement setQuantity = db.prepare(QStringLiteral("UPDATE tjb SET hj = ?, gcl = ? WHERE id = ?"));
  const std::vector<Case> cases = {
      {"figures set alone",
       [&] {
         setFigures.bindNumber(1, 5).bindNumber(2, 6).bindInteger(3, 2);
         EXPECT_EQ(executeSetting(setFigures, figures), 1);
       },
       {},
       {2}},
      {"a quantity among the columns set",
       [&] {
         setQuantity.bindNumber(1, 5).bindNumber(2, 7).bindInteger(3, 3);
         executeSetting(setQuantity, quantity);
       },
       {3},
       {3}},
      {"told of another table's columns",
       [&] {
         setFigures.bindNumber(1, 5).bindNumber(2, 6).bindInteger(3, 1);
         executeSetting(setFigures, otherTable);
       },
       {1},
       {1}},
      {"a plain update of figures", [&] { db.execute(QStringLiteral("UPDATE tjb SET hj = 9 WHERE id = 1")); }, {1}, {1}},
      {"an insert", [&] { db.execute(QStringLiteral("INSERT INTO tjb (id, hj) VALUES (4, 1)")); }, {4}, {4}},
      {"a delete", [&] { db.execute(QStringLiteral("DELETE FROM tjb WHERE id = 4")); }, {4}, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto some = db.watchTable(QStringLiteral("tjb"), {QStringLiteral(" SY"), QStringLiteral("gcl")});
    const auto every = db.watchTable(QStringLiteral("tjb"));
    c.write();
    EXPECT_EQ(some->take(), c.quantities);
    EXPECT_EQ(every->take(), c.every);
  }
  // The update is told as setting those columns only while it runs.
  const auto some = db.watchTable(QStringLiteral("tjb"), {QStringLiteral("sy")});
  executeSetting(setFigures, figures);
  db.execute(QStringLiteral("UPDATE tjb SET glf = 1 WHERE id = 2"));
  EXPECT_EQ(some->take(), (std::vector<qint64>{2}));
}

}  // namespace
