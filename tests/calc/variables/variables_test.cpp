/*
 * Exercises the calculator's named variables: defining them in a document's evaluator, using them
 * in formulas, loading them from the project's tables for one unit, and summing resource rows into
 * stored totals. The early tests run on a bare DocSlot; the later ones use a RatesFixture whose
 * project database is filled before each test. rebl, jrbl and loadxtbl put values into the
 * evaluator, where valueOf reads them directly and jsbl through a formula. jsrcjhj writes to the
 * table xtbl only, so its results are read with SQL and reach formulas once loadxtbl has run.
 */
#include "calc/enginestate.h"
#include "calc/variables/variables.h"

#include "calc/expression/expressionparser.h"
#include "calc/ratesfixture.h"
#include "calc/staleness.h"
#include "calc/variables/variablesload.h"
#include "document/projectoption.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ostrel::calc;
using ostrel::test::RatesFixture;

// An empty optional means the variable is not defined, which the tests must tell apart from a
// variable whose value is 0.
std::optional<double> valueOf(ostrel::DocSlot& doc, const char* name) {
  return evaluatorOf(doc).constantValue(QString::fromUtf8(name));
}

TEST(Variables, FormulasRoundByTheirOwnGrid) {
  ostrel::DocSlot doc;
  rebl(doc, QStringLiteral("a"), 1.23456);
  // The unrounded product is 2.46912. Grids 1 and 10 keep three decimals and give 2.469; grids 13
  // and 11 keep two and give 2.47.
  EXPECT_DOUBLE_EQ(jsbl(doc, 2, QStringLiteral("a*2"), 1), 2.469);   // estimate sheet: 3 decimals
  EXPECT_DOUBLE_EQ(jsbl(doc, 2, QStringLiteral("a*2"), 10), 2.469);  // second sheet
  EXPECT_DOUBLE_EQ(jsbl(doc, 2, QStringLiteral("a*2"), 13), 2.47);   // fee summary: 2 decimals
  EXPECT_DOUBLE_EQ(jsbl(doc, 2, QStringLiteral("a*2"), 11), 2.47);
  // Whatever grid had the focus last.
  ostrel::AppState::instance().dqgrid = 13;
  // dqgrid now names a two-decimal grid while the argument names grid 1. The result still has
  // three decimals, so the argument decides.
  EXPECT_DOUBLE_EQ(jsbl(doc, 2, QStringLiteral("a*2"), 1), 2.469);
  // AppState is reached through instance() and outlives this test, so the focus is put back for
  // the tests that follow.
  ostrel::AppState::instance().dqgrid = 0;
  // Halves go to even.
  EXPECT_DOUBLE_EQ(jsbl(doc, 2, QStringLiteral("0.125"), 13), 0.12);
  // The even neighbour of 0.135 is 0.14, so this half goes up, while 0.125 goes down to 0.12 and,
  // at three decimals, 0.0625 to 0.062.
  EXPECT_DOUBLE_EQ(jsbl(doc, 2, QStringLiteral("0.135"), 13), 0.14);
  EXPECT_DOUBLE_EQ(jsbl(doc, 2, QStringLiteral("0.0625"), 1), 0.062);
  // What cannot be evaluated counts 0; an undefined variable counts 0 in its sum.
  EXPECT_DOUBLE_EQ(jsbl(doc, 2, QStringLiteral("1/0"), 13), 0);
  EXPECT_DOUBLE_EQ(jsbl(doc, 2, QStringLiteral("nothing+1"), 13), 1);
}

TEST(Variables, FirstDefinitionWinsUnlessReplaced) {
  ostrel::DocSlot doc;
  jrbl(doc, QStringLiteral("x"), 1);
  // jrbl does not overwrite: the later value 2 leaves x at 1. rebl below does replace, giving 3.
  jrbl(doc, QStringLiteral("X"), 2);
  EXPECT_EQ(valueOf(doc, "x"), 1);
  rebl(doc, QStringLiteral("x"), 3);
  EXPECT_EQ(valueOf(doc, "x"), 3);
  rebl(doc, QStringLiteral("x"), QStringLiteral("abc"));  // not a number: neither removed nor defined
  EXPECT_EQ(valueOf(doc, "x"), 3);
  // Numeric text is accepted as a value and converted to a number.
  jrbl(doc, QStringLiteral("y"), QStringLiteral("12.5"));
  EXPECT_EQ(valueOf(doc, "y"), 12.5);
  jrbl(doc, QStringLiteral("  "), 1);
  jrbl(doc, QStringLiteral("1abc"), 1);  // no valid name: silently not defined
  EXPECT_FALSE(valueOf(doc, "1abc"));
  // scbl removes one name and leaves the rest, PI included. clsbl empties the evaluator so far
  // that even PI is gone.
  scbl(doc, QStringLiteral("x"));
  EXPECT_FALSE(valueOf(doc, "x"));
  EXPECT_TRUE(valueOf(doc, "PI"));
  clsbl(doc);
  EXPECT_FALSE(valueOf(doc, "y"));
  EXPECT_FALSE(valueOf(doc, "PI"));
}

// The three switches as input, then the values expected after sjc, zjc and jjc have each been
// defined as 5. A 0 means that the switches suppressed the value.
struct SwitchCase {
  bool s29, s12, s25;
  double sjc, zjc, jjc;
};

class PriceDifferenceVariables : public testing::TestWithParam<SwitchCase> {};

TEST_P(PriceDifferenceVariables, AreZeroedByTheSwitches) {
  const SwitchCase& c = GetParam();
  ostrel::DocSlot doc;
  doc.xtcs[ostrel::kZeroDifferences] = c.s29;
  doc.xtcs[ostrel::kMarketPriceItems] = c.s12;
  doc.xtcs[ostrel::kMarketPriceMeasures] = c.s25;
  jrbl(doc, QStringLiteral("sjc"), 5);
  jrbl(doc, QStringLiteral("zjc"), 5);
  // jjc is defined with rebl and the other two with jrbl, so the zeroing is checked on both ways
  // of defining a variable.
  rebl(doc, QStringLiteral("jjc"), 5);
  jrbl(doc, QStringLiteral("sjcx"), 5);  // does not end in jc
  EXPECT_EQ(valueOf(doc, "sjc"), c.sjc);
  EXPECT_EQ(valueOf(doc, "zjc"), c.zjc);
  EXPECT_EQ(valueOf(doc, "jjc"), c.jjc);
  EXPECT_EQ(valueOf(doc, "sjcx"), 5);
}

// s29 enables the zeroing, and the other two choose what it covers: s12 takes sjc and zjc, s25
// takes jjc. With s29 off, the last case keeps 5 three times although both others are on.
INSTANTIATE_TEST_SUITE_P(Switches, PriceDifferenceVariables,
                         testing::Values(SwitchCase{true, true, false, 0, 0, 5}, SwitchCase{true, false, true, 5, 5, 0},
                                         SwitchCase{true, true, true, 0, 0, 0}, SwitchCase{false, true, true, 5, 5, 5}));

class StoredVariables : public testing::Test {
 protected:
  void SetUp() override {
    auto& db = f.project;
    RatesFixture::insert(db, QStringLiteral("xtbl (syid, bl, mc, je)"), {QStringLiteral("0501"), QStringLiteral("a1"), QStringLiteral("总额"), 100});
    // This code is also that of the total row with id 1 below, so that loading has to choose
    // between 7 and the row's unit price.
    RatesFixture::insert(db, QStringLiteral("xtbl (syid, bl, mc, je)"), {QStringLiteral("0502"), QStringLiteral("dx"), QStringLiteral("冲突"), 7});
    // A NULL amount must leave the name undefined rather than define it as 0.
    RatesFixture::insert(db, QStringLiteral("xtbl (syid, bl, mc, je)"), {QStringLiteral("0503"), QStringLiteral("empty"), QStringLiteral("空"), QVariant()});
    // Two units with their building area and total rows (both sheets).
    RatesFixture::insert(db, QStringLiteral("gcxx (sy, syid, bl, nr)"), {2, QStringLiteral("0103"), QStringLiteral("jzmj"), QStringLiteral("1200")});
    RatesFixture::insert(db, QStringLiteral("gcxx (sy, syid, bl, nr)"), {3, QStringLiteral("0103"), QStringLiteral("jzmj"), QStringLiteral("800")});
    RatesFixture::insert(db, QStringLiteral("tjb (id, sy, bg, lbid, zj, dj, rgf, clf, lr)"), {1, 2, 1, 1, QStringLiteral("dx"), 10.005, 1.234, 2, 3});
    RatesFixture::insert(db, QStringLiteral("tjb (id, sy, bg, lbid, zj, dj, rgf)"), {2, 2, 10, 1, QStringLiteral("zc1"), 55.555, 6});
    RatesFixture::insert(db, QStringLiteral("tjb (id, sy, bg, lbid, zj, dj, rgf)"), {3, 3, 1, 1, QStringLiteral("dy"), 99, 9});
    // Differs from the rows above in lbid 2, which keeps it out of the variables even for its own
    // unit.
    RatesFixture::insert(db, QStringLiteral("tjb (id, sy, bg, lbid, zj, dj)"), {4, 2, 1, 2, QStringLiteral("fb"), 5});
  }
  RatesFixture f;
};

TEST_F(StoredVariables, LoadingDefinesTheUnitsValuesInOrder) {
  rebl(f.doc, QStringLiteral("old"), 1);
  loadxtbl(f.doc, 2);
  EXPECT_FALSE(valueOf(f.doc, "old"));  // cleared first
  EXPECT_EQ(valueOf(f.doc, "a1"), 100);
  EXPECT_FALSE(valueOf(f.doc, "empty"));
  EXPECT_EQ(valueOf(f.doc, "lrl"), 0.35);  // default profit rate 35
  EXPECT_EQ(valueOf(f.doc, "jzmj"), 1200);
  // A stored variable wins over a total row of the same code; the row's columns still come.
  EXPECT_EQ(valueOf(f.doc, "dx"), 7);
  // The row's rgf of 1.234 is rounded to two decimals. The name is the row's code followed by the
  // column name.
  EXPECT_EQ(valueOf(f.doc, "dxrgf"), 1.23);
  EXPECT_EQ(valueOf(f.doc, "dxclf"), 2);
  EXPECT_EQ(valueOf(f.doc, "dxlr"), 3);
  // The row was inserted without a jxf, yet the variable exists with value 0, unlike an xtbl row
  // with no amount.
  EXPECT_EQ(valueOf(f.doc, "dxjxf"), 0);
  EXPECT_EQ(valueOf(f.doc, "zc1"), 55.56);  // the second sheet's total row, halves away from zero
  EXPECT_FALSE(valueOf(f.doc, "fb"));       // not a total row
  EXPECT_FALSE(valueOf(f.doc, "dy"));       // another unit's total row
}

// A table that cannot be read leaves only its own variables undefined.
TEST_F(StoredVariables, AFailedQueryLosesOnlyItsOwnVariables) {
  // With the table gone, loading must carry on with the profit rate, the unit's information and
  // its total rows instead of stopping at the first failed query.
  f.project.execute(QStringLiteral("DROP TABLE xtbl"));
  loadxtbl(f.doc, 2);
  EXPECT_FALSE(valueOf(f.doc, "a1"));
  EXPECT_EQ(valueOf(f.doc, "lrl"), 0.35);
  EXPECT_EQ(valueOf(f.doc, "jzmj"), 1200);
  EXPECT_EQ(valueOf(f.doc, "dx"), 10.01);  // the total row's unit price, no stored variable of that name
  EXPECT_EQ(valueOf(f.doc, "dxrgf"), 1.23);
}

TEST_F(StoredVariables, EachUnitSeesItsOwnValues) {
  loadxtbl(f.doc, 3);
  EXPECT_EQ(valueOf(f.doc, "jzmj"), 800);
  EXPECT_EQ(valueOf(f.doc, "dy"), 99);
  EXPECT_EQ(valueOf(f.doc, "dyrgf"), 9);
  // dxrgf is checked and not dx, because the xtbl row for dx was inserted without a unit and does
  // not depend on which one is loaded.
  EXPECT_FALSE(valueOf(f.doc, "dxrgf"));
  EXPECT_FALSE(valueOf(f.doc, "zc1"));
}

TEST_F(StoredVariables, TheProfitRate) {
  auto stored = [&] { return f.project.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc = '利润率'")); };
  // Removing the row first makes the next call create it. The later calls must update that row,
  // which the count of 1 further down confirms.
  f.project.execute(QStringLiteral("DELETE FROM xtxx WHERE mc = '利润率'"));
  setProfitRate(f.doc, QStringLiteral("7.42"));
  EXPECT_EQ(stored().toString(), QStringLiteral("7.42"));
  // Marks left by the first call would hide whether the next one sets its own.
  ostrel::calc::engine(f.doc).stale.clear();
  setProfitRate(f.doc, QStringLiteral("8"));
  EXPECT_EQ(stored().toString(), QStringLiteral("8"));
  EXPECT_EQ(f.doc.settings.lrl, QStringLiteral("8"));
  EXPECT_TRUE(isStale(f.doc, 2, Derived::Estimate)) << "formulas read the rate: the estimate follows it";
  ostrel::calc::engine(f.doc).stale.clear();
  setProfitRate(f.doc, QStringLiteral("8.00"));
  EXPECT_FALSE(isStale(f.doc, 2, Derived::Estimate)) << "the same rate written otherwise changes nothing";
  EXPECT_EQ(f.project.scalar(QStringLiteral("SELECT count(*) FROM xtxx WHERE mc = '利润率'")).toInt(), 1);
  loadxtbl(f.doc, 2);
  // The rate is stored as a percentage and defined as a fraction: 8 becomes 0.08.
  EXPECT_EQ(valueOf(f.doc, "lrl"), 0.08);
  setProfitRate(f.doc, QString());  // an empty box counts 0
  loadxtbl(f.doc, 2);
  EXPECT_EQ(valueOf(f.doc, "lrl"), 0);
  // A stored variable named lrl wins over the profit rate.
  setProfitRate(f.doc, QStringLiteral("8"));
  // A stored variable is taken as it is, so 0.5 stays 0.5 and is not divided by 100.
  RatesFixture::insert(f.project, QStringLiteral("xtbl (syid, bl, je)"), {QStringLiteral("0509"), QStringLiteral("lrl"), 0.5});
  loadxtbl(f.doc, 2);
  EXPECT_EQ(valueOf(f.doc, "lrl"), 0.5);
}

class ResourceTotals : public testing::Test {
 protected:
  // lb is the unit. In unit 2, material 2 is ticked zc, and materials 3 and 4 carry the same zcf
  // text but differ in sc. Unit 3 has a single row that counts for both sczc and jgc.
  void SetUp() override {
    const QString columns = QStringLiteral("rcj (lb, cjid, shl, dedj, scdj, xs, cjlb, sc, zc, zcf, dw)");
    RatesFixture::insert(f.project, columns, {2, QStringLiteral("1"), 10, 100, 120, 1, 1, -1, 0, QVariant(), QStringLiteral("工日")});
    RatesFixture::insert(f.project, columns, {2, QStringLiteral("2"), 4, 50, 60, 1.5, 5, -1, -1, QVariant(), QStringLiteral("t")});
    RatesFixture::insert(f.project, columns, {2, QStringLiteral("3"), 2, 10, 20, 1, 2, -1, 0, QStringLiteral("甲供材"), QStringLiteral("m3")});
    RatesFixture::insert(f.project, columns, {2, QStringLiteral("4"), 2, 10, 30, 1, 2, 0, 0, QStringLiteral("甲供材"), QStringLiteral("m3")});
    RatesFixture::insert(f.project, columns, {3, QStringLiteral("1"), 99, 100, 120, 1, 1, -1, -1, QStringLiteral("甲供材"), QStringLiteral("工日")});
    // 777 is a marker: a total that was recomputed no longer shows it, even when the new value is
    // 0, and an untouched one still does.
    f.project.execute(QStringLiteral("UPDATE xtbl SET je = 777 WHERE syid LIKE '05%' OR bl = 'grs'"));
  }
  // A NULL amount reads as 0 here, so a test that cares about the difference has to query isNull
  // itself.
  double je(const char* name) {
    return f.project.scalar(QStringLiteral("SELECT je FROM xtbl WHERE bl = ?"), {QString::fromUtf8(name)}).toDouble();
  }
  RatesFixture f;
};

TEST_F(ResourceTotals, AreTheUnitsMarketAmounts) {
  rebl(f.doc, QStringLiteral("sczc"), 1);
  jsrcjhj(f.doc, 2);
  EXPECT_DOUBLE_EQ(je("sczc"), 4 * 60 * 1.5);
  // Material 3 gives 2 × 20 = 40. Material 4 would add 2 × 30 = 60 if its sc were ticked.
  EXPECT_DOUBLE_EQ(je("jgc"), 2 * 20);  // the line not ticked sc is left out
  EXPECT_DOUBLE_EQ(je("sczd"), 0);
  EXPECT_DOUBLE_EQ(je("newcl"), 0);
  EXPECT_DOUBLE_EQ(je("grs"), 10);
  EXPECT_DOUBLE_EQ(je("qsf"), 777);  // other kept values stay
  // Without the row, the next call must insert it with its own syid and name instead of only
  // updating an amount.
  f.project.execute(QStringLiteral("DELETE FROM xtbl WHERE bl = 'grs'"));
  jsrcjhj(f.doc, 2);
  const auto grs = f.project.queryOne(QStringLiteral("SELECT syid, mc FROM xtbl WHERE bl = 'grs'"));
  ASSERT_TRUE(grs);
  EXPECT_EQ((*grs)[0].toString(), QStringLiteral("0613"));
  EXPECT_EQ((*grs)[1].toString(), QStringLiteral("总工日"));
  EXPECT_EQ(valueOf(f.doc, "sczc"), 1);  // the evaluator is not touched

  jsrcjhj(f.doc, 3);
  EXPECT_DOUBLE_EQ(je("sczc"), 99 * 120);
  EXPECT_DOUBLE_EQ(je("jgc"), 99 * 120);
  EXPECT_DOUBLE_EQ(je("grs"), 99);
  // Computing again for another unit reuses the row; a second grs row would be a duplicate
  // definition.
  EXPECT_EQ(f.project.scalar(QStringLiteral("SELECT count(*) FROM xtbl WHERE bl = 'grs'")).toInt(), 1);
}

// Unit 4 has no resource rows. The days become NULL and not 0, so loading defines no grs, and
// grs+1 counts the undefined name as 0 and gives 1.
TEST_F(ResourceTotals, WithoutLabourTheDaysStayEmpty) {
  jsrcjhj(f.doc, 4);
  EXPECT_TRUE(f.project.scalar(QStringLiteral("SELECT je FROM xtbl WHERE bl = 'grs'")).isNull());
  EXPECT_DOUBLE_EQ(je("sczc"), 0);
  loadxtbl(f.doc, 4);
  EXPECT_FALSE(valueOf(f.doc, "grs"));
  EXPECT_DOUBLE_EQ(jsbl(f.doc, 4, QStringLiteral("grs+1"), 13), 1);
}

}  // namespace
