// The resource totals of a part's sub-items, made from their lines read once, are the rows SQLite's
// own grouping gives (the same codes in the same order, each sum of the same type and bit for bit
// the same value), and the lines given back for each sub-item's direct costs are those its own
// reading gives; so are the totals by bill item of the comprehensive analysis.

#include "calc/projectfixture.h"
#include "report/data/scratchlists.h"
#include "report/data/scratchtables.h"
#include "store/numbers/values.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::M;
using ostrel::test::ProjectFixture;

namespace {

struct Line {
  const char* code;
  int cjlb;
  QVariant shl;
  QVariant xs;
};

struct SubItem {
  QVariant gcl;
  std::vector<Line> lines;
};

struct Case {
  const char* name;
  std::vector<SubItem> subItems;
};

// A value as text that tells its type and every bit of a real.
QString exact(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("null");
  if (v.typeId() == QMetaType::Double) return QStringLiteral("real ") + QString::number(v.toDouble(), 'g', 17);
  if (v.typeId() == QMetaType::LongLong) return QStringLiteral("integer ") + v.toString();
  return QStringLiteral("text ") + v.toString();
}

QStringList totals(const store::Database& db) {
  QStringList rows;
  for (const store::Row& r : db.query(QStringLiteral("SELECT rowid, cjid, shl, id1 FROM temp.rcjsl1 ORDER BY rowid"))) {
    rows << QStringLiteral("%1 %2 %3 %4").arg(r[0].toString(), exact(r[1]), exact(r[2]), r[3].toString());
  }
  return rows;
}

// A line as the direct costs take it: its code, its category as a whole number and every bit of
// its consumption as a number.
QString costLine(const QString& code, int category, double consumption) {
  return QStringLiteral("%1 %2 %3").arg(code).arg(category).arg(consumption, 0, 'g', 17);
}

QStringList linesOf(const ReadLines& lines, qint64 id) {
  QStringList out;
  for (const ReadLine& l : lines.value(id)) out << costLine(l.code, l.category, l.consumption);
  return out;
}

QStringList linesRead(const store::Database& db, qint64 id) {
  QStringList out;
  for (const store::Row& r : db.query(QStringLiteral("SELECT cjid, cjlb, shl * xs FROM hlb WHERE id = ? AND cjlb <> 4 ORDER BY stid"), {id})) {
    out << costLine(r[0].toString(), r[1].toInt(), val(r[2]));
  }
  return out;
}

const QVariant kOne(1.0);

}  // namespace

TEST(PartResourceTotals, AreTheRowsOfSqlitesGroupingAndTheLinesOfEachSubItem) {
  const std::vector<Case> cases = {
      {"fractions summed in the order read, a quantity of many digits converted as text",
       {{0.1 + 0.2, {{"c1", 1, 0.1, 1.05}, {"c2", 2, 3.3333333, kOne}, {"c1", 1, 0.7, kOne}}},
        {1.7, {{"c2", 2, 0.2, 1.1}, {"c3", 3, 0.35, kOne}, {"c1", 1, 1.0 / 3, kOne}}},
        {2.35, {{"c3", 3, 0.05, kOne}, {"c1", 1, 0.3, 0.9}}}}},
      {"codes told apart by letter case only",
       {{1.5, {{"AB1", 2, 0.25, kOne}, {"cd", 2, 1.5, kOne}}}, {2.5, {{"ab1", 2, 0.5, kOne}, {"CD", 2, 0.75, kOne}}}}},
      {"whole numbers summed as integers",
       {{QVariant(qlonglong(3)), {{"c1", 1, QVariant(qlonglong(2)), QVariant(qlonglong(1))}, {"c2", 2, 0.5, kOne}}},
        {QVariant(qlonglong(4)), {{"c1", 1, QVariant(qlonglong(5)), QVariant(qlonglong(2))}}}}},
      {"no quantity: a sum of nothing",
       {{2.0, {{"c1", 1, QVariant(), kOne}, {"c2", 2, 1.25, QVariant()}, {"c3", 3, 0.5, kOne}}}, {QVariant(), {{"c3", 3, 0.5, kOne}}}}},
      {"a product past the range of a number, then times nothing: no number, null as SQLite makes it",
       {{0.0, {{"c1", 1, 1e308, 10.0}, {"c2", 2, 0.5, kOne}}}, {2.0, {{"c1", 1, 1.5, kOne}}}}},
      {"codes in case-blind order, mixes and the fee line among them",
       {{1.25, {{"b2", 2, 0.5, kOne}, {"A1", 1, 1.5, kOne}, {"材料3", 2, 2.0, kOne}, {"Z9", 3, 0.1, kOne}}},
        {0.75, {{"a0", 1, 0.2, kOne}, {"mix1", 4, 1.0, kOne}, {"glf", 8, 1.0, kOne}, {"b2", 2, 0.3, 1.2}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectFixture f;
    const store::Database& db = f.doc.gcdb;
    const qint64 item = f.row(M({{"lb", QStringLiteral("清单")}, {"gcl", 10}}));
    std::vector<qint64> ids;
    for (const SubItem& s : c.subItems) {
      ids.push_back(f.row(M({{"lb", QStringLiteral("子目")}, {"sybh", item}, {"gcl", s.gcl}})));
      for (const Line& l : s.lines) {
        f.insert(QStringLiteral("hlb"), M({{"id", ids.back()}, {"lb", 2}, {"cjid", QString::fromUtf8(l.code)}, {"cjlb", l.cjlb}, {"shl", l.shl}, {"xs", l.xs}}));
      }
    }
    {
      ScratchTables scratch(db);
      ASSERT_TRUE(scratch.make(QStringLiteral("rcjsl")));
      ASSERT_TRUE(scratch.make(QStringLiteral("rcjsl1")));
      db.execute(QStringLiteral("INSERT INTO temp.rcjsl (shl, cjid) SELECT id, gcl FROM main.tjb WHERE sybh = ?"), {item});
      db.execute(QStringLiteral("INSERT INTO temp.rcjsl1 (cjid, shl) SELECT hlb.cjid, sum(rcjsl.cjid * hlb.shl * hlb.xs) "
                                "FROM temp.rcjsl CROSS JOIN main.hlb ON hlb.id = rcjsl.shl GROUP BY hlb.cjid"));
      const QStringList grouped = totals(db);
      ASSERT_FALSE(grouped.isEmpty());
      ASSERT_TRUE(scratch.make(QStringLiteral("rcjsl1")));
      const ReadLines lines = partResourceTotals(db);
      EXPECT_EQ(totals(db), grouped);
      for (const qint64 id : ids) EXPECT_EQ(linesOf(lines, id), linesRead(db, id)) << id;
    }

    // The same lines totalled by bill item for the comprehensive analysis.
    ScratchTables bills(db);
    billResourceTotals(bills, db, f.doc.dqsy);
    const QStringList byBill = totals(db);
    ASSERT_FALSE(byBill.isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM temp.tjb WHERE id1 = 1")).toInt(), int(ids.size()) + 1);
    db.execute(QStringLiteral("DELETE FROM temp.rcjsl1"));
    db.execute(QStringLiteral("INSERT INTO temp.rcjsl1 (id1, cjid, shl) SELECT t.id1, h.cjid, sum(h.shl * h.xs * t.gcl) "
                              "FROM temp.tjb t CROSS JOIN main.hlb h ON h.id = t.id WHERE t.id1 > 0 GROUP BY t.id1, h.cjid"));
    EXPECT_EQ(totals(db), byBill);
  }
}

// The bill-item ordinal each row gets is the one the recursive walk from the bill items gives: rows
// under rows under a bill item, a bill item under another starting its own, a row of no kind or a
// parent that is no whole number ending the walk, bill items of another unit or sheet or without a
// place not numbered, a parent reached through a bill item of another unit not taken in; bill items
// of one place in the order of their ids, and a place that is no whole number after the numbers.
TEST(BillResourceTotals, NumberEveryRowAsTheRecursiveWalkDoes) {
  for (const bool textPlace : {false, true}) {
    SCOPED_TRACE(textPlace ? "a place that is no whole number" : "places that are whole numbers");
    ProjectFixture f;
    const store::Database& db = f.doc.gcdb;
    const QString bill = QStringLiteral("清单");
    const QString item = QStringLiteral("子目");
    const qint64 chapter = f.row(M({{"lb", QStringLiteral("分部")}}));
    const qint64 first = f.row(M({{"lb", bill}, {"sybh", chapter}, {"gcl", 10}}));
    const qint64 section = f.row(M({{"lb", QStringLiteral("分项")}, {"sybh", first}}));
    f.row(M({{"lb", item}, {"sybh", section}, {"gcl", 2}}));
    f.row(M({{"lb", item}, {"sybh", first}, {"gcl", 3}}));
    const qint64 inner = f.row(M({{"lb", bill}, {"sybh", first}, {"gcl", 4}}));
    f.row(M({{"lb", item}, {"sybh", inner}, {"gcl", 5}}));
    const qint64 kindless = f.row(M({{"lb", QVariant()}, {"sybh", first}}));
    f.row(M({{"lb", item}, {"sybh", kindless}}));
    f.row(M({{"lb", item}, {"sybh", QString::number(first) + QStringLiteral("x")}}));
    const qint64 elsewhere = f.row(M({{"lb", bill}, {"sy", f.doc.dqsy + 1}}));
    f.row(M({{"lb", item}, {"sybh", elsewhere}}));
    const qint64 otherSheet = f.row(M({{"lb", bill}, {"bg", 10}}));
    f.row(M({{"lb", item}, {"sybh", otherSheet}}));
    const qint64 placeless = f.row(M({{"lb", bill}, {"syid", QVariant()}}));
    f.row(M({{"lb", item}, {"sybh", placeless}}));
    const qint64 last = f.row(M({{"lb", bill}, {"sybh", chapter}, {"syid", 0}}));
    const qint64 deep = f.row(M({{"lb", QStringLiteral("分项")}, {"sybh", last}}));
    const qint64 deeper = f.row(M({{"lb", QStringLiteral("分项")}, {"sybh", deep}}));
    f.row(M({{"lb", item}, {"sybh", deeper}}));
    const qint64 twin = f.row(M({{"lb", bill}, {"sybh", chapter}, {"syid", db.scalar(QStringLiteral("SELECT syid FROM tjb WHERE id = ?"), {first})}}));
    f.row(M({{"lb", item}, {"sybh", twin}}));
    if (textPlace) {
      const qint64 lettered = f.row(M({{"lb", bill}, {"sybh", chapter}, {"syid", QStringLiteral("x")}}));
      f.row(M({{"lb", item}, {"sybh", lettered}}));
    }
    for (const qint64 id : {first, inner, last}) f.insert(QStringLiteral("hlb"), M({{"id", id}, {"lb", 2}, {"cjid", QStringLiteral("c1")}, {"cjlb", 1}, {"shl", 1.0}, {"xs", 1.0}}));

    // What the walk gives, written by SQLite.
    db.execute(QStringLiteral("CREATE TEMP TABLE walked (id INTEGER PRIMARY KEY, n INTEGER)"));
    int n = 0;
    for (const store::Row& b : db.query(QStringLiteral("SELECT id FROM main.tjb WHERE sy = ? AND bg = 1 AND lb = '清单' AND syid IS NOT NULL "
                                                       "ORDER BY syid, id"),
                                        {f.doc.dqsy})) {
      db.execute(QStringLiteral("INSERT INTO temp.walked (id, n) VALUES (?, ?)"), {b[0], ++n});
    }
    ASSERT_EQ(n, textPlace ? 5 : 4);
    db.execute(QStringLiteral("WITH RECURSIVE under(id, n) AS (SELECT id, n FROM temp.walked UNION ALL "
                              "SELECT c.id, u.n FROM under u INNER JOIN main.tjb c ON c.sybh = u.id WHERE c.lb <> '清单') "
                              "INSERT OR REPLACE INTO temp.walked (id, n) SELECT id, n FROM under"));
    const auto numbers = [&db](const QString& sql) {
      QStringList out;
      for (const store::Row& r : db.query(sql)) out << r[0].toString() + QLatin1Char(' ') + r[1].toString();
      return out;
    };
    const QStringList expected = numbers(QStringLiteral("SELECT t.id, coalesce(w.n, 0) FROM main.tjb t LEFT JOIN temp.walked w ON w.id = t.id ORDER BY t.id"));
    ASSERT_EQ(expected.size(), textPlace ? 24 : 22);

    ScratchTables scratch(db);
    billResourceTotals(scratch, db, f.doc.dqsy);
    EXPECT_EQ(numbers(QStringLiteral("SELECT id, id1 FROM temp.tjb ORDER BY id")), expected);
  }
}

// The copy of the estimate rows made for a query holds every value that query can read, and those
// the rows' feed reads of it afterwards, as a copy of every column does; the columns no reader
// names are left out.
TEST(BillResourceTotals, CopyForAQueryReadsAsTheWholeCopy) {
  ProjectFixture f;
  const store::Database& db = f.doc.gcdb;
  const qint64 chapter = f.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"wbs", QStringLiteral("0101")}}));
  const qint64 bill = f.row(M({{"lb", QStringLiteral("清单")}, {"sybh", chapter}, {"deh", QStringLiteral("101-1A")}, {"mc", QStringLiteral("清理")},
                               {"dw", QStringLiteral("m2")}, {"gcl", 10.0}, {"xmtz", QStringLiteral("特征")}, {"nr", QStringLiteral("内容")},
                               {"dj", 12.5}, {"hj", 125.0}}));
  for (const double gcl : {2.0, 3.0}) {
    const qint64 item = f.row(M({{"lb", QStringLiteral("子目")}, {"sybh", bill}, {"deh", QStringLiteral("1-1-1")}, {"mc", QStringLiteral("挖土")},
                                 {"gcl", gcl}, {"dj", 4.0}, {"scrgf", 1.5}, {"dw", QStringLiteral("m3")}}));
    f.insert(QStringLiteral("hlb"), M({{"id", item}, {"lb", 2}, {"cjid", QStringLiteral("c1")}, {"cjlb", 1}, {"shl", 1.5}, {"xs", 1.0}}));
  }
  f.insert(QStringLiteral("cjb"), M({{"cjid", QStringLiteral("c1")}, {"cjlb", 1}, {"mc", QStringLiteral("人工")}}));
  const QString classified = QStringLiteral(
      "select q.deh as 序号, c.cjlb as 类别, r.cjid as 编码, case when q.gcl<>0 then r.shl/q.gcl else 0 end as 消耗量 from rcjsl1 r "
      "inner join tjb q on q.id1 = r.id1 and q.lb='清单' inner join cjb c on c.cjid = r.cjid where q.sy=2 And q.bg=1 order by q.syid, r.cjid");
  // The statements the rows' feed runs on the copy whatever the query.
  const QStringList feed = {
      QStringLiteral("SELECT id, mc, xmtz, nr FROM tjb WHERE deh = '101-1a' AND sy = 2 AND bg = 1 ORDER BY syid"),
      QStringLiteral("SELECT deh, mc FROM tjb WHERE sybh = %1 AND lb IN ('子目', '估价') ORDER BY syid").arg(bill),
      QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2 AND bg = 1 AND lbid = 2 AND length(WBS) = 4 AND WBS GLOB '[0-9][0-9][0-9][0-9]'"),
  };
  struct QueryCase {
    const char* name;
    QString query;
  };
  const std::vector<QueryCase> cases = {
      {"the classified analysis", classified},
      {"columns named in upper case, amounts of the rows", QStringLiteral("select DW, DJ*GCL, hj, scrgf from tjb where id1 > 0 order by syid")},
      {"every column of an alias", QStringLiteral("select q.* , r.shl from rcjsl1 r inner join tjb q on q.id1 = r.id1 order by q.syid")},
      {"every column", QStringLiteral("select distinct * from tjb where id1 = 1 order by syid")},
      {"every column after a comment", QStringLiteral("select /* every column */ * from tjb where id1 = 1 order by syid")},
      {"a natural join on a column it does not name", QStringLiteral("select t.id, n from tjb t natural join temp.units order by t.id")},
  };
  db.execute(QStringLiteral("CREATE TEMP TABLE units (dw TEXT, n INTEGER)"));
  db.execute(QStringLiteral("INSERT INTO temp.units VALUES ('m2', 1), ('m3', 2)"));
  const auto read = [&db](const QString& sql) {
    QStringList out;
    for (const store::Row& r : db.query(sql)) {
      QStringList cells;
      for (const QVariant& v : r.values()) cells << exact(v);
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    QList<QStringList> whole;
    {
      ScratchTables scratch(db);
      billResourceTotals(scratch, db, f.doc.dqsy);
      whole << read(c.query);
      for (const QString& sql : feed) whole << read(sql);
    }
    ASSERT_FALSE(whole.first().isEmpty());
    ScratchTables scratch(db);
    billResourceTotals(scratch, db, f.doc.dqsy, c.query);
    QList<QStringList> narrowed{read(c.query)};
    for (const QString& sql : feed) narrowed << read(sql);
    EXPECT_EQ(narrowed, whole);
  }
  // The columns none of them names are left out.
  ScratchTables scratch(db);
  billResourceTotals(scratch, db, f.doc.dqsy, classified);
  const QStringList copied = db.columns(QStringLiteral("tjb"), QStringLiteral("temp"));
  EXPECT_EQ(copied, copiedColumns(db.columns(QStringLiteral("tjb")), classified));
  EXPECT_TRUE(copied.contains(QStringLiteral("deh")));
  EXPECT_FALSE(copied.contains(QStringLiteral("dj")) || copied.contains(QStringLiteral("dw")));
}
