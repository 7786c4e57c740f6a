// Price adjustment over a row's descendants: coefficients at any depth, pseudo lines and other
// units left alone, restores that give back exactly what was there.

#include "calc/prices/priceadjust.h"

#include "calc/engine.h"

#include "calc/projectfixture.h"

#include <gtest/gtest.h>

namespace {

using ostrel::test::M;
using ostrel::test::ProjectFixture;

// A chain of seven rows below a chapter (deeper than five levels), each a sub-item with a labour
// line (coefficient 0.97), a machinery line and a material line; the deepest also carries a pseudo
// line of the project-fee adjustment. The chapter has a line of its own, and unit 3 has a
// sub-item too.
struct Chain {
  ProjectFixture p;
  qint64 top, chapter, other;
  std::vector<qint64> rows;
  Chain() {
    top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"sybh", 0}, {"gcl", 1.0}}));
    chapter = p.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}, {"hj", 900.0}}));
    p.resource(chapter, 1, 10, 10, 1);
    qint64 parent = chapter;
    for (int i = 0; i < 7; ++i) {
      parent = p.row(M({{"lb", QStringLiteral("子目")}, {"lbid", 3 + i}, {"sybh", parent}, {"gcl", 1.0}}));
      rows.push_back(parent);
      p.resource(parent, 1, 50, 50, 1, 0.97);
      p.resource(parent, 3, 200, 200, 1);
      p.resource(parent, 2, 300, 320, 1);
    }
    p.insert(QStringLiteral("hlb"), {{QStringLiteral("id"), rows.back()}, {QStringLiteral("lb"), 2}, {QStringLiteral("cjid"), QStringLiteral("gcftzrg0 ")},
                                     {QStringLiteral("cjlb"), 1}, {QStringLiteral("dedj"), 1}, {QStringLiteral("scdj"), 1},
                                     {QStringLiteral("shl"), 5}, {QStringLiteral("xs"), 1}});
    other = p.row(M({{"sy", 3}, {"lb", QStringLiteral("子目")}, {"lbid", 2}, {"sybh", 0}, {"gcl", 1.0}}));
    p.resource(other, 1, 50, 50, 1, 0.97);
  }
  // Every line's coefficient by its key.
  std::vector<std::pair<qint64, double>> coefficients() const {
    std::vector<std::pair<qint64, double>> out;
    for (const auto& r : p.doc.gcdb.query(QStringLiteral("SELECT stid, xs FROM hlb ORDER BY stid"))) out.emplace_back(r[0].toLongLong(), r[1].toDouble());
    return out;
  }
  double xs(qint64 id, int cjlb) const {
    return p.doc.gcdb.scalar(QStringLiteral("SELECT xs FROM hlb WHERE id=? AND cjlb=? AND cjid IS NULL"), {id, cjlb}).toDouble();
  }
};

TEST(PriceAdjust, DescendantsAtAnyDepthOfTheUnit) {
  Chain t;
  const auto below = ostrel::calc::descendants(t.p.doc.gcdb, 2, t.chapter);
  EXPECT_EQ(below, t.rows);
  EXPECT_TRUE(ostrel::calc::descendants(t.p.doc.gcdb, 2, t.rows.back()).empty());
  t.p.set(t.chapter, QStringLiteral("sybh"), t.rows.back());  // a cycle of parents ends the walk
  EXPECT_EQ(ostrel::calc::descendants(t.p.doc.gcdb, 2, t.chapter).size(), 8u);
}

TEST(PriceAdjust, CoefficientsOfTheCategoriesBelowTheRow) {
  Chain t;
  ostrel::calc::PriceAdjustment a;
  a.labour = 10;
  a.machinery = -5;
  EXPECT_EQ(ostrel::calc::adjustPrices(t.p.doc, t.chapter, a), 14);
  for (const qint64 id : t.rows) {
    EXPECT_DOUBLE_EQ(t.xs(id, 1), 0.97 * 1.1);  // not rounded
    EXPECT_DOUBLE_EQ(t.xs(id, 3), 0.95);
    EXPECT_DOUBLE_EQ(t.xs(id, 2), 1);     // material not asked for
  }
  EXPECT_DOUBLE_EQ(t.xs(t.chapter, 1), 1);  // the row's own line
  EXPECT_DOUBLE_EQ(t.p.doc.gcdb.scalar(QStringLiteral("SELECT xs FROM hlb WHERE cjid LIKE 'gcftz%'")).toDouble(), 1);
  EXPECT_DOUBLE_EQ(t.xs(t.other, 1), 0.97);
  EXPECT_DOUBLE_EQ(t.p.number(t.chapter, QStringLiteral("gcl1")), 900);  // the total before
  // One market price per code: prices are not touched.
  EXPECT_EQ(t.p.doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE cjlb=1 AND cjid IS NULL AND scdj<>50 AND id<>?"), {t.chapter}).toInt(), 0);
}

// A chapter with one sub-item (labour 100, material 1000, machinery 400): an adjustment changes
// the amounts of exactly the categories typed, by exactly the percentage, to the cent.
TEST(PriceAdjust, AmountsChangeByExactlyThePercentageTyped) {
  const struct {
    double labour, material, machinery, total;
  } cases[] = {
      {0.4, 0, 0, 1500.40},    // a small percentage is not lost
      {1.5, 1.5, 1.5, 1522.50},  // and is not made 2 %
      {10, 0, 0, 1510.00},     // labour alone
  };
  for (const auto& c : cases) {
    ProjectFixture p;
    p.feeLine(p.doc.dqsy, 1, QStringLiteral("(scrgf+scclf+scjxf)*gcl"), QStringLiteral("hj"));
    const qint64 top = p.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"sybh", 0}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
    const qint64 chapter = p.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}}));
    const qint64 sub = p.row(M({{"lb", QStringLiteral("子目")}, {"lbid", 3}, {"sybh", chapter}, {"gcl", 1.0}}));
    p.resource(sub, 1, 100, 100, 1);
    p.resource(sub, 2, 1000, 1000, 1);
    p.resource(sub, 3, 400, 400, 1);
    ostrel::calc::recalculateUnit(p.doc, 1);
    ASSERT_DOUBLE_EQ(p.number(chapter, QStringLiteral("hj")), 1500);
    ostrel::calc::PriceAdjustment a;
    if (c.labour != 0) a.labour = c.labour;
    if (c.material != 0) a.material = c.material;
    if (c.machinery != 0) a.machinery = c.machinery;
    ostrel::calc::adjustPrices(p.doc, chapter, a);
    ostrel::calc::recalculateUnit(p.doc, 1);
    EXPECT_NEAR(p.number(chapter, QStringLiteral("hj")), c.total, 0.001) << c.labour;
    EXPECT_NEAR(p.number(sub, QStringLiteral("scclf")), 1000 * (100 + c.material) / 100, 0.001) << c.labour;
  }
}

TEST(PriceAdjust, RestoreGivesBackExactlyTheCoefficientsBeforeTheFirstAdjustment) {
  Chain t;
  const auto before = t.coefficients();
  EXPECT_FALSE(ostrel::calc::restorePrices(t.p.doc, t.chapter));  // nothing adjusted yet
  ostrel::calc::PriceAdjustment a;
  a.labour = 3.3;
  a.material = 7;
  ostrel::calc::adjustPrices(t.p.doc, t.chapter, a);
  t.p.set(t.chapter, QStringLiteral("hj"), 950.0);
  ostrel::calc::PriceAdjustment b;
  b.labour = -12.5;
  ostrel::calc::adjustPrices(t.p.doc, t.rows[2], b);  // a second one inside the first
  ostrel::calc::adjustPrices(t.p.doc, t.chapter, b);
  EXPECT_DOUBLE_EQ(t.p.number(t.chapter, QStringLiteral("gcl1")), 900);  // kept through later adjustments
  EXPECT_NE(t.coefficients(), before);
  EXPECT_TRUE(ostrel::calc::restorePrices(t.p.doc, t.chapter));
  EXPECT_EQ(t.coefficients(), before);
  EXPECT_DOUBLE_EQ(t.p.number(t.chapter, QStringLiteral("gcl1")), 1);
  EXPECT_DOUBLE_EQ(t.p.number(t.rows[2], QStringLiteral("gcl1")), 1);
}

// 还原为系数1 and 还原为定额单价 reach every line of the project file, whichever row they are pressed
// on: lines above the row and lines of other units too. The adjustment's pseudo line keeps its figure.
TEST(PriceAdjust, ResetsReachEveryLineOfTheProject) {
  Chain t;
  for (const auto& [id, unit] : {std::pair{t.rows[0], 2}, std::pair{t.other, 3}}) {
    t.p.insert(QStringLiteral("hlb"), {{QStringLiteral("id"), id}, {QStringLiteral("lb"), unit}, {QStringLiteral("cjid"), QStringLiteral("2001")},
                                       {QStringLiteral("cjlb"), 2}, {QStringLiteral("dedj"), 300}, {QStringLiteral("scdj"), 320},
                                       {QStringLiteral("shl"), 1}, {QStringLiteral("xs"), 1}});
  }
  t.p.doc.gcdb.execute(QStringLiteral("UPDATE hlb SET xs=2 WHERE cjid LIKE 'gcftz%'"));
  ostrel::calc::PriceAdjustment a;
  a.labour = 10;
  ostrel::calc::adjustPrices(t.p.doc, t.rows[3], a);
  ostrel::calc::resetToQuotaPrices(t.p.doc);
  ostrel::calc::resetCoefficients(t.p.doc);
  for (const qint64 id : t.rows) EXPECT_DOUBLE_EQ(t.xs(id, 1), 1) << id;
  EXPECT_DOUBLE_EQ(t.xs(t.other, 1), 1);
  EXPECT_DOUBLE_EQ(t.p.doc.gcdb.scalar(QStringLiteral("SELECT xs FROM hlb WHERE cjid LIKE 'gcftz%'")).toDouble(), 2);
  EXPECT_EQ(t.p.doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE cjid='2001' AND scdj=300")).toInt(), 2);
  EXPECT_DOUBLE_EQ(t.p.number(t.rows[3], QStringLiteral("gcl1")), 1);
  EXPECT_FALSE(ostrel::calc::restorePrices(t.p.doc, t.rows[3]));  // the records went with the reset
}

}  // namespace
