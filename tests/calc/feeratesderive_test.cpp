/*
 * Checks how the fee rates of a unit's classes are derived from its parameters and the rate
 * standard. A parameter's name leads to a rate code, which names a column of fl and a group of
 * standard rows; the chosen option, threshold or typed percentage then gives the values written
 * for the unit's classes. newfl does this for one parameter and newflAll for a whole unit, and
 * both read the stored parameters, so a test stores a choice before calling them. The fixture's
 * project, standards and document state are shared by the helpers.
 */
#include "calc/feeratesderive.h"

#include "calc/ratesfixture.h"

#include <gtest/gtest.h>

namespace {

using ostrel::calc::newfl;
using ostrel::calc::newflAll;
using ostrel::calc::rateStandard;
using ostrel::test::RatesFixture;

// A unit project of three fee classes (and a class 20 the standards do not cover) with the rate
// parameters of the national standard, next to a second unit with rates of its own.
class FeeRates : public testing::Test {
 protected:
  // Fills the standards first, then the fee classes and parameters of units 2 and 3. Class 20 and
  // unit 3 start with values of their own, 9 and 8, so that a write reaching too far shows up.
  void SetUp() override {
    const QString codes = QStringLiteral("费率代号 (Name, name1, XM_ID)");
    RatesFixture::insert(f.standards, codes, {QStringLiteral("冬季施工"), QStringLiteral("djsg"), 1});
    RatesFixture::insert(f.standards, codes, {QStringLiteral("工地转移(km)"), QStringLiteral("gdzy"), 11});
    RatesFixture::insert(f.standards, codes, {QStringLiteral("综合里程(km)"), QStringLiteral("spyf"), 12});
    // This parameter and the next share the column jbfy: the first supplies the rate and the
    // second an amount to subtract from it.
    RatesFixture::insert(f.standards, codes, {QStringLiteral("企业管理"), QStringLiteral("jbfy"), 15});
    RatesFixture::insert(f.standards, codes, {QStringLiteral("上级管理费"), QStringLiteral("jbfy"), 42});
    RatesFixture::insert(f.standards, codes, {QStringLiteral("养老保险费(%)"), QStringLiteral("ylbs"), 17});
    RatesFixture::insert(f.standards, codes, {QStringLiteral("夜间施工"), QStringLiteral("yjsgf"), 3});

    // The braces hold the rates of classes 1, 2 and 3 in that order. The third argument is the
    // option code, or for distances the threshold in km.
    f.rateRow(1, QStringLiteral("不计"), 1, 0);
    f.rateRow(1, QStringLiteral("准一区"), 2, 0.05, {0.05, 0.07, 0.03});
    f.rateRow(1, QStringLiteral("冬一区Ⅰ"), 4, 0.2, {0.2, 0.24, 0.11});
    f.rateRow(11, QStringLiteral("50km"), 50, 0.15, {0.15, 0.5});
    f.rateRow(11, QStringLiteral("100km"), 100, 0.21, {0.21, 0.7});
    f.rateRow(11, QStringLiteral("300km"), 300, 0.3, {0.3, 1.0});
    f.rateRow(11, QStringLiteral("500km"), 500, 0.38, {0.38, 1.25});
    f.rateRow(11, QStringLiteral("1000km"), 1000, 0.51, {0.51, 1.7});
    // This row is a step and not a threshold: it is what each further 100 km adds beyond the 1000
    // km row.
    f.rateRow(11, QStringLiteral("每增加100km"), 99999, 0.01, {0.01, 0.04});
    f.rateRow(12, QStringLiteral("1km"), 1, 0.17);
    f.rateRow(12, QStringLiteral("5km"), 5, 0.28);
    f.rateRow(15, QStringLiteral("计"), 1, 3.36, {3.36, 3.26, 1.44});
    f.rateRow(15, QStringLiteral("不计"), 2, 0);
    // The upper management values are deductions, so 计取 takes nothing off and 不计取 takes off 0.34,
    // 0.33 and 0.14.
    f.rateRow(42, QStringLiteral("计取"), 1, 0);
    f.rateRow(42, QStringLiteral("不计取"), 2, 0.34, {0.34, 0.33, 0.14});
    f.rateRow(3, QStringLiteral("计"), 2, 0.35);
    // Standard 2 knows only the winter rates.
    RatesFixture::insert(f.standards, QStringLiteral("费率值 (fid, XM_ID, name, PValue, Value1, Value2, Value3)"),
                         {2, 1, QStringLiteral("准一区"), 2, 0.5, 0.6, 0.7});

    const QString classes = QStringLiteral("fl (sy, Code, mc, djsg, jbfy, lr)");
    RatesFixture::insert(f.project, classes, {2, 1, QStringLiteral("人工土方"), 0, 0, 7.42});
    RatesFixture::insert(f.project, classes, {2, 2, QStringLiteral("机械土方"), 0, 0, 7.42});
    RatesFixture::insert(f.project, classes, {2, 3, QStringLiteral("汽车运输"), 0, 0, 7.42});
    RatesFixture::insert(f.project, classes, {2, 20, QStringLiteral("自定义"), 9, 9, 9});
    RatesFixture::insert(f.project, classes, {3, 1, QStringLiteral("人工土方"), 8, 8, 8});

    parameter(3, 0, 100, QStringLiteral("工程所在地"), QStringLiteral("1)北京市"));
    parameter(3, 1, 19, QStringLiteral("费率标准"), QStringLiteral("1)部颁标准(JTG B06-2007)"));
    parameter(3, 2, 1, QStringLiteral("冬季施工"), QStringLiteral("4)冬一区Ⅰ"));
    parameter(2, 0, 100, QStringLiteral("工程所在地"), QStringLiteral("1)北京市"));
    standardId = parameter(2, 1, 19, QStringLiteral("费率标准"), QStringLiteral("1)部颁标准(JTG B06-2007)"));
    winter = parameter(2, 2, 1, QStringLiteral("冬季施工"), QStringLiteral("2)准一区"));
    removal = parameter(2, 12, 2, QStringLiteral("工地转移(km)"), QStringLiteral("100"));
    management = parameter(2, 16, 1, QStringLiteral("企业管理"), QStringLiteral("1)计"));
    upper = parameter(2, 17, 1, QStringLiteral("上级管理费"), QStringLiteral("1)计取"));
    pension = parameter(2, 19, 3, QStringLiteral("养老保险费(%)"), QStringLiteral("20"));
  }

  // The option code is the part before the bracket, so 2)准一区 stores 2 in blz, while a plain 100 is
  // stored there whole. The id returned must be read before another insert.
  qint64 parameter(int unit, int row, int type, const QString& name, const QString& value) {
    const qsizetype close = value.indexOf(u')');
    RatesFixture::insert(f.project, QStringLiteral("flset (sy, TableNo, \"Row\", Type, Name, PValue, blz)"),
                         {unit, 1, row, type, name, value, close < 0 ? value : value.left(close)});
    return f.project.lastInsertId();
  }
  // What the fee-rate settings grid stores after an edit: the value and its option code.
  void choose(qint64 id, const QString& value) {
    const qsizetype close = value.indexOf(u')');
    // A typed number leaves blz as it was. After 100 is replaced by 700, blz still says 100, so a
    // derivation that trusted blz alone would use the old distance.
    if (close < 0) {
      f.project.execute(QStringLiteral("UPDATE flset SET PValue = ? WHERE id = ?"), {value, id});
    } else {
      f.project.execute(QStringLiteral("UPDATE flset SET PValue = ?, blz = ? WHERE id = ?"), {value, value.left(close), id});
    }
  }
  // A column name cannot be bound as a parameter, so it is put into the statement text; the
  // callers pass literals. A null reads as 0.
  double rate(int unit, int feeClass, const char* column) {
    return f.project
        .scalar(QStringLiteral("SELECT %1 FROM fl WHERE sy = ? AND Code = ?").arg(QString::fromUtf8(column)), {unit, feeClass})
        .toDouble();
  }
  // The order is classes 1, 2, 3 and then 20, which the expected lists follow.
  std::vector<double> rates(const char* column) {
    return {rate(2, 1, column), rate(2, 2, column), rate(2, 3, column), rate(2, 20, column)};
  }

  RatesFixture f;
  qint64 standardId = 0, winter = 0, removal = 0, management = 0, upper = 0, pension = 0;
};

// The rates come from the options chosen in SetUp. For 100 km the standard row has values for two
// classes, and class 3 gets 0.21 like class 1. Class 20 keeps its 9 where rates come from standard
// rows, but receives the pension rate of 20.
TEST_F(FeeRates, ASampleProjectsRatesFollowItsParameters) {
  EXPECT_EQ(rateStandard(f.project, 2), 1);
  EXPECT_TRUE(newflAll(f.doc, 2));
  EXPECT_EQ(rates("djsg"), (std::vector<double>{0.05, 0.07, 0.03, 9}));
  EXPECT_EQ(rates("gdzy"), (std::vector<double>{0.21, 0.7, 0.21, 0}));
  EXPECT_EQ(rates("jbfy"), (std::vector<double>{3.36, 3.26, 1.44, 9}));
  EXPECT_EQ(rates("ylbs"), (std::vector<double>{20, 20, 20, 20}));
  EXPECT_EQ(rates("lr"), (std::vector<double>{7.42, 7.42, 7.42, 9}));  // no parameter sets it
  EXPECT_TRUE(f.doc.fygx);
  EXPECT_EQ(f.doc.flreload, -1);
  EXPECT_EQ(rate(3, 1, "djsg"), 8);  // the other unit keeps its rates
}

TEST_F(FeeRates, ChangingARegionalParameterRecomputesItsRates) {
  newflAll(f.doc, 2);
  // newflAll has already set both marks, so they are cleared to show that newfl sets them itself.
  f.doc.fygx = false;
  f.doc.flreload = 0;
  choose(winter, QStringLiteral("4)冬一区Ⅰ"));
  EXPECT_TRUE(newfl(f.doc, 2, winter));
  EXPECT_EQ(rates("djsg"), (std::vector<double>{0.2, 0.24, 0.11, 9}));
  EXPECT_EQ(rates("jbfy"), (std::vector<double>{3.36, 3.26, 1.44, 9}));
  EXPECT_TRUE(f.doc.fygx);
  EXPECT_EQ(f.doc.flreload, -1);
  EXPECT_EQ(rate(3, 1, "djsg"), 8);

  // A typed number is interpolated between the thresholds, whatever option code it replaced.
  choose(removal, QStringLiteral("700"));
  EXPECT_TRUE(newfl(f.doc, 2, removal));
  EXPECT_EQ(rates("gdzy"), (std::vector<double>{0.43, 1.43, 0.43, 0}));
  // Two steps beyond 1000 km add 2*0.01 to 0.51 and 2*0.04 to 1.7.
  choose(removal, QStringLiteral("1200"));
  newfl(f.doc, 2, removal);
  EXPECT_EQ(rates("gdzy"), (std::vector<double>{0.53, 1.78, 0.53, 0}));
  // Below the first threshold of 50 km the rate is 0; nothing is interpolated down from the first
  // row.
  choose(removal, QStringLiteral("30"));
  newfl(f.doc, 2, removal);
  EXPECT_EQ(rates("gdzy"), (std::vector<double>{0, 0, 0, 0}));
  // An option of the numeric list takes its row's rates.
  choose(removal, QStringLiteral("300)300km"));
  newfl(f.doc, 2, removal);
  EXPECT_EQ(rates("gdzy"), (std::vector<double>{0.3, 1.0, 0.3, 0}));
}

// A direct rate needs no standard row and is therefore written to class 20 as well, but not to
// unit 3. The pension parameter is taken directly even without a percent sign.
TEST_F(FeeRates, ARateTypedAsPercentIsTheRateOfEveryClass) {
  choose(winter, QStringLiteral("12%"));
  EXPECT_TRUE(newfl(f.doc, 2, winter));
  EXPECT_EQ(rates("djsg"), (std::vector<double>{12, 12, 12, 12}));
  choose(pension, QStringLiteral("18.5"));
  newfl(f.doc, 2, pension);
  EXPECT_EQ(rates("ylbs"), (std::vector<double>{18.5, 18.5, 18.5, 18.5}));
  EXPECT_EQ(rate(3, 1, "ylbs"), 0);
  // A percentage that is not a number makes newfl return false and leaves the earlier 18.5 in
  // place.
  choose(pension, QStringLiteral("x%"));
  EXPECT_FALSE(newfl(f.doc, 2, pension));
  EXPECT_EQ(rates("ylbs"), (std::vector<double>{18.5, 18.5, 18.5, 18.5}));
}

TEST_F(FeeRates, UpperManagementIsSubtractedOnceHoweverOftenItIsComputed) {
  newflAll(f.doc, 2);
  choose(upper, QStringLiteral("2)不计取"));
  // 3.36-0.34, 3.26-0.33 and 1.44-0.14. Each call has to start from the management rate in the
  // standard, because subtracting from the stored column would give 2.68 on the second round.
  const std::vector<double> expected{3.02, 2.93, 1.3, 9};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(newfl(f.doc, 2, upper));
    EXPECT_EQ(rates("jbfy"), expected);
  }
  // Recomputing the management parameter applies the deduction too, so the result does not depend
  // on which of the two was edited last.
  EXPECT_TRUE(newfl(f.doc, 2, management));
  EXPECT_EQ(rates("jbfy"), expected);
  newflAll(f.doc, 2);
  EXPECT_EQ(rates("jbfy"), expected);
  choose(upper, QStringLiteral("1)计取"));
  newfl(f.doc, 2, upper);
  EXPECT_EQ(rates("jbfy"), (std::vector<double>{3.36, 3.26, 1.44, 9}));
  // Without a management rate there is nothing to subtract from.
  choose(management, QStringLiteral("9)没有的选项"));
  choose(upper, QStringLiteral("2)不计取"));
  EXPECT_FALSE(newfl(f.doc, 2, upper));
  EXPECT_EQ(rates("jbfy"), (std::vector<double>{3.36, 3.26, 1.44, 9}));
  // A management rate typed directly is the column's value.
  choose(management, QStringLiteral("4%"));
  // The deduction is still chosen at this point, yet 4 is written unreduced, and class 20 receives
  // it as well.
  newfl(f.doc, 2, upper);
  EXPECT_EQ(rates("jbfy"), (std::vector<double>{4, 4, 4, 4}));
}

TEST_F(FeeRates, NothingChangesWithoutAStandardRow) {
  newflAll(f.doc, 2);
  f.doc.fygx = false;
  const auto before = rates("djsg");
  // The values are an option the standard lacks, two names containing quotes and a code that is
  // not a number. Each must return false and leave both the rates and the fygx mark alone.
  for (const char* value : {"7)没有的选项", "2)准'一区", "2)准一区' OR '1'='1", "x)准一区"}) {
    choose(winter, QString::fromUtf8(value));
    EXPECT_FALSE(newfl(f.doc, 2, winter)) << value;
    EXPECT_EQ(rates("djsg"), before) << value;
  }
  EXPECT_FALSE(f.doc.fygx);
  // A parameter without a rate code, one whose column fl does not have, one of another unit.
  const qint64 unknown = parameter(2, 30, 1, QStringLiteral("不存在的参数"), QStringLiteral("1)计"));
  EXPECT_FALSE(newfl(f.doc, 2, unknown));
  const qint64 night = parameter(2, 31, 1, QStringLiteral("夜间施工"), QStringLiteral("2)计"));
  EXPECT_FALSE(newfl(f.doc, 2, night));
  // winter is an id of unit 2, so asking for it under unit 3 finds no parameter to apply.
  EXPECT_FALSE(newfl(f.doc, 3, winter));
  EXPECT_FALSE(newfl(f.doc, 2, 9999));
  // SetUp stores ten parameters and this test adds two, so 12 shows that no row was added or lost.
  EXPECT_EQ(f.project.scalar(QStringLiteral("SELECT count(*) FROM flset")).toInt(), 12);
}

TEST_F(FeeRates, TheStandardCanBeGiven) {
  // The last argument replaces the standard chosen in the unit's parameters, here 1, so the option
  // 准一区 yields 0.5, 0.6 and 0.7 instead of 0.05, 0.07 and 0.03.
  EXPECT_TRUE(newfl(f.doc, 2, winter, 2));
  EXPECT_EQ(rates("djsg"), (std::vector<double>{0.5, 0.6, 0.7, 9}));
  // Without a rate-standard parameter the unit has standard 0, which has no rows.
  f.project.execute(QStringLiteral("DELETE FROM flset WHERE id = ?"), {standardId});
  EXPECT_EQ(rateStandard(f.project, 2), 0);
  EXPECT_FALSE(newfl(f.doc, 2, winter));
}

}  // namespace
