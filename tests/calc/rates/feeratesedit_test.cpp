#include "calc/enginestate.h"
#include "calc/rates/feeratesedit.h"

#include "calc/ratesfixture.h"
#include "calc/staleness.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel::calc;
using ostrel::store::StoreError;
using ostrel::test::RatesFixture;

// One unit project (2) with the rates and parameters of the shipped fee-rate file, and a second
// unit (3) with the same, so that nothing done to one reaches the other.
class RateEdits : public testing::Test {
 protected:
  void SetUp() override {
    f.addRates(2);
    f.addRates(3);
  }
  qint64 parameter(const char* name) const { return f.parameter(2, QString::fromUtf8(name)); }
  QString choices(const char* name) const { return parameterChoices(f.doc, 2, parameter(name)); }
  QVariant stored(const char* column, qint64 id) const {
    return f.project.scalar(QStringLiteral("SELECT %1 FROM flset WHERE id = ?").arg(QString::fromUtf8(column)), {id});
  }
  double rate(int unit, int feeClass, const char* column) const {
    return f.project.scalar(QStringLiteral("SELECT %1 FROM fl WHERE sy = ? AND Code = ?").arg(QString::fromUtf8(column)), {unit, feeClass})
        .toDouble();
  }
  qint64 rateRow(int unit, int feeClass) const {
    return f.project.scalar(QStringLiteral("SELECT id FROM fl WHERE sy = ? AND Code = ?"), {unit, feeClass}).toLongLong();
  }

  RatesFixture f;
};

TEST_F(RateEdits, ChoicesByKindOfParameter) {
  // The region line reads the option table 0.
  EXPECT_EQ(choices("工程所在地"),
            QStringLiteral("|1)北京市|2)河北省|3)辽宁省|4)江苏省|5)湖南省|6)广东省|7)四川省|8)新疆维吾尔自治区"));
  // The rate standard: the standards of its table that apply everywhere ("*").
  EXPECT_EQ(choices("费率标准"), QStringLiteral("|1)部颁标准(JTG B06-2007)"));
  // An option parameter: the rows of its rate item under the unit's standard, by code.
  EXPECT_EQ(choices("冬季施工"), QStringLiteral("|1)不计|2)准一区|3)准二区|4)冬一区Ⅰ|5)冬一区Ⅱ|6)冬二区Ⅰ|7)冬二区Ⅱ|8)冬三区|9)冬四区"));
  // A distance: its thresholds, the increment row last.
  EXPECT_EQ(choices("工地转移(km)"), QStringLiteral("|50)50km|100)100km|300)300km|500)500km|1000)1000km|99999)每增加100km"));
  // The combined mileage is computed in its dialog; rates that are typed have no choices.
  EXPECT_EQ(choices("综合里程(km)"), kMileageButton);
  EXPECT_EQ(choices("养老保险费(%)"), QString());
  // A parameter of another unit offers nothing here.
  EXPECT_EQ(parameterChoices(f.doc, 2, f.parameter(3, QStringLiteral("冬季施工"))), QString());
}

TEST_F(RateEdits, StandardsOfTheUnitsRegion) {
  f.standards.execute(QStringLiteral("DELETE FROM 费率标准 WHERE lb = 1"));
  RatesFixture::insert(f.standards, QStringLiteral("费率标准 (FType, lb, fid, Name, note)"), {19, 1, 2, QStringLiteral("北京补充标准"), QStringLiteral("北京市,天津市")});
  RatesFixture::insert(f.standards, QStringLiteral("费率标准 (FType, lb, fid, Name, note)"), {19, 1, 3, QStringLiteral("广东补充标准"), QStringLiteral("广东省")});
  EXPECT_EQ(choices("费率标准"), QStringLiteral("|2)北京补充标准"));
  f.project.execute(QStringLiteral("UPDATE flset SET PValue = '6)广东省' WHERE sy = 2 AND Type = 100"));
  EXPECT_EQ(choices("费率标准"), QStringLiteral("|3)广东补充标准"));
  // A region no standard names, and no standard for everywhere: nothing to choose from.
  f.project.execute(QStringLiteral("UPDATE flset SET PValue = '5)湖南省' WHERE sy = 2 AND Type = 100"));
  EXPECT_EQ(choices("费率标准"), QString());
}

TEST_F(RateEdits, AChosenOptionRecomputesItsRates) {
  ostrel::calc::engine(f.doc).stale.clear();
  ostrel::calc::engine(f.doc).flreload = 0;
  const qint64 winter = parameter("冬季施工");
  const ParameterEdit edit = storeParameter(f.doc, 2, winter, QStringLiteral("8)冬三区"));
  EXPECT_TRUE(edit.found);
  EXPECT_EQ(edit.blz, QStringLiteral("8"));
  EXPECT_EQ(edit.seasonTip, QString());
  EXPECT_EQ(stored("PValue", winter).toString(), QStringLiteral("8)冬三区"));
  EXPECT_EQ(stored("blz", winter).toString(), QStringLiteral("8"));
  EXPECT_DOUBLE_EQ(rate(2, 1, "djsg"), 0.72);
  EXPECT_DOUBLE_EQ(rate(2, 10, "djsg"), 2.94);
  EXPECT_DOUBLE_EQ(rate(2, 13, "djsg"), 0.28);
  EXPECT_DOUBLE_EQ(rate(3, 1, "djsg"), 0.36);  // the other unit keeps its rates
  EXPECT_TRUE(ostrel::calc::isStale(f.doc, 2, ostrel::calc::Derived::Estimate));
  EXPECT_EQ(ostrel::calc::engine(f.doc).flreload, -1);
}

TEST_F(RateEdits, ATypedDistanceIsInterpolated) {
  const qint64 removal = parameter("工地转移(km)");
  const ParameterEdit edit = storeParameter(f.doc, 2, removal, QStringLiteral("200"));
  // The code of a number, as the template holds it: the 代码 cell does not go empty.
  EXPECT_EQ(edit.blz, QStringLiteral("999"));
  EXPECT_EQ(stored("blz", removal).toString(), QStringLiteral("999"));
  // Class 2: 0.7 at 100 km, 1.0 at 300 km.
  EXPECT_DOUBLE_EQ(rate(2, 2, "gdzy"), 0.85);
  // A rate typed for a parameter that is a rate itself.
  const qint64 pension = parameter("养老保险费(%)");
  EXPECT_EQ(storeParameter(f.doc, 2, pension, QStringLiteral("18")).blz, QStringLiteral("999"));
  EXPECT_EQ(stored("blz", pension).toString(), QStringLiteral("999"));
  EXPECT_DOUBLE_EQ(rate(2, 1, "ylbs"), 18);
  EXPECT_DOUBLE_EQ(rate(2, 13, "ylbs"), 18);
}

TEST_F(RateEdits, ADistanceRefusesText) {
  const qint64 removal = parameter("工地转移(km)");
  storeParameter(f.doc, 2, removal, QStringLiteral("200"));
  ostrel::calc::engine(f.doc).stale.clear();
  for (const char* text : {"100km", "abc", ""}) {
    const ParameterEdit edit = storeParameter(f.doc, 2, removal, QString::fromUtf8(text));
    EXPECT_TRUE(edit.found);
    EXPECT_EQ(edit.refused, QStringLiteral("[工地转移(km)]请输入数值！")) << text;
    EXPECT_EQ(stored("PValue", removal).toString(), QStringLiteral("200")) << text;
    EXPECT_DOUBLE_EQ(rate(2, 2, "gdzy"), 0.85) << text;
  }
  EXPECT_FALSE(ostrel::calc::isStale(f.doc, 2, ostrel::calc::Derived::Estimate));
  EXPECT_TRUE(storeParameter(f.doc, 2, removal, QStringLiteral("300")).refused.isEmpty());
  EXPECT_DOUBLE_EQ(rate(2, 2, "gdzy"), 1.0);
}

TEST_F(RateEdits, TheRegionLineGivesItsSeasonNotes) {
  const qint64 region = parameter("工程所在地");
  const ParameterEdit edit = storeParameter(f.doc, 2, region, QStringLiteral("6)广东省"));
  EXPECT_EQ(edit.blz, QStringLiteral("6"));
  EXPECT_EQ(edit.seasonTip, QStringLiteral("[雨季施工]:\n广东省全境：雨季施工Ⅱ区，雨季期6个月（4～9月）。\n[冬季施工]:\n"
                                           "广东省全境：不计冬季施工增加费。"));
  EXPECT_EQ(storeParameter(f.doc, 2, region, QStringLiteral("99)某地")).seasonTip, QString());
}

// Season notes that cannot be read are not shown; the region chosen is stored all the same and not
// reported as a failure.
TEST_F(RateEdits, UnreadableSeasonNotesDoNotFailTheRegionsEdit) {
  const qint64 region = parameter("工程所在地");
  f.standards.execute(QStringLiteral("DROP TABLE 地区列表"));
  ParameterEdit edit;
  ASSERT_NO_THROW(edit = storeParameter(f.doc, 2, region, QStringLiteral("6)广东省")));
  EXPECT_TRUE(edit.found);
  EXPECT_EQ(edit.seasonTip, QString());
  EXPECT_EQ(stored("PValue", region).toString(), QStringLiteral("6)广东省"));
}

TEST_F(RateEdits, AFailedRecomputationStoresNothing) {
  const qint64 winter = parameter("冬季施工");
  f.project.executeScript(QStringLiteral("CREATE TRIGGER locked BEFORE UPDATE ON fl BEGIN SELECT RAISE(ABORT, 'locked'); END;"));
  EXPECT_THROW(storeParameter(f.doc, 2, winter, QStringLiteral("8)冬三区")), StoreError);
  EXPECT_EQ(stored("PValue", winter).toString(), QStringLiteral("6)冬二区Ⅰ"));
  EXPECT_DOUBLE_EQ(rate(2, 1, "djsg"), 0.36);
  EXPECT_FALSE(storeParameter(f.doc, 2, f.parameter(3, QStringLiteral("冬季施工")), QStringLiteral("8)冬三区")).found);
}

struct RateCase {
  const char* field;
  const char* text;
  bool stored;
  QVariant value;  // what the column holds afterwards
};

class TypedRates : public RateEdits, public testing::WithParamInterface<RateCase> {};

TEST_P(TypedRates, RatesAreNumbersOfRateColumns) {
  const RateCase& c = GetParam();
  const qint64 id = rateRow(2, 1);
  ostrel::calc::engine(f.doc).stale.clear();
  EXPECT_EQ(storeRate(f.doc, 2, id, QString::fromUtf8(c.field), QString::fromUtf8(c.text)), c.stored);
  EXPECT_EQ(ostrel::calc::isStale(f.doc, 2, ostrel::calc::Derived::Estimate), c.stored);
  const QString column = QString::fromUtf8(c.field).compare(QLatin1String("Expr1")) == 0 ? QStringLiteral("djsg") : QString::fromUtf8(c.field);
  const QVariant now = f.project.scalar(QStringLiteral("SELECT %1 FROM fl WHERE id = ?").arg(ostrel::store::quoteIdentifier(column)), {id});
  if (c.value.isNull()) {
    EXPECT_TRUE(now.isNull()) << now.toString().toStdString();
  } else {
    EXPECT_EQ(now.toString(), c.value.toString());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, TypedRates,
    testing::Values(RateCase{"djsg", "0.5", true, 0.5},
                    RateCase{"DJSG", " 1.25 ", true, 1.25},
                    RateCase{"djsg", "", true, QVariant()},
                    RateCase{"djsg", "abc", false, 0.36},
                    RateCase{"mc", "人工土方(改)", true, QStringLiteral("人工土方(改)")},
                    RateCase{"Code", "7", false, 1},
                    RateCase{"Expr1", "3", false, 0.36}));

TEST_F(RateEdits, ARateOfAnotherUnitIsNotTouched) {
  EXPECT_FALSE(storeRate(f.doc, 2, rateRow(3, 1), QStringLiteral("djsg"), QStringLiteral("5")));
  EXPECT_DOUBLE_EQ(rate(3, 1, "djsg"), 0.36);
}

}  // namespace
