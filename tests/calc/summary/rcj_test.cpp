#include "calc/enginestate.h"
#include "calc/summary/rcj.h"

#include "calc/prices/marketprice.h"
#include "calc/summary/rcjusers.h"
#include "calc/projectfixture.h"
#include "calc/staleness.h"
#include "document/projectoption.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

namespace {

using ostrel::test::M;
using ostrel::test::ProjectFixture;
namespace calc = ostrel::calc;

// Unit 2 of a project with nested composites, a mix, a machine with a labour component, an
// owner-supplied material and a category-0 line; unit 3 uses cement too.
//
// Row 1 (子目, quantity 10): labour 1 × 2, cement 832 × 0.5, machine 1051 × 0.3, mix M1 × 1.2,
//   owner-supplied steel 111 × 0.1, category-0 line 996 × 99.
// Row 2 (估价, quantity 4): labour 1 × 1.
// Row 3 (unit 3, quantity 2): cement 832 × 100.
// Machine 1051 per shift: labour 1 × 2, fuel 862 × 10, power unit 1999 × 0.5; 1999: fuel 862 × 4.
// Mix M1 per unit: cement 832 × 0.3, sand 899 × 0.5 (its components are lines of their own).
//
// Worked by hand, unit 2:
//   1051 = 10 × 0.3 = 3 shifts; 1999 = 3 × 0.5 = 1.5 (a component, not broken down further)
//   labour 1 = 10 × 2 + 4 × 1 + 3 × 2 = 30
//   fuel 862 = 3 × 10 = 30
//   cement 832 = 10 × 0.5 = 5 (unit 3's 200 not counted, the mix not broken down)
//   M1 = 12; steel 111 = 1; 996 not listed
// Composite prices: 1999 = 4 × 7 = 28; 1051 = 2 × 100 + 10 × 7 + 0.5 × 28 = 284; M1 = 0.3 × 300 + 0.5 × 60 = 120.
class Summary : public testing::Test {
 protected:
  void SetUp() override {
    f.doc.gcdb.executeScript(QStringLiteral("delete from cjb; delete from cjphb; delete from rcj; delete from hlb; delete from tjb;"));
    const qint64 a = f.row(M({{"lb", "子目"}, {"gcl", 10}, {"deh", "1-1-1"}}));
    line(a, "1", 1, 2, "人工", "工日");
    line(a, "832", 2, 0.5, "水泥", "t");
    line(a, "1051", 3, 0.3, "装载机", "台班");
    line(a, "M1", 4, 1.2, "M7.5砂浆", "m3");
    line(a, "111", 2, 0.1, "钢筋", "t", QStringLiteral("甲供材"));
    line(a, "996", 0, 99, "其他材料费", "元");
    const qint64 b = f.row(M({{"lb", "估价"}, {"gcl", 4}}));
    line(b, "1", 1, 1, "人工", "工日");
    const qint64 c = f.row(M({{"lb", "子目"}, {"gcl", 2}, {"sy", 3}}));
    line(c, "832", 2, 100, "水泥", "t", {}, 3);
    material = f.row(M({{"lb", "材料"}, {"bg", 10}, {"deh", "832"}, {"gcl", 0}}));
    for (const auto& [phid, cjid, sl] : std::vector<std::tuple<const char*, const char*, double>>{
             {"1051", "1", 2}, {"1051", "862", 10}, {"1051", "1999", 0.5}, {"1999", "862", 4}, {"M1", "832", 0.3}, {"M1", "899", 0.5}}) {
      f.insert(QStringLiteral("cjphb"), M({{"phid", phid}, {"cjid", cjid}, {"sl", sl}}));
    }
    price("1", "人工", 1, 100);
    price("832", "水泥", 2, 300);
    price("862", "柴油", 2, 7);
    price("899", "中(粗)砂", 2, 60);
    price("1051", "装载机", 3, 0);
    price("1999", "发电机组", 3, 0);
    price("M1", "M7.5砂浆", 4, 50);
    f.insert(QStringLiteral("cjb"), M({{"cjid", "111"}, {"mc", "钢筋"}, {"cjlb", 2}, {"dedj", 4000}, {"scdj", 4000}, {"zcf", "甲供材"}, {"zc", -1}}));
    // Lines carry the prices of the price list, as lines taken from the library do.
    f.doc.gcdb.execute(QStringLiteral("update hlb set dedj=(select dedj from cjb where cjb.cjid=hlb.cjid), "
                                      "scdj=(select scdj from cjb where cjb.cjid=hlb.cjid) where cjid in (select cjid from cjb)"));
  }
  void line(qint64 id, const char* code, int cjlb, double shl, const char* mc, const char* dw, const QString& note = {}, int unit = 2) {
    QVariantMap v = M({{"id", id}, {"lb", unit}, {"cjid", code}, {"cjlb", cjlb}, {"shl", shl}, {"mc", mc}, {"dw", dw}});
    if (!note.isEmpty()) v[QStringLiteral("note")] = note;
    f.insert(QStringLiteral("hlb"), v);
  }
  void price(const char* code, const char* mc, int cjlb, double scdj) {
    f.insert(QStringLiteral("cjb"), M({{"cjid", code}, {"mc", mc}, {"cjlb", cjlb}, {"dedj", scdj}, {"scdj", scdj}}));
  }
  std::map<QString, double> quantities(int unit) {
    std::map<QString, double> q;
    for (const auto& r : f.doc.gcdb.query(QStringLiteral("select cjid, shl from rcj where lb=?"), {unit})) q[r[0].toString()] = r[1].toDouble();
    return q;
  }
  double scalar(const QString& sql, const QVariantList& args = {}) { return f.doc.gcdb.scalar(sql, args).toDouble(); }

  ProjectFixture f;
  qint64 material = 0;
};

TEST_F(Summary, SumsDirectLinesCompositesOneLevelDeepAndMixesAtTheirOwnQuantity) {
  calc::rcj(f.doc, 2, 0);
  const std::map<QString, double> expected = {{"1", 30}, {"832", 5}, {"1051", 3}, {"1999", 1.5}, {"862", 30}, {"M1", 12}, {"111", 1}};
  const auto got = quantities(2);
  ASSERT_EQ(got.size(), expected.size());
  for (const auto& [code, q] : expected) EXPECT_NEAR(got.at(code), q, 1e-9) << code.toStdString();
}

// A mix inside a machine is listed with its quantity and not broken into its materials, as a mix
// used directly is not; the lines of a 配合比 row (a mix's make-up shown in the sheet) do not count.
TEST_F(Summary, MixesAreNeverBrokenDownAndMixRowsDoNotCount) {
  struct Case {
    const char* name;
    const char* rowKind;
    const char* code;
    int cjlb;
    std::map<QString, double> expected;
  };
  const Case cases[] = {
      {"machine holding a mix", "子目", "8001", 3, {{"8001", 10}, {"4002", 5}}},
      {"mix used directly", "子目", "4002", 4, {{"4002", 10}}},
      {"配合比 row", "配合比", "4001", 4, {}},
  };
  for (const Case& c : cases) {
    f.doc.gcdb.executeScript(QStringLiteral("delete from cjphb; delete from rcj; delete from hlb; delete from tjb;"));
    for (const auto& [phid, cjid, sl] : std::vector<std::tuple<const char*, const char*, double>>{
             {"8001", "4002", 0.5}, {"4002", "2001", 0.35}, {"4001", "2001", 0.3}}) {
      f.insert(QStringLiteral("cjphb"), M({{"phid", phid}, {"cjid", cjid}, {"sl", sl}}));
    }
    const qint64 row = f.row(M({{"lb", c.rowKind}, {"gcl", 10}}));
    line(row, c.code, c.cjlb, c.rowKind == std::string("配合比") ? 0.1 : 1, "组合", "m3");
    calc::rcj(f.doc, 2, 0);
    EXPECT_EQ(quantities(2), c.expected) << c.name;
  }
}

TEST_F(Summary, NamesComeFromTheLinesThenThePriceListAndAttributesFromThePriceList) {
  calc::rcj(f.doc, 2, 0);
  const auto fuel = f.doc.gcdb.queryOne(QStringLiteral("select mc, cjlb, scdj from rcj where lb=2 and cjid='862'"));
  ASSERT_TRUE(fuel);
  EXPECT_EQ((*fuel)[0].toString(), QStringLiteral("柴油"));
  EXPECT_EQ((*fuel)[1].toInt(), 2);
  EXPECT_EQ((*fuel)[2].toDouble(), 7);
  const auto steel = f.doc.gcdb.queryOne(QStringLiteral("select zcf, zc from rcj where lb=2 and cjid='111'"));
  EXPECT_EQ((*steel)[0].toString(), QStringLiteral("甲供材"));
  EXPECT_NE((*steel)[1].toInt(), 0);
}

TEST_F(Summary, PricesCompositesFromTheirComponentsAtEveryDepth) {
  calc::rcj(f.doc, 2, 0);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='1999'")), 28);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='1051'")), 284);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from rcj where lb=2 and cjid='1051'")), 284);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from hlb where cjid='1051'")), 284);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='M1'")), 120);
  EXPECT_TRUE(ostrel::calc::isStale(f.doc, f.doc.dqsy, ostrel::calc::Derived::Estimate));
}

TEST_F(Summary, HandKeptCompositePricesStay) {
  f.doc.xtcs[ostrel::kManualComposites] = true;
  calc::rcj(f.doc, 2, 0);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='1051'")), 0);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='M1'")), 50);
}

TEST_F(Summary, NewCodesEnterThePriceListAndOtherUnitsKeepTheirRows) {
  f.doc.gcdb.execute(QStringLiteral("delete from cjb where cjid='832'"));
  f.insert(QStringLiteral("rcj"), M({{"lb", 3}, {"cjid", "832"}, {"shl", 200}}));
  calc::rcj(f.doc, 2, 0);
  calc::rcj(f.doc, 2, 0);  // a second build finds the code listed and adds it no more
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from cjb where cjid='832'")), 1);
  EXPECT_EQ(f.doc.gcdb.scalar(QStringLiteral("select mc from cjb where cjid='832'")).toString(), QStringLiteral("水泥"));
  EXPECT_DOUBLE_EQ(quantities(3).at(QStringLiteral("832")), 200);
}

TEST_F(Summary, KindOneSumsTheCopiedQuantities) {
  calc::rcj(f.doc, 2, 1);  // the lines hold no quantity yet
  EXPECT_DOUBLE_EQ(quantities(2).at(QStringLiteral("1")), 0);
}

TEST_F(Summary, CategoriesListTheirRows) {
  f.insert(QStringLiteral("cjb"), M({{"cjid", "2001-1"}, {"mc", "补充材料"}, {"cjlb", 2}}));
  const qint64 row = f.row(M({{"lb", "子目"}, {"gcl", 1}}));
  line(row, "2001-1", 2, 1, "补充材料", "kg");
  calc::rcj(f.doc, 2, 0);
  const auto codes = [&](const char* category) {
    QStringList list;
    for (const calc::SummaryLine& l : calc::listrcj(f.doc, 2, QString::fromUtf8(category))) list << l.cjid;
    return list;
  };
  EXPECT_EQ(codes("人工"), QStringList{QStringLiteral("1")});
  EXPECT_EQ(codes("机械"), (QStringList{QStringLiteral("1051"), QStringLiteral("1999")}));
  EXPECT_EQ(codes("半成品"), QStringList{QStringLiteral("M1")});
  EXPECT_EQ(codes("甲供材"), QStringList{QStringLiteral("111")});
  EXPECT_EQ(codes("主要材料"), QStringList{QStringLiteral("111")});
  EXPECT_EQ(codes("补充材料"), QStringList{QStringLiteral("2001-1")});
  EXPECT_EQ(codes("工料机").size(), 8);
  const auto labour = calc::listrcj(f.doc, 2, QStringLiteral("人工")).front();
  EXPECT_DOUBLE_EQ(labour.quotaAmount, 3000);
}

TEST_F(Summary, ResourceTotalsBecomeVariables) {
  f.insert(QStringLiteral("xtbl"), M({{"syid", "0501"}, {"bl", "jgc"}, {"mc", "甲供材"}}));
  f.doc.gcdb.execute(QStringLiteral("update cjb set sc=-1"));
  calc::rcj(f.doc, 2, 0);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select je from xtbl where bl='jgc'")), 4000);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select je from xtbl where bl='grs'")), 30);
}

// A price typed once reaches the lines of every unit, the summaries, the price list and the rows
// that stand for the resource; the composites containing it follow at every depth.
TEST_F(Summary, APriceReachesAllFourStoresAndTheComposites) {
  // A chapter numbered like the resource is no row of the resource.
  const qint64 chapter = f.row(M({{"lb", "分部"}, {"deh", "832"}, {"gcl", 1}}));
  calc::rcj(f.doc, 2, 0);
  calc::engine(f.doc).stale.clear();
  const calc::PriceResult r = calc::savescdj(f.doc, QStringLiteral("832"), QStringLiteral("350"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from hlb where cjid='832' and scdj<>350")), 0);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from rcj where lb=2 and cjid='832'")), 350);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='832'")), 350);
  EXPECT_DOUBLE_EQ(f.number(material, QStringLiteral("zc")), 350);
  EXPECT_DOUBLE_EQ(f.number(chapter, QStringLiteral("zc")), 0);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='M1'")), 135);  // 0.3 × 350 + 30
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from hlb where cjid='M1'")), 135);
  ASSERT_EQ(r.composites.size(), 1u);
  EXPECT_TRUE(ostrel::calc::isStale(f.doc, f.doc.dqsy, ostrel::calc::Derived::Estimate));

  calc::savescdj(f.doc, QStringLiteral("862"), QStringLiteral("8"));
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='1999'")), 32);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from rcj where cjid='1051'")), 296);  // 200 + 80 + 0.5 × 32
}

// A composite repriced to the price the price list already holds still gives it to every line.
TEST_F(Summary, ARepricedCompositeReachesLinesThatHeldAnotherPrice) {
  f.doc.gcdb.execute(QStringLiteral("update cjb set scdj=135 where cjid='M1'"));
  f.doc.gcdb.execute(QStringLiteral("update hlb set scdj=9 where cjid='M1'"));
  ASSERT_TRUE(calc::savescdj(f.doc, QStringLiteral("832"), QStringLiteral("350")).ok);  // M1 = 0.3 × 350 + 30
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from hlb where cjid='M1' and scdj<>135")), 0);
}

// Components priced to 0: the mix M1 (cement and sand) takes 0 unless the summary lists it, which
// then shows the price it keeps.
TEST_F(Summary, ACompositeWhoseComponentsCostNothingTakesZeroUnlessListed) {
  for (const bool listed : {false, true}) {
    SCOPED_TRACE(listed);
    ASSERT_TRUE(calc::savescdj(f.doc, QStringLiteral("899"), QStringLiteral("0")).ok);
    f.doc.gcdb.execute(QStringLiteral("update cjb set scdj=50 where cjid='M1'"));
    f.doc.gcdb.execute(QStringLiteral("update hlb set scdj=50 where cjid='M1'"));
    const calc::ListedCodes shown = listed ? calc::ListedCodes{QStringLiteral("832"), QStringLiteral("m1")} : calc::ListedCodes{};
    const calc::PriceResult r = calc::savescdj(f.doc, QStringLiteral("832"), QStringLiteral("0.001"), shown);
    ASSERT_TRUE(r.ok);
    const double expected = listed ? 50 : 0;
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='M1'")), expected);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from hlb where cjid='M1'")), expected);
    EXPECT_EQ(r.composites.size(), listed ? 0u : 1u);
  }
}

TEST_F(Summary, APriceThatIsNoNumberIsRefused) {
  const calc::PriceResult r = calc::savescdj(f.doc, QStringLiteral("832"), QStringLiteral("3O0"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, QStringLiteral("输入有误,请输入数字!"));
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='832'")), 300);
}

TEST_F(Summary, FactorsScaleSelectedCodesEverywhereAndRepriceTheirComposites) {
  const qint64 chapter = f.row(M({{"lb", "分部"}, {"deh", "832"}, {"gcl", 1}, {"zc", 5}}));
  calc::rcj(f.doc, 2, 0);
  const calc::PriceResult r = calc::savexs(f.doc, 1, QStringLiteral("1.1"), QStringLiteral("*"), {QStringLiteral("832")});
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(f.number(material, QStringLiteral("zc")), 330, 1e-9);
  EXPECT_DOUBLE_EQ(f.number(chapter, QStringLiteral("zc")), 5);
  EXPECT_NEAR(scalar(QStringLiteral("select max(scdj) from hlb where cjid='832'")), 330, 1e-9);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='M1'")), 129);  // 0.3 × 330 + 30
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='1'")), 100);
}

// 系数调整 on a whole category keeps one set of figures: the rows that stand for a scaled resource
// take its new price, and every composite holding a scaled code is priced again from its breakdown,
// also through another composite.
TEST_F(Summary, AFactorOnACategoryKeepsRowsAndCompositesOnTheNewPrices) {
  calc::rcj(f.doc, 2, 0);
  ASSERT_TRUE(calc::savexs(f.doc, 1, QStringLiteral("1.1"), QStringLiteral("2")).ok);
  EXPECT_NEAR(f.number(material, QStringLiteral("zc")), 330, 1e-9);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='M1'")), 132);    // 0.3 × 330 + 0.5 × 66
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='1999'")), 30.8);  // 4 × 7.7
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from hlb where cjid='1051'")), 292.4);  // 200 + 77 + 0.5 × 30.8
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='1'")), 100);
}

TEST_F(Summary, CoefficientsOfACategory) {
  calc::rcj(f.doc, 2, 0);
  calc::savexs(f.doc, 0, QStringLiteral("1.2"), QStringLiteral("2"));
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select xs from cjb where cjid='832'")), 1.2);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select xs from rcj where cjid='832'")), 1.2);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select xs from rcj where cjid='1'")), 1);
}

TEST_F(Summary, FactorsThatAreNoNumberOrZeroAreRefused) {
  for (const auto& [factor, message] : std::vector<std::pair<const char*, const char*>>{
           {"abc", "请输入调价系数需为数字!"}, {"0", "调价系数不能为0!"}, {"", "请输入调价系数需为数字!"}}) {
    const calc::PriceResult r = calc::savexs(f.doc, 1, QString::fromUtf8(factor), QStringLiteral("*"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QString::fromUtf8(message));
  }
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='832'")), 300);
}

// Only the bare "0" is held back: "0.0" scales the prices to 0.
TEST_F(Summary, AFactorWrittenAsZeroPointZeroIsApplied) {
  calc::rcj(f.doc, 2, 0);
  EXPECT_TRUE(calc::savexs(f.doc, 1, QStringLiteral("0.0"), QStringLiteral("2")).ok);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='832'")), 0);
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='1'")), 100);
}

TEST_F(Summary, AttributeEdits) {
  calc::rcj(f.doc, 2, 0);
  calc::engine(f.doc).stale.clear();
  EXPECT_TRUE(calc::setAttribute(f.doc, QStringLiteral("832"), QStringLiteral("zcf"), QStringLiteral("甲供材")));
  EXPECT_EQ(f.doc.gcdb.scalar(QStringLiteral("select note from hlb where cjid='832' limit 1")).toString(), QStringLiteral("甲供材"));
  EXPECT_TRUE(ostrel::calc::isStale(f.doc, f.doc.dqsy, ostrel::calc::Derived::Estimate));
  EXPECT_FALSE(calc::setAttribute(f.doc, QStringLiteral("832"), QStringLiteral("xs"), QStringLiteral("x")));
  EXPECT_FALSE(calc::setAttribute(f.doc, QStringLiteral("832"), QStringLiteral("scdj; drop table cjb"), QStringLiteral("1")));
  EXPECT_TRUE(calc::setAttribute(f.doc, QStringLiteral("832"), QStringLiteral("mc"), QStringLiteral("普通水泥")));
  EXPECT_EQ(f.doc.gcdb.scalar(QStringLiteral("select mc from hlb where cjid='832' limit 1")).toString(), QStringLiteral("普通水泥"));
}

// The reverse lookup covers both sheets of the unit in view and follows composites one level, as the
// summary counts: a fuel inside a power unit inside a machine is the power unit's, not the machine's.
TEST_F(Summary, UsersOfAResourceInTheUnitInView) {
  calc::rcj(f.doc, 2, 0);
  const auto cement = calc::resourceUsers(f.doc, 2, QStringLiteral("832"));
  ASSERT_EQ(cement.size(), 2u);  // unit 3's row is not listed
  EXPECT_EQ(cement[0].deh, QStringLiteral("1-1-1"));
  EXPECT_NEAR(*cement[0].used, 5, 1e-9);
  EXPECT_FALSE(cement[0].throughComposite);
  EXPECT_NEAR(*cement[1].used, 3.6, 1e-9);  // through the mix: 10 × 1.2 × 0.3
  EXPECT_TRUE(cement[1].throughComposite);
  const auto fuel = calc::resourceUsers(f.doc, 2, QStringLiteral("862"));
  ASSERT_EQ(fuel.size(), 1u);
  EXPECT_TRUE(fuel[0].throughComposite);
  EXPECT_NEAR(*fuel[0].used, 30, 1e-9);  // 3 shifts × 10, the power unit's 0.5 × 4 left to it
  // A row of the self-procured material sheet using cement directly comes after the estimate's
  // direct users.
  f.doc.gcdb.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, gcl) "
                                    "VALUES (901, 2, 10, 0, 1, 4, '子目', '8-1-1', '自采碎石', 2)"));
  f.doc.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, shl, xs, cjlb) VALUES (901, 2, '832', 0.5, 1, 2)"));
  const auto both = calc::resourceUsers(f.doc, 2, QStringLiteral("832"));
  ASSERT_EQ(both.size(), 3u);
  EXPECT_EQ(both[1].id, 901);
  EXPECT_NEAR(*both[1].used, 1, 1e-9);
  EXPECT_TRUE(both[2].throughComposite);
}

TEST_F(Summary, AComponentQuantityRepricesTheMachine) {
  calc::rcj(f.doc, 2, 0);
  ASSERT_TRUE(calc::setComponentQuantity(f.doc, QStringLiteral("1051"), QStringLiteral("1"), QStringLiteral("3")));
  EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select scdj from cjb where cjid='1051'")), 384);
  EXPECT_FALSE(calc::setComponentQuantity(f.doc, QStringLiteral("1051"), QStringLiteral("1"), QStringLiteral("x")));
  const auto parts = calc::composition(f.doc, QStringLiteral("1051"));
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].cjid, QStringLiteral("1"));
  EXPECT_DOUBLE_EQ(parts[0].sl, 3);
}

}  // namespace
