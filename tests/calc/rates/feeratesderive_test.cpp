#include "calc/enginestate.h"
#include "calc/rates/feeratesderive.h"

#include "calc/ratesfixture.h"
#include "calc/staleness.h"

#include <gtest/gtest.h>

namespace {

using ostrel::calc::newfl;
using ostrel::calc::newflAll;
using ostrel::calc::rateStandard;
using ostrel::test::RatesFixture;

// A project of two unit projects with the rates and parameters of the shipped fee-rate file (the
// standard's default parameters); unit 2 also has a fee class 20 that the standard does not cover.
class FeeRates : public testing::Test {
 protected:
  void SetUp() override {
    f.addRates(2);
    f.addRates(3);
    f.project.execute(QStringLiteral("UPDATE fl SET djsg = 8 WHERE sy = 3"));
    RatesFixture::insert(f.project, QStringLiteral("fl (sy, Code, mc, djsg, jbfy, gdzy, ylbs)"), {2, 20, QStringLiteral("自定义"), 9, 9, 9, 9});
    winter = f.parameter(2, QStringLiteral("冬季施工"));
    removal = f.parameter(2, QStringLiteral("工地转移(km)"));
    management = f.parameter(2, QStringLiteral("企业管理"));
    upper = f.parameter(2, QStringLiteral("上级管理费"));
    pension = f.parameter(2, QStringLiteral("养老保险费(%)"));
  }

  // What the fee-rate settings grid stores after an edit: the value and, for an option, its code.
  void choose(qint64 id, const QString& value) {
    const qsizetype close = value.indexOf(u')');
    if (close < 0) {
      f.project.execute(QStringLiteral("UPDATE flset SET PValue = ? WHERE id = ?"), {value, id});
    } else {
      f.project.execute(QStringLiteral("UPDATE flset SET PValue = ?, blz = ? WHERE id = ?"), {value, value.left(close), id});
    }
  }
  double rate(int unit, int feeClass, const char* column) {
    return f.project
        .scalar(QStringLiteral("SELECT %1 FROM fl WHERE sy = ? AND Code = ?").arg(QString::fromUtf8(column)), {unit, feeClass})
        .toDouble();
  }
  // Classes 1 to 3 and 20 of unit 2.
  std::vector<double> rates(const char* column) {
    return {rate(2, 1, column), rate(2, 2, column), rate(2, 3, column), rate(2, 20, column)};
  }

  RatesFixture f;
  qint64 winter = 0, removal = 0, management = 0, upper = 0, pension = 0;
};

TEST_F(FeeRates, TheShippedRatesFollowFromTheDefaultParameters) {
  const auto before = f.project.query(QStringLiteral("SELECT * FROM fl WHERE sy = 2 AND Code <= 13 ORDER BY Code"));
  // Every rate column a parameter sets is cleared, then derived again.
  for (const ostrel::store::Row& code : f.standards.query(QStringLiteral("SELECT DISTINCT name1 FROM 费率代号"))) {
    f.project.execute(QStringLiteral("UPDATE fl SET %1 = 0 WHERE sy = 2").arg(ostrel::store::quoteIdentifier(code[0].toString())));
  }
  EXPECT_EQ(rateStandard(f.project, 2), 1);
  EXPECT_TRUE(newflAll(f.doc, 2));
  const auto after = f.project.query(QStringLiteral("SELECT * FROM fl WHERE sy = 2 AND Code <= 13 ORDER BY Code"));
  ASSERT_EQ(after.size(), 13u);
  for (size_t r = 0; r < after.size(); ++r) {
    for (int c = 0; c < after[r].size(); ++c) {
      EXPECT_DOUBLE_EQ(after[r][c].toDouble(), before[r][c].toDouble())
          << after[r].value(QStringLiteral("mc")).toString().toStdString() << " " << after[r].columns()[c].toStdString();
    }
  }
  EXPECT_TRUE(ostrel::calc::isStale(f.doc, 2, ostrel::calc::Derived::Estimate));
  EXPECT_EQ(ostrel::calc::engine(f.doc).flreload, -1);
  EXPECT_EQ(rate(3, 1, "djsg"), 8);  // the other unit keeps its rates
}

TEST_F(FeeRates, ChangingARegionalParameterRecomputesItsRates) {
  EXPECT_EQ(rates("djsg"), (std::vector<double>{0.36, 0.44, 0.2, 9}));  // 冬二区Ⅰ
  choose(winter, QStringLiteral("4)冬一区Ⅰ"));
  EXPECT_TRUE(newfl(f.doc, 2, winter));
  EXPECT_EQ(rates("djsg"), (std::vector<double>{0.2, 0.24, 0.11, 9}));
  EXPECT_EQ(rates("jbfy"), (std::vector<double>{3.36, 3.26, 1.44, 9}));  // other columns stay
  EXPECT_TRUE(ostrel::calc::isStale(f.doc, 2, ostrel::calc::Derived::Estimate));
  EXPECT_EQ(ostrel::calc::engine(f.doc).flreload, -1);
  EXPECT_EQ(rate(3, 1, "djsg"), 8);

  // A typed number is interpolated between the thresholds, whatever option code it replaced.
  f.project.execute(QStringLiteral("UPDATE flset SET blz = '100' WHERE id = ?"), {removal});
  choose(removal, QStringLiteral("700"));
  EXPECT_TRUE(newfl(f.doc, 2, removal));
  EXPECT_EQ(rates("gdzy"), (std::vector<double>{0.43, 1.43, 0.89, 9}));
  choose(removal, QStringLiteral("1200"));  // beyond 1000 km: 每增加100km
  newfl(f.doc, 2, removal);
  EXPECT_EQ(rates("gdzy"), (std::vector<double>{0.53, 1.78, 1.09, 9}));
  choose(removal, QStringLiteral("30"));
  newfl(f.doc, 2, removal);
  EXPECT_EQ(rates("gdzy"), (std::vector<double>{0, 0, 0, 9}));
  // An option of the distance list takes its row's rates.
  choose(removal, QStringLiteral("300)300km"));
  newfl(f.doc, 2, removal);
  EXPECT_EQ(rates("gdzy"), (std::vector<double>{0.3, 1.0, 0.62, 9}));
}

TEST_F(FeeRates, ARateTypedAsPercentIsTheRateOfEveryClass) {
  choose(winter, QStringLiteral("12%"));
  EXPECT_TRUE(newfl(f.doc, 2, winter));
  EXPECT_EQ(rates("djsg"), (std::vector<double>{12, 12, 12, 12}));
  choose(pension, QStringLiteral("18.5"));
  newfl(f.doc, 2, pension);
  EXPECT_EQ(rates("ylbs"), (std::vector<double>{18.5, 18.5, 18.5, 18.5}));
  EXPECT_EQ(rate(3, 1, "ylbs"), 20);
  choose(pension, QStringLiteral("x%"));
  EXPECT_FALSE(newfl(f.doc, 2, pension));
  EXPECT_EQ(rates("ylbs"), (std::vector<double>{18.5, 18.5, 18.5, 18.5}));
}

TEST_F(FeeRates, UpperManagementIsSubtractedOnceHoweverOftenItIsComputed) {
  choose(upper, QStringLiteral("2)不计取"));
  const std::vector<double> expected{3.02, 2.93, 1.3, 9};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(newfl(f.doc, 2, upper));
    EXPECT_EQ(rates("jbfy"), expected);
  }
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
  newfl(f.doc, 2, upper);
  EXPECT_EQ(rates("jbfy"), (std::vector<double>{4, 4, 4, 4}));
}

TEST_F(FeeRates, NoManagementFeeLeavesNoRateToSubtractFrom) {
  // 企业管理 不计 gives 0; 上级管理费 不计取 would take 0.34 / 0.33 / 0.14 off it.
  choose(management, QStringLiteral("2)不计"));
  choose(upper, QStringLiteral("2)不计取"));
  EXPECT_TRUE(newfl(f.doc, 2, upper));
  EXPECT_EQ(rates("jbfy"), (std::vector<double>{0, 0, 0, 9}));
  newflAll(f.doc, 2);
  EXPECT_EQ(rates("jbfy"), (std::vector<double>{0, 0, 0, 9}));
}

TEST_F(FeeRates, NothingChangesWithoutAStandardRow) {
  const auto before = rates("djsg");
  for (const char* value : {"7)没有的选项", "2)准'一区", "2)准一区' OR '1'='1", "x)准一区"}) {
    choose(winter, QString::fromUtf8(value));
    EXPECT_FALSE(newfl(f.doc, 2, winter)) << value;
    EXPECT_EQ(rates("djsg"), before) << value;
  }
  EXPECT_FALSE(ostrel::calc::isStale(f.doc, 2, ostrel::calc::Derived::Estimate));
  EXPECT_GT(f.project.scalar(QStringLiteral("SELECT count(*) FROM flset")).toInt(), 40);
  // A parameter without a rate code; one whose column fl does not have; one of another unit.
  const QString parameters = QStringLiteral("flset (sy, \"Row\", Type, Name, PValue, blz)");
  RatesFixture::insert(f.project, parameters, {2, 30, 1, QStringLiteral("不存在的参数"), QStringLiteral("1)计"), QStringLiteral("1")});
  EXPECT_FALSE(newfl(f.doc, 2, f.project.lastInsertId()));
  RatesFixture::insert(f.standards, QStringLiteral("费率代号 (Name, name1, XM_ID)"), {QStringLiteral("测试参数"), QStringLiteral("djsg; DROP TABLE fl"), 1});
  RatesFixture::insert(f.project, parameters, {2, 31, 1, QStringLiteral("测试参数"), QStringLiteral("2)准一区"), QStringLiteral("2")});
  EXPECT_FALSE(newfl(f.doc, 2, f.project.lastInsertId()));
  EXPECT_EQ(rates("djsg"), before);
  EXPECT_FALSE(newfl(f.doc, 3, winter));
  EXPECT_FALSE(newfl(f.doc, 2, 9999));
}

TEST_F(FeeRates, TheStandardCanBeGiven) {
  RatesFixture::insert(f.standards, QStringLiteral("费率值 (fid, XM_ID, name, PValue, Value1, Value2, Value3)"),
                       {2, 1, QStringLiteral("冬二区Ⅰ"), 6, 0.5, 0.6, 0.7});
  EXPECT_TRUE(newfl(f.doc, 2, winter, 2));
  EXPECT_EQ(rates("djsg"), (std::vector<double>{0.5, 0.6, 0.7, 9}));
  // Without a rate-standard parameter the unit has standard 0, which has no rows.
  f.project.execute(QStringLiteral("DELETE FROM flset WHERE sy = 2 AND Type = 19"));
  EXPECT_EQ(rateStandard(f.project, 2), 0);
  EXPECT_FALSE(newfl(f.doc, 2, winter));
}

}  // namespace
