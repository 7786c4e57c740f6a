// The summary's quantities are summed from a scan of the resource lines with the rows' quantities
// read beforehand; every sum must equal, bit for bit, the one the lines joined with their rows in a
// query give, whatever the stored values are. The lines a unit's summary keeps, followed through
// edits, must sum as a reading afresh does.

#include "calc/enginestate.h"
#include "calc/kept/keptunit.h"
#include "calc/kept/unitsums.h"
#include "calc/projectfixture.h"
#include "calc/rows/rowtable.h"
#include "calc/rows/sqlproduct.h"
#include "calc/summary/rcj.h"
#include "calc/summary/summarylines.h"
#include "store/writeaheadlog.h"
#include "support/shipped.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <map>

namespace {

using ostrel::store::Statement;
using ostrel::test::ProjectFixture;
namespace calc = ostrel::calc;

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The sums as the lines joined with their rows give them, summed in the lines' stored order.
std::map<QString, double> joinedSums(const ostrel::store::Database& db, int unit, int sheet) {
  Statement st = db.prepare(QStringLiteral(
      "SELECT hlb.cjid, hlb.cjlb = 4, coalesce(t.gcl, hlb.gcl) * hlb.shl * hlb.xs FROM hlb NOT INDEXED CROSS JOIN tjb t "
      "ON t.id = hlb.id WHERE t.sy = ?1 AND (?2 = 0 OR t.bg = ?2) AND t.lb IN ('子目', '估价', '人工', '材料', '机械', '主材', '设备') "
      "AND hlb.cjlb <> 0 AND hlb.cjid IS NOT NULL"));
  st.bindAll({unit, sheet});
  struct Sum {
    double direct = 0, mix = 0;
    bool hasDirect = false, hasMix = false;
  };
  std::map<QString, Sum> sums;
  while (st.next()) {
    Sum& s = sums[st.value(0).toString().toLower()];
    double mix = 0, q = 0;
    st.numberAt(1, &mix);
    st.numberAt(2, &q);
    (mix != 0 ? s.mix : s.direct) += q;
    (mix != 0 ? s.hasMix : s.hasDirect) = true;
  }
  std::map<QString, double> result;
  for (const auto& [code, s] : sums) {
    double total = 0;
    if (s.hasDirect) total += s.direct;
    if (s.hasMix) total += s.mix;
    result[code] = total;
  }
  return result;
}

// Whether two summaries hold the same codes, spelt alike, in the same order, with the same sums to
// the last bit.
::testing::AssertionResult same(const std::vector<calc::SummaryLines::Sum>& a, const std::vector<calc::SummaryLines::Sum>& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " codes against " << b.size();
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k].code != b[k].code || bits(a[k].direct) != bits(b[k].direct) || bits(a[k].mix) != bits(b[k].mix) ||
        a[k].hasDirect != b[k].hasDirect || a[k].hasMix != b[k].hasMix) {
      return ::testing::AssertionFailure() << "code " << k << ": " << a[k].code.toStdString() << " " << a[k].direct << " + "
                                           << a[k].mix << " against " << b[k].code.toStdString() << " " << b[k].direct
                                           << " + " << b[k].mix;
    }
  }
  return ::testing::AssertionSuccess();
}

// Lines of unit 2 stored out of their rows' order, with sums that depend on the order (rows 1 and 4
// hold quantities of opposite signs and 1e16), a row of the other sheet and a row of unit 3; with
// `orphan` a line keyed to no row.
void storeOrderedLines(const ostrel::store::Database& db, bool orphan) {
  db.executeScript(QStringLiteral(
      "delete from cjb; delete from cjphb; delete from rcj; delete from hlb; delete from tjb;"
      "insert into tjb (id, sy, bg, lb, gcl) values (1, 2, 1, '子目', 1e16), (2, 2, 1, '子目', 1), (3, 2, 10, '估价', 1), "
      "(4, 2, 1, '子目', -1e16), (5, 3, 1, '子目', 2);"
      "insert into hlb (stid, id, lb, cjid, cjlb, shl, xs) values (100, 2, 2, 'S', 2, 1, 1), (101, 1, 2, 's', 2, 1, 1), "
      "(102, 4, 2, 'S', 2, 1, 1), (103, 3, 2, 'S', 2, 1, 1), (104, 2, 2, 'm', 4, 0.1, 3), (105, 1, 2, 'M', 4, 1, 1e-16), "
      "(106, 2, 2, 'm', 2, 0.7, 1.1), (108, 5, 3, 'S', 2, 1, 1);"));
  if (orphan) db.executeScript(QStringLiteral("insert into hlb (stid, id, lb, cjid, cjlb, shl, xs) values (107, 9, 2, 'W', 2, 0.3, 1);"));
}

// Rows 1–4 of unit 2, sheet 1, whose lines are stored out of the rows' order with sums that depend
// on the order; then one case a row with the odd value in its quantity or its line, and rows the
// summary leaves out (another unit, the other sheet, a row that is no content, a line keyed to no
// row, to a row by a text or a fraction).
TEST(SummaryQuantities, EqualTheJoinedLinesForEveryStoredValue) {
  ProjectFixture f;
  const auto& db = f.doc.gcdb;
  db.executeScript(QStringLiteral(
      "delete from cjb; delete from cjphb; delete from rcj; delete from hlb; delete from tjb;"
      "insert into tjb (id, sy, bg, lb, gcl) values (1, 2, 1, '子目', 1e16), (2, 2, 1, '子目', 1), (3, 2, 1, '估价', 1), "
      "(4, 2, 1, '子目', -1e16);"
      "insert into hlb (id, lb, cjid, cjlb, shl, xs) values (2, 2, 'S', 2, 1, 1), (1, 2, 's', 2, 1, 1), (4, 2, 'S', 2, 1, 1), "
      "(3, 2, 'S', 2, 1, 1), (2, 2, 'm', 4, 0.1, 3), (1, 2, 'M', 4, 1, 1e-16), (2, 2, 'm', 2, 0.7, 1.1);"));
  struct Case {
    const char* name;
    const char* rowGcl;  // SQL literals
    const char* lineGcl;
    const char* shl;
    const char* xs;
    int sy = 2, bg = 1;
    const char* lb = "子目";
    const char* lineId = nullptr;  // the line's key when not the row's id
  };
  const Case cases[] = {
      {"reals", "0.1", "5", "0.7", "1.1"},
      {"the row has none: the line's own", "NULL", "0.3", "0.7", "3"},
      {"neither has one", "NULL", "NULL", "2", "1"},
      {"a NULL consumption", "2", "1", "NULL", "1"},
      {"numeric texts", "'2.5'", "1", "'0.3'", "' 1.1 '"},
      {"a text that is no number", "2", "1", "'3abc'", "1.5"},
      {"a row quantity that is no number", "'x7'", "1", "2", "1"},
      {"a blob", "2", "1", "0.5", "x'32'"},
      {"too large", "1e308", "1", "1e308", "1"},
      {"too large times nothing", "1e308", "1", "1e308", "0"},
      {"negative zero", "-0.0", "1", "3", "1"},
      {"a category of its own", "2", "1", "3", "1", 2, 1, "人工"},
      {"another unit", "2", "1", "3", "1", 3},
      {"the other sheet", "2", "1", "3", "1", 2, 10},
      {"a row that is no content", "2", "1", "3", "1", 2, 1, "配合比"},
      {"keyed to no row", "2", "1", "3", "1", 2, 1, "子目", "99999"},
      {"keyed by a text", "2", "1", "3", "1", 2, 1, "子目", "'abc'"},
      {"keyed by a fraction", "2", "1", "3", "1", 2, 1, "子目", "10.5"},
  };
  int id = 10;
  for (const Case& c : cases) {
    db.executeScript(QStringLiteral("insert into tjb (id, sy, bg, lb, gcl) values (%1, %2, %3, '%4', %5);"
                                    "insert into hlb (id, lb, cjid, cjlb, gcl, shl, xs) values (%6, 2, 'C%1', 2, %7, %8, %9);")
                         .arg(id)
                         .arg(c.sy)
                         .arg(c.bg)
                         .arg(QString::fromUtf8(c.lb), QString::fromUtf8(c.rowGcl),
                              c.lineId ? QString::fromUtf8(c.lineId) : QString::number(id), QString::fromUtf8(c.lineGcl),
                              QString::fromUtf8(c.shl), QString::fromUtf8(c.xs)));
    ++id;
  }
  for (const int sheet : {0, 1, 10}) {
    const std::map<QString, double> expected = joinedSums(db, 2, sheet);
    const QHash<QString, double> got = calc::sheetQuantities(db, 2, sheet);
    EXPECT_EQ(size_t(got.size()), expected.size()) << "sheet " << sheet;
    for (const auto& [code, q] : expected) {
      id = code.mid(1).toInt();
      const std::string name = code.startsWith(QLatin1Char('c')) && id >= 10 ? cases[id - 10].name : code.toStdString();
      ASSERT_TRUE(got.contains(code)) << name << ", sheet " << sheet;
      EXPECT_EQ(bits(got.value(code)), bits(q)) << name << ", sheet " << sheet << ": " << got.value(code) << " against " << q;
    }
  }
  // The order of the lines tells: in stored order S is 1 + 1e16 - 1e16 + 1 = 1, by row 1e16 + 1 + 1 - 1e16 = 0.
  EXPECT_EQ(calc::sheetQuantities(db, 2, 1).value(QStringLiteral("s")), 1.0);
}

// Edits one after another, each followed by the unit's summary: the kept lines, brought up to date
// from what changed, sum bit for bit as the lines read afresh, codes in the same order and spelling.
// The lines of rows 1–4 sum differently in another order; lines of row 9 wait for their row.
TEST(SummaryQuantities, KeptLinesFollowEveryChangeAsAReadingAfresh) {
  ProjectFixture f;
  const auto& db = f.doc.gcdb;
  storeOrderedLines(db, true);
  struct Case {
    const char* name;
    const char* sql;
    bool followed = true;  // the kept lines brought up to date, not read afresh
  };
  const Case cases[] = {
      {"a row's quantity", "update tjb set gcl = 0.3 where id = 2"},
      {"a line's consumption", "update hlb set shl = 0.25 where stid = 104"},
      {"a line added after the others", "insert into hlb (id, lb, cjid, cjlb, shl, xs) values (2, 2, 'N', 2, 1, 1)"},
      {"a line added before the others", "insert into hlb (stid, id, lb, cjid, cjlb, shl, xs) values (5, 4, 2, 'n', 2, 2, 1)"},
      {"the first line of a code deleted", "delete from hlb where stid = 100"},
      {"a line moved to another row", "update hlb set id = 4 where stid = 106"},
      {"a code spelt in another case first", "update hlb set cjid = 'x' where stid = 5; update hlb set cjid = 'X' where stid = 102"},
      {"a line made a mix", "update hlb set cjlb = 4 where stid = 103"},
      {"a consumption that is no number", "update hlb set shl = '3abc' where stid = 101"},
      {"a row made no content", "update tjb set lb = '配合比' where id = 3"},
      {"a row gone to another unit", "update tjb set sy = 3 where id = 1"},
      {"a row deleted, its lines left", "delete from tjb where id = 4"},
      {"a row added to lines waiting for it", "insert into tjb (id, sy, bg, lb, gcl) values (9, 2, 1, '子目', 4)"},
      {"a row come from another unit", "update tjb set sy = 2 where id = 5"},
      {"a row back", "update tjb set sy = 2 where id = 1"},
      {"a change rolled back", "begin; update tjb set gcl = 7 where id = 2; rollback", false},
      {"a row quantity after the rollback", "update tjb set gcl = 5 where id = 9"},
      {"a line whose stid needs more than 32 bits",
       "insert into hlb (stid, id, lb, cjid, cjlb, shl, xs) values (4294967296, 2, 2, 's', 2, 1, 1)", false},
      {"a quantity after it", "update tjb set gcl = 6 where id = 9", false},
  };
  EXPECT_TRUE(same(calc::SummaryLines::ofUnit(f.doc, 2), calc::SummaryLines::ofSheet(db, 2, 0)));
  for (const Case& c : cases) {
    const calc::SummaryLines* before = calc::KeptUnit::summaryLines(f.doc).get();
    db.executeScript(QString::fromUtf8(c.sql));
    EXPECT_TRUE(same(calc::SummaryLines::ofUnit(f.doc, 2), calc::SummaryLines::ofSheet(db, 2, 0))) << c.name;
    EXPECT_EQ(calc::KeptUnit::summaryLines(f.doc).get() == before, c.followed) << c.name;
  }
  // Another unit is read afresh.
  EXPECT_TRUE(same(calc::SummaryLines::ofUnit(f.doc, 3), calc::SummaryLines::ofSheet(db, 3, 0)));
}

// The engine writing every row's figures (a rate change) leaves the kept lines as they are, where a
// reading afresh would read the whole unit again; a quantity it writes among them is followed.
TEST(SummaryQuantities, KeptLinesStayWhenTheEngineWritesFiguresAlone) {
  ProjectFixture f;
  const auto& db = f.doc.gcdb;
  db.executeScript(QStringLiteral("delete from hlb; delete from tjb;"));
  for (int id = 1; id <= 100; ++id) {
    db.execute(QStringLiteral("insert into tjb (id, sy, bg, lb, gcl) values (?, 2, 1, '子目', ?)"), {id, id * 0.1});
    db.execute(QStringLiteral("insert into hlb (id, lb, cjid, cjlb, shl, xs) values (?, 2, 'S', 2, 0.3, 1.1)"), {id});
  }
  EXPECT_TRUE(same(calc::SummaryLines::ofUnit(f.doc, 2), calc::SummaryLines::ofSheet(db, 2, 0)));
  const calc::SummaryLines* kept = calc::KeptUnit::summaryLines(f.doc).get();
  calc::RowTable table(db.columns(QStringLiteral("tjb")));
  const int gcl = table.require(QStringLiteral("gcl"));
  const int hj = table.require(QStringLiteral("hj"));
  table.load(db, QStringLiteral("sy=?"), {2});
  for (const double quantity : {0.0, 0.7}) {
    for (int r = 0; r < table.rowCount(); ++r) table.setNumber(r, hj, table.number(r, hj) + 1.5);
    if (quantity != 0) table.setNumber(table.rowOf(7), gcl, quantity);
    EXPECT_EQ(table.writeBack(db), 100);
    EXPECT_TRUE(same(calc::SummaryLines::ofUnit(f.doc, 2), calc::SummaryLines::ofSheet(db, 2, 0))) << quantity;
    EXPECT_EQ(calc::KeptUnit::summaryLines(f.doc).get(), kept) << quantity;
  }
}

// A unit large enough to be read in stretches of rowids on threads of their own sums as one reading
// does: its rows and lines lie far apart in rowids, a code is met first in a later stretch, a row's
// lines lie in several stretches and the sums depend on the lines' order.
TEST(SummaryQuantities, AUnitReadInStretchesSumsAsOneReading) {
  ProjectFixture f;
  const auto& db = f.doc.gcdb;
  ostrel::store::useWriteAheadLog(db);
  db.executeScript(QStringLiteral("delete from cjb; delete from cjphb; delete from rcj; delete from hlb; delete from tjb;"));
  {
    ostrel::store::Transaction tx(db);
    Statement row = db.prepare(QStringLiteral("insert into tjb (id, sy, bg, lb, gcl) values (?, 2, 1, ?, ?)"));
    Statement line = db.prepare(QStringLiteral("insert into hlb (stid, id, lb, cjid, cjlb, shl, xs) values (?, ?, 2, ?, ?, ?, 1)"));
    const double quantities[] = {1e16, 1, -1e16, 0.1, 3};
    for (int k = 0; k < 400; ++k) {
      const qint64 id = qint64(k) * 300 + 1;
      row.bindAll({id, k % 7 == 0 ? QStringLiteral("配合比") : QStringLiteral("子目"), quantities[k % 5]});
      row.execute();
    }
    for (int k = 0; k < 1200; ++k) {
      const qint64 stid = qint64(k) * 1000 + 5;
      const qint64 id = qint64((k * 7) % 400) * 300 + 1;
      const QString code = k < 900 ? QStringLiteral("C%1").arg(k % 13) : QStringLiteral("c%1").arg(k % 17);
      line.bindAll({stid, id, code, k % 9 == 0 ? 4 : 2, 0.1 * (k % 11)});
      line.execute();
    }
    tx.commit();
  }
  // The same file read in one reading, on a copy that keeps no log.
  const QString copy = f.folder() + QStringLiteral("/copy.qzgl");
  db.copyFileTo(copy);
  const ostrel::store::Database single = ostrel::store::Database::open(copy, ostrel::test::builtKeys().project, ostrel::store::OpenMode::ReadOnly);
  const std::vector<calc::SummaryLines::Sum> once = calc::SummaryLines::ofSheet(single, 2, 0);
  const std::vector<calc::SummaryLines::Sum> stretched = calc::SummaryLines::ofUnit(f.doc, 2);
  ASSERT_EQ(stretched.size(), once.size());
  for (size_t k = 0; k < once.size(); ++k) {
    EXPECT_EQ(stretched[k].code, once[k].code) << k;
    EXPECT_EQ(bits(stretched[k].direct), bits(once[k].direct)) << k;
    EXPECT_EQ(bits(stretched[k].mix), bits(once[k].mix)) << k;
    EXPECT_EQ(stretched[k].hasDirect, once[k].hasDirect) << k;
    EXPECT_EQ(stretched[k].hasMix, once[k].hasMix) << k;
  }
  const std::map<QString, double> joined = joinedSums(db, 2, 0);
  EXPECT_EQ(bits(calc::sheetQuantities(db, 2, 0).value(QStringLiteral("c3"))), bits(joined.at(QStringLiteral("c3"))));
}

// Lines read ahead on another connection while the document's connection changes rows and lines
// sum, once taken, bit for bit as the lines read afresh, whenever the change lands during the
// reading; a reading ahead beside changes not committed does not start, and one of another unit
// is not taken.
TEST(SummaryQuantities, LinesReadAheadTakeTheChangesMadeMeanwhile) {
  ProjectFixture f;
  const auto& db = f.doc.gcdb;
  ostrel::store::useWriteAheadLog(db);
  storeOrderedLines(db, false);
  const char* changes[] = {
      "",
      "update tjb set gcl = 0.3 where id = 2",
      "update hlb set shl = 0.25 where stid = 104",
      "insert into hlb (id, lb, cjid, cjlb, shl, xs) values (2, 2, 'N', 2, 1, 1)",
      "delete from hlb where stid = 100",
      "update tjb set sy = 3 where id = 1",
      "insert into tjb (id, sy, bg, lb, gcl) values (9, 2, 1, '子目', 4); insert into hlb (id, lb, cjid, cjlb, shl, xs) values (9, 2, 'W', 2, 0.3, 1)",
      "begin; update tjb set gcl = 7 where id = 2; rollback",
  };
  for (const char* change : changes) {
    SCOPED_TRACE(change);
    calc::KeptUnit::summaryLines(f.doc).reset();
    ASSERT_TRUE(calc::SummaryLines::readAhead(f.doc, 2));
    db.executeScript(QString::fromUtf8(change));
    EXPECT_TRUE(same(calc::SummaryLines::ofUnit(f.doc, 2), calc::SummaryLines::ofSheet(db, 2, 0)));
  }
  {
    SCOPED_TRACE("read ahead for another unit");
    calc::KeptUnit::summaryLines(f.doc).reset();
    ASSERT_TRUE(calc::SummaryLines::readAhead(f.doc, 2));
    EXPECT_TRUE(same(calc::SummaryLines::ofUnit(f.doc, 3), calc::SummaryLines::ofSheet(db, 3, 0)));
  }
  SCOPED_TRACE("beside changes not committed");
  calc::KeptUnit::summaryLines(f.doc).reset();
  ostrel::store::Transaction tx(db);
  db.execute(QStringLiteral("update tjb set gcl = 8 where id = 4"));
  EXPECT_FALSE(calc::SummaryLines::readAhead(f.doc, 2));
  EXPECT_TRUE(same(calc::SummaryLines::ofUnit(f.doc, 2), calc::SummaryLines::ofSheet(db, 2, 0)));
}

// The summary's reading ahead takes the unit's content rows from the reading ahead of the unit's
// sums (one scan of the rows for both); its lines then sum as the lines read afresh: with the rows
// met in several stretches or out of id order (through the unit's index), with kinds the summary's
// query leaves out, with a change after the summary's reading began or before it (the rows the sums'
// reading met are then stale, and not taken), and beside sums read ahead for another unit.
TEST(SummaryQuantities, RowsTakenFromTheSumsReadAheadSumAsAfresh) {
  struct Case {
    const char* name;
    const char* stored;  // beside the ordered lines
    int sumsUnit;
    const char* before;  // after the sums' reading began, before the summary's
    const char* after;
  };
  const Case cases[] = {
      {"as stored", "", 2, "", ""},
      {"a quantity changed after", "", 2, "", "update tjb set gcl = 0.3 where id = 2"},
      {"a quantity changed before", "", 2, "update tjb set gcl = 0.3 where id = 2", ""},
      {"a row made no content before", "", 2, "update tjb set lb = '清单' where id = 1", ""},
      {"a row added before", "", 2,
       "insert into tjb (id, sy, bg, lb, gcl) values (9, 2, 1, '子目', 4); insert into hlb (id, lb, cjid, cjlb, shl, xs) values (9, 2, 'W', 2, 0.3, 1)",
       ""},
      {"sums of another unit", "", 3, "", ""},
      {"kinds the query leaves out",
       "insert into tjb (id, sy, bg, lb, gcl) values (6, 2, 1, cast('子目' as blob), 5), (7, 2, 1, '子目 ', 5), (8, 2, 1, '配合比', 5);"
       "insert into hlb (id, lb, cjid, cjlb, shl, xs) values (6, 2, 'S', 2, 3, 1), (7, 2, 'S', 2, 5, 1), (8, 2, 'S', 2, 7, 1)",
       2, "", ""},
      {"in several stretches",
       "insert into tjb (id, sy, bg, lb, gcl) values (150001, 2, 1, '子目', 3), (250001, 2, 1, '材料', 0.5);"
       "insert into hlb (id, lb, cjid, cjlb, shl, xs) values (150001, 2, 's', 2, 2, 1), (250001, 2, 'M', 4, 3, 1)",
       2, "", ""},
      {"out of id order",
       "update tjb set syid = 10 - id, lbid = 10 - id;"
       "with recursive n(k) as (select 10 union all select k + 1 from n where k < 40) "
       "insert into tjb (id, sy, bg, lb, gcl) select k, 3, 1, '子目', 1 from n",
       2, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectFixture f;
    const auto& db = f.doc.gcdb;
    ostrel::store::useWriteAheadLog(db);
    storeOrderedLines(db, false);
    db.executeScript(QString::fromUtf8(c.stored));
    calc::engine(f.doc).sums.reset();
    calc::KeptUnit::summaryLines(f.doc).reset();
    ASSERT_TRUE(calc::UnitSums::readAhead(f.doc, c.sumsUnit, {}));
    db.executeScript(QString::fromUtf8(c.before));
    ASSERT_TRUE(calc::SummaryLines::readAhead(f.doc, 2));
    db.executeScript(QString::fromUtf8(c.after));
    EXPECT_TRUE(same(calc::SummaryLines::ofUnit(f.doc, 2), calc::SummaryLines::ofSheet(db, 2, 0)));
  }
}

// The product of two stored numbers against the database's own.
TEST(SummaryQuantities, ProductsAreTheDatabases) {
  ProjectFixture f;
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const std::pair<QVariant, QVariant> cases[] = {
      {3, 4},      {-3, 5},           {kMax, 2},     {kMin, -1},   {kMax / 2, 2}, {qint64(3037000500), qint64(3037000500)},
      {2, 0.1},    {0.1, 0.7},        {1e308, 10.0}, {kInf, 0.0},  {-0.0, 3},     {QVariant(), 2},
      {2, QVariant()}, {kMin, 1}, {qint64(1) << 53 | 1, 3.0},
  };
  for (const auto& [a, b] : cases) {
    Statement st = f.doc.gcdb.prepare(QStringLiteral("SELECT ?1, ?2, ?1 * ?2"));
    st.bindAll({a, b});
    ASSERT_TRUE(st.next());
    const calc::SqlNumber got = calc::sqlTimes(calc::sqlNumberAt(st, 0), calc::sqlNumberAt(st, 1));
    const calc::SqlNumber want = calc::sqlNumberAt(st, 2);
    const std::string name = (a.toString() + QStringLiteral(" × ") + b.toString()).toStdString();
    ASSERT_EQ(int(got.type), int(want.type)) << name;
    if (want.type == Statement::Type::Integer) {
      EXPECT_EQ(got.integer, want.integer) << name;
    } else {
      EXPECT_EQ(bits(got.toDouble()), bits(want.toDouble())) << name;
    }
  }
}

}  // namespace
