#include "calc/prices/materialcalc.h"

#include "calc/projectfixture.h"

#include <gtest/gtest.h>

namespace {

using ostrel::test::M;
using ostrel::test::ProjectFixture;
namespace calc = ostrel::calc;

class MaterialPrice : public testing::Test {
 protected:
  void SetUp() override {
    f.doc.gcdb.executeScript(QStringLiteral("delete from cjb; delete from cjphb; delete from hlb; delete from tjb; delete from 材料计算; delete from 运费计算;"));
    f.insert(QStringLiteral("cjb"), M({{"cjid", "832"}, {"mc", "水泥"}, {"dw", "t"}, {"cjlb", 2}, {"dedj", 300}, {"scdj", 320}}));
    f.insert(QStringLiteral("cjb"), M({{"cjid", "1"}, {"mc", "人工"}, {"cjlb", 1}, {"dedj", 100}, {"scdj", 100}}));
    f.insert(QStringLiteral("cjb"), M({{"cjid", "M1"}, {"cjlb", 4}, {"scdj", 90}}));
    f.insert(QStringLiteral("cjphb"), M({{"phid", "M1"}, {"cjid", "832"}, {"sl", 0.5}}));
    f.insert(QStringLiteral("hlb"), M({{"id", 1}, {"lb", 2}, {"cjid", "832"}, {"cjlb", 2}, {"shl", 1}, {"scdj", 320}}));
    f.row(M({{"lb", "分项"}, {"bg", 10}, {"syid", 7}}));
  }
  double card(const char* column) {
    return f.doc.gcdb.scalar(QStringLiteral("select %1 from 材料计算 where cjid='832'").arg(QLatin1String(column))).toDouble();
  }
  double price() { return f.doc.gcdb.scalar(QStringLiteral("select scdj from cjb where cjid='832'")).toDouble(); }
  ProjectFixture f;
};

// The first call starts the card with the value passed (not the price list's price), one handling
// and one empty freight line; every empty field counts as 0, so the chain completes.
TEST_F(MaterialPrice, FirstCalculationStartsFromThePassedSourcePrice) {
  bool asked = false;
  const calc::MaterialResult r = calc::jsclj(f.doc, 2, calc::kDedj, 250, QStringLiteral("832"), [&] {
    asked = true;
    return false;
  });
  EXPECT_TRUE(asked);
  ASSERT_TRUE(r.done);
  EXPECT_TRUE(r.created);
  EXPECT_DOUBLE_EQ(card("dedj"), 250);
  EXPECT_DOUBLE_EQ(card("zs"), 1);
  EXPECT_DOUBLE_EQ(r.scdj, 250);
  EXPECT_DOUBLE_EQ(price(), 250);
  EXPECT_DOUBLE_EQ(f.doc.gcdb.scalar(QStringLiteral("select scdj from hlb where cjid='832'")).toDouble(), 250);
  EXPECT_DOUBLE_EQ(f.doc.gcdb.scalar(QStringLiteral("select scdj from cjb where cjid='M1'")).toDouble(), 125);
  EXPECT_EQ(f.doc.gcdb.scalar(QStringLiteral("select count(*) from 运费计算 where cjid='832'")).toInt(), 1);
}

// A double click starts the card and changes no price, whatever the answer to the question; the
// first value typed prices the material, and the card's freight line counts whole.
TEST_F(MaterialPrice, StartingTheCalculationChangesNoPrice) {
  for (const bool selfProcured : {false, true}) {
    SCOPED_TRACE(selfProcured);
    f.doc.gcdb.executeScript(QStringLiteral("delete from 材料计算; delete from 运费计算; delete from tjb where bg=10 and deh='832';"));
    bool asked = false;
    const calc::MaterialResult r = calc::startMaterialCalculation(f.doc, 2, QStringLiteral("832"), [&] {
      asked = true;
      return selfProcured;
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(r.created);
    EXPECT_DOUBLE_EQ(r.scdj, 320);
    EXPECT_DOUBLE_EQ(price(), 320);
    EXPECT_DOUBLE_EQ(f.doc.gcdb.scalar(QStringLiteral("select scdj from hlb where cjid='832'")).toDouble(), 320);
    EXPECT_DOUBLE_EQ(card("scdj"), 320);
    EXPECT_DOUBLE_EQ(card("dedj"), 300);
    EXPECT_EQ(f.doc.gcdb.scalar(QStringLiteral("select count(*) from tjb where bg=10 and deh='832'")).toInt(), selfProcured ? 1 : 0);
    // A second double click finds the card: nothing asked, nothing changed.
    asked = false;
    EXPECT_FALSE(calc::startMaterialCalculation(f.doc, 2, QStringLiteral("832"), [&] { return asked = true; }).created);
    EXPECT_FALSE(asked);
  }
  // Gross weight 2 t and a rate of 0.5 over 10 km on the card's one line: 10 more per tonne.
  const QString c = QStringLiteral("832");
  calc::jsclj(f.doc, 2, calc::kDwmz, 2, c);
  qint64 line = f.doc.gcdb.scalar(QStringLiteral("select id from 运费计算 where cjid='832'")).toLongLong();
  calc::storeFreight(f.doc, 2, c, line, 3, QStringLiteral("0.5"));
  const calc::MaterialResult r = calc::storeFreight(f.doc, 2, c, line, 4, QStringLiteral("10"));
  EXPECT_NEAR(r.scdj, 300 + 2 * 5, 1e-9);
  // A line added in the grid counts whole too: its 5 per tonne is added.
  qint64 added = 0;
  calc::storeFreight(f.doc, 2, c, added, 7, QStringLiteral("5"));
  EXPECT_NEAR(card("dwyf"), 2 * (5 + 5), 1e-9);
}

TEST_F(MaterialPrice, TheWorkedExample) {
  // 原价 100, 单位运费 20, 场外运输损耗率 1, 一次装卸损耗率 0.5, 装卸次数 3, 采购及保管费率 2.5:
  // ywsh = 120 × 1% + 120 × 0.5% × 2 = 2.4; cgbgf = 122.4 × 2.5% = 3.06; scdj = 125.46.
  const QString c = QStringLiteral("832");
  calc::jsclj(f.doc, 2, calc::kDedj, 100, c);
  calc::jsclj(f.doc, 2, calc::kDwyf, 20, c);
  calc::jsclj(f.doc, 2, calc::kYwshl, 1, c);
  calc::jsclj(f.doc, 2, calc::kYcshl, 0.5, c);
  calc::jsclj(f.doc, 2, calc::kZs, 3, c);
  const calc::MaterialResult r = calc::jsclj(f.doc, 2, calc::kCgbgfl, 2.5, c);
  EXPECT_NEAR(card("ywsh"), 2.4, 1e-9);
  EXPECT_NEAR(card("cgbgf"), 3.06, 1e-9);
  EXPECT_NEAR(r.scdj, 125.46, 1e-9);
  EXPECT_NEAR(price(), 125.46, 1e-9);
}

// The price saved is the price as shown, to the cent of the amount format (halves away from
// zero), so that every form multiplies the price it prints: 原价 3600, 场外运输损耗率 1,
// 采购及保管费率 2.0068: ywsh = 36, cgbgf = 3636 × 2.0068% = 72.967248, budget price
// 3708.967248 → 3708.97; the card keeps its amounts.
TEST_F(MaterialPrice, ThePriceSavedIsThePriceAsShown) {
  const QString c = QStringLiteral("832");
  calc::jsclj(f.doc, 2, calc::kDedj, 3600, c);
  calc::jsclj(f.doc, 2, calc::kYwshl, 1, c);
  const calc::MaterialResult r = calc::jsclj(f.doc, 2, calc::kCgbgfl, 2.0068, c);
  EXPECT_NEAR(card("cgbgf"), 72.967248, 1e-9);
  EXPECT_DOUBLE_EQ(r.scdj, 3708.97);
  EXPECT_DOUBLE_EQ(card("scdj"), 3708.97);
  EXPECT_DOUBLE_EQ(price(), 3708.97);
  EXPECT_DOUBLE_EQ(f.doc.gcdb.scalar(QStringLiteral("select scdj from hlb where cjid='832'")).toDouble(), 3708.97);
  // A half cent goes up: 原价 100.005 alone.
  EXPECT_DOUBLE_EQ(calc::jsclj(f.doc, 2, calc::kCgbgfl, 0, c).scdj, 3636);
  calc::jsclj(f.doc, 2, calc::kYwshl, 0, c);
  EXPECT_DOUBLE_EQ(calc::jsclj(f.doc, 2, calc::kDedj, 100.005, c).scdj, 100.01);
}

TEST_F(MaterialPrice, EmptyFieldsCountAsZero) {
  const QString c = QStringLiteral("832");
  calc::jsclj(f.doc, 2, calc::kDedj, 100, c);
  f.doc.gcdb.execute(QStringLiteral("update 材料计算 set dwyf=null, ycshl=null, cgbgfl=null, bz=null where cjid='832'"));
  const calc::MaterialResult r = calc::jsclj(f.doc, 2, calc::kYwshl, 2, c);
  ASSERT_TRUE(r.done);
  EXPECT_NEAR(r.scdj, 102, 1e-9);
  EXPECT_NEAR(card("scdj"), 102, 1e-9);
  const calc::MaterialResult cleared = calc::jsclj(f.doc, 2, calc::kYwshl, QString(), c);
  EXPECT_NEAR(cleared.scdj, 100, 1e-9);
}

TEST_F(MaterialPrice, WeightedFreightLinesGiveTheUnitFreight) {
  // Two lines weighted 0.6 and 0.4, rate 0.5, distances 10 and 20: 7 per tonne; 2.4 t → 16.8.
  const QString c = QStringLiteral("832");
  calc::jsclj(f.doc, 2, calc::kDedj, 100, c);
  calc::jsclj(f.doc, 2, calc::kDwmz, 2.4, c);
  qint64 first = f.doc.gcdb.scalar(QStringLiteral("select id from 运费计算 where cjid='832'")).toLongLong();
  calc::storeFreight(f.doc, 2, c, first, 3, QStringLiteral("0.5"));
  calc::storeFreight(f.doc, 2, c, first, 4, QStringLiteral("10"));
  calc::storeFreight(f.doc, 2, c, first, 9, QStringLiteral("0.6"));
  qint64 second = 0;
  calc::storeFreight(f.doc, 2, c, second, 3, QStringLiteral("0.5"));
  EXPECT_GT(second, first);
  calc::storeFreight(f.doc, 2, c, second, 4, QStringLiteral("20"));
  const calc::MaterialResult r = calc::storeFreight(f.doc, 2, c, second, 9, QStringLiteral("0.4"));
  EXPECT_NEAR(card("dwyf"), 16.8, 1e-9);
  EXPECT_NEAR(r.scdj, 116.8, 1e-9);
  EXPECT_EQ(calc::freightLines(f.doc, c).size(), 2u);

  const calc::MaterialResult refused = calc::storeFreight(f.doc, 2, c, second, 4, QStringLiteral("二十"));
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(refused.message, QStringLiteral("输入有误,请输入数字!"));

  const calc::MaterialResult deleted = calc::deleteFreight(f.doc, 2, c, second);
  EXPECT_NEAR(deleted.scdj, 100 + 2.4 * 3, 1e-9);
}

TEST_F(MaterialPrice, ATypedUnitFreightStaysWhileNoLineIsPriced) {
  const QString c = QStringLiteral("832");
  calc::jsclj(f.doc, 2, calc::kDwyf, 20, c);
  calc::jsclj(f.doc, 2, calc::kDwmz, 1.5, c);
  EXPECT_DOUBLE_EQ(card("dwyf"), 20);
}

TEST_F(MaterialPrice, TheSelfProcuredRowTakesTheNextPlaceOfSheetTen) {
  calc::jsclj(f.doc, 2, calc::kDedj, 100, QStringLiteral("832"), [] { return true; });
  const auto row = f.doc.gcdb.queryOne(QStringLiteral("select syid, lb, lbid, sy, debh, mc, zc from tjb where deh='832'"));
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)[0].toInt(), 8);
  EXPECT_EQ((*row)[1].toString(), QStringLiteral("分项"));
  EXPECT_EQ((*row)[2].toInt(), 1);
  EXPECT_EQ((*row)[3].toInt(), 2);
  EXPECT_EQ((*row)[4].toString(), QStringLiteral("832"));
  EXPECT_EQ((*row)[5].toString(), QStringLiteral("水泥"));
  EXPECT_DOUBLE_EQ((*row)[6].toDouble(), 100);
}

TEST_F(MaterialPrice, OnlyMaterialsAreCalculated) {
  for (const char* code : {"1", "M1", "nothing"}) {
    EXPECT_FALSE(calc::jsclj(f.doc, 2, calc::kDedj, 5, QString::fromLatin1(code)).done);
  }
  EXPECT_EQ(f.doc.gcdb.scalar(QStringLiteral("select count(*) from 材料计算")).toInt(), 0);
}

}  // namespace
