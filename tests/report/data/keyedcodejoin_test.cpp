// The join of the resource totals to the price list by code, made the other way round as well, gives
// every row and value it gave, in the same order even where the query sets none; and SQLite then
// looks each code up through the price list's key rather than indexing the list for each part.

#include "calc/projectfixture.h"
#include "report/data/scratchlists.h"
#include "report/data/scratchtables.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::M;
using ostrel::test::ProjectFixture;

namespace {

QStringList rows(const store::Database& db, const QString& sql) {
  QStringList out;
  for (const store::Row& r : db.query(sql)) {
    QStringList cells;
    for (const QVariant& v : r.values()) cells << (v.isNull() ? QStringLiteral("null") : v.toString());
    out << cells.join(QLatin1Char('|'));
  }
  return out;
}

QString plan(const store::Database& db, const QString& sql) { return rows(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql).join(QLatin1Char('\n')); }

}  // namespace

TEST(KeyedCodeJoin, RewritesOnlyAComparisonThatStandsAlone) {
  const QString both = QStringLiteral("(rcjsl1.cjid = cjb.cjid AND cjb.cjid = rcjsl1.cjid)");
  const struct {
    const char* query;
    QString expected;
  } cases[] = {
      {"select * from rcjsl1 inner join cjb on rcjsl1.cjid = cjb.cjid order by cjb.cjlb",
       QStringLiteral("select * from rcjsl1 inner join cjb on ") + both + QStringLiteral(" order by cjb.cjlb")},
      {"select * from rcjsl1 inner join cjb on rcjsl1.cjid = cjb.cjid", QStringLiteral("select * from rcjsl1 inner join cjb on ") + both},
      {"select * from rcjsl1, cjb where (rcjsl1.cjid=cjb.cjid) and cjb.sc <> 0",
       QStringLiteral("select * from rcjsl1, cjb where ((rcjsl1.cjid=cjb.cjid AND cjb.cjid = rcjsl1.cjid)) and cjb.sc <> 0")},
      {"SELECT * FROM rcjsl1 LEFT JOIN cjb ON RCJSL1.CJID = CJB.CJID WHERE rcjsl1.shl > 0",
       QStringLiteral("SELECT * FROM rcjsl1 LEFT JOIN cjb ON (RCJSL1.CJID = CJB.CJID AND cjb.cjid = rcjsl1.cjid) WHERE rcjsl1.shl > 0")},
      // Bound more tightly than "=" on either side: left as it is.
      {"select * from rcjsl1 inner join cjb on rcjsl1.cjid = cjb.cjid || 'a'", {}},
      {"select * from rcjsl1 inner join cjb on rcjsl1.cjid = cjb.cjid collate nocase", {}},
      {"select * from rcjsl1 inner join cjb on 'a' || rcjsl1.cjid = cjb.cjid", {}},
      {"select rcjsl1.cjid = cjb.cjid from rcjsl1, cjb", {}},
      // The comparison the price list's key serves already.
      {"select * from rcjsl1 inner join cjb on cjb.cjid = rcjsl1.cjid", {}},
  };
  for (const auto& c : cases) {
    const QString query = QString::fromUtf8(c.query);
    EXPECT_EQ(keyedCodeJoin(query), c.expected.isNull() ? query : c.expected) << c.query;
  }
}

TEST(KeyedCodeJoin, GivesTheSameRowsInTheSameOrderThroughThePriceListsKey) {
  ProjectFixture f;
  const store::Database& db = f.doc.gcdb;
  db.execute(QStringLiteral("DELETE FROM cjb"));
  // A price list of some size, codes that differ from the totals' in letter case only, a code the
  // list lacks and one the totals hold twice.
  for (int k = 1; k <= 300; ++k) {
    f.insert(QStringLiteral("cjb"), M({{"cjid", QStringLiteral("c%1").arg(k)}, {"mc", QStringLiteral("材料%1").arg(k)}, {"cjlb", k % 3 + 1},
                                       {"dedj", k * 1.5}, {"scdj", k * 1.75}, {"xs", 1}}));
  }
  f.insert(QStringLiteral("cjb"), M({{"cjid", QStringLiteral("AB")}, {"mc", QStringLiteral("人工")}, {"cjlb", 1}, {"dedj", 2}, {"scdj", 3}, {"xs", 1}}));
  ScratchTables scratch(db);
  ASSERT_TRUE(scratch.make(QStringLiteral("rcjsl1")));
  for (const char* code : {"c17", "c3", "ab", "AB", "c250", "C9", "none", "c3", "c1"}) {
    db.execute(QStringLiteral("INSERT INTO temp.rcjsl1 (cjid, shl) VALUES (?, 0.1 * length(?) + 0.2)"), {QString::fromUtf8(code), QString::fromUtf8(code)});
  }
  const QString shipped = QStringLiteral(
      "select cjb.cjlb as 序号, cjb.cjid as 编码, cjb.mc as 名称, cjb.dw as 单位, rcjsl1.shl as 消耗量, cjb.dedj as 定额单价, cjb.scdj as 市场单价, "
      "cjb.dedj*rcjsl1.shl as 定额合价, cjb.scdj*cjb.xs*rcjsl1.shl as 市场合价 from rcjsl1 inner join cjb on rcjsl1.cjid = cjb.cjid");
  const auto planOf = [&db](const QString& sql) { return db.query(sql); };
  const struct {
    const char* name;
    QString query;
    bool keyed;  // read through the price list's key
  } queries[] = {
      {"the shipped form", shipped + QStringLiteral(" order by cjb.cjlb, cjb.cjid"), true},
      {"no order: the totals' order", shipped, true},
      {"an outer join keeps the codes the list lacks",
       QStringLiteral("select rcjsl1.rowid, rcjsl1.cjid, cjb.cjid, cjb.mc from rcjsl1 left join cjb on rcjsl1.cjid = cjb.cjid"), true},
      // SQLite would turn the loops round (the list outside): left as it is.
      {"the comparison among conditions on both tables", QStringLiteral("select rcjsl1.cjid, cjb.scdj from rcjsl1, cjb where rcjsl1.cjid = cjb.cjid and cjb.cjlb <> 2"),
       false},
  };
  for (const auto& q : queries) {
    SCOPED_TRACE(q.name);
    const QStringList before = rows(db, q.query);
    EXPECT_GE(before.size(), 3);
    EXPECT_TRUE(plan(db, q.query).contains(QStringLiteral("AUTOMATIC"))) << plan(db, q.query).toStdString();
    const QString read = withKeyedCodeJoin(q.query, planOf);
    EXPECT_EQ(rows(db, read), before);
    if (!q.keyed) {
      EXPECT_EQ(read, q.query);
      // Not without its plan: the rewritten text reads the rows in another order.
      EXPECT_NE(rows(db, keyedCodeJoin(q.query)), before);
      continue;
    }
    EXPECT_EQ(read, keyedCodeJoin(q.query));
    EXPECT_FALSE(plan(db, read).contains(QStringLiteral("AUTOMATIC"))) << plan(db, read).toStdString();
    // The totals stay the outer loop.
    EXPECT_TRUE(plan(db, read).startsWith(QStringLiteral("0|0|0|SCAN TABLE rcjsl1"))) << plan(db, read).toStdString();
  }
}
