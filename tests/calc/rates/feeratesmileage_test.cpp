/*
 * Covers the combined mileage from its texts to the rates it drives. Distances and weights are
 * combined into one figure, the texts are stored as a single settings entry, and the figure is
 * written to the unit's mileage parameter, which changes the interpolated rate and marks the
 * estimate stale. A separate test reads rates out of class option texts.
 */
#include "calc/rates/feeratesmileage.h"

#include "calc/rates/feeratesclasschoice.h"
#include "calc/ratesfixture.h"
#include "calc/staleness.h"
#include "store/numbers/values.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel::calc;
using ostrel::numberText;
using ostrel::test::RatesFixture;

// Only the four distances are replaced; the weights in texts 4 to 7 stay at their defaults of
// 0.06, 0.09, 0.15 and 0.7.
MileageTexts withDistances(const char* grain, const char* fuel, const char* vegetables, const char* water) {
  MileageTexts texts = defaultMileage();
  texts[0] = QString::fromUtf8(grain);
  texts[1] = QString::fromUtf8(fuel);
  texts[2] = QString::fromUtf8(vegetables);
  texts[3] = QString::fromUtf8(water);
  return texts;
}

TEST(CombinedMileage, WeightedDistances) {
  // 10 × 0.06 + 20 × 0.09 + 5 × 0.15 + 1 × 0.7 = 3.85. With fuel blank its whole share becomes 3,
  // not 3 × 0.09: 0.6 + 3 + 0.75 + 0.7 = 5.05. Blank grain or vegetables add 0.
  EXPECT_EQ(numberText(combinedMileage(withDistances("10", "20", "5", "1"))), QStringLiteral("3.85"));
  EXPECT_EQ(numberText(combinedMileage(withDistances("10", "", "5", "1"))), QStringLiteral("5.05"));  // fuel counts 3
  EXPECT_EQ(numberText(combinedMileage(withDistances("", "20", "", "1"))), QStringLiteral("2.5"));
  MileageTexts noWeights = withDistances("10", "20", "5", "1");
  // A blank fuel weight has the same effect as a blank fuel distance.
  noWeights[5] = QString();
  EXPECT_EQ(numberText(combinedMileage(noWeights)), QStringLiteral("5.05"));
  EXPECT_EQ(numberText(combinedMileage(defaultMileage())), QStringLiteral("0"));
}

TEST(CombinedMileage, KeptInTheSettingsAndAppliedToItsParameter) {
  RatesFixture f;
  f.addRates(2);
  const qint64 mileage = f.parameter(2, QStringLiteral("综合里程(km)"));

  EXPECT_EQ(loadMileage(f.project)[kMileageResult], QStringLiteral("0"));  // the template's row
  // With the row gone, loading falls back to the defaults, and applying has to create the row
  // again.
  f.project.execute(QStringLiteral("DELETE FROM xtxx WHERE mc = '里程计算'"));
  EXPECT_EQ(loadMileage(f.project), defaultMileage());
  MileageTexts texts = withDistances("10", "20", "5", "1");
  // The result is a text like the others and is filled in before applying; it is what the
  // parameter receives below.
  texts[kMileageResult] = numberText(combinedMileage(texts));
  EXPECT_TRUE(applyMileage(f.doc, 2, mileage, texts));
  EXPECT_EQ(f.project.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc = '里程计算'")).toString(),
            QStringLiteral("10\\20\\5\\1\\0.06\\0.09\\0.15\\0.7\\3.85\\"));
  EXPECT_EQ(loadMileage(f.project), texts);
  const auto parameter = f.project.queryOne(QStringLiteral("SELECT PValue, blz FROM flset WHERE id = ?"), {mileage});
  EXPECT_EQ((*parameter)[0].toString(), QStringLiteral("3.85"));
  EXPECT_EQ((*parameter)[1].toString(), QStringLiteral("999"));
  // Class 1 between 3 km (0.23) and 5 km (0.28): 0.23 + round(0.85 × 0.05 / 2, 2).
  EXPECT_DOUBLE_EQ(f.project.scalar(QStringLiteral("SELECT spyf FROM fl WHERE sy = 2 AND Code = 1")).toDouble(), 0.25);
  EXPECT_TRUE(ostrel::calc::isStale(f.doc, 2, ostrel::calc::Derived::Estimate));

  texts[0] = QStringLiteral("12");
  EXPECT_FALSE(applyMileage(f.doc, 2, 9999, texts));  // no such parameter: only the settings are kept
  EXPECT_EQ(loadMileage(f.project)[0], QStringLiteral("12"));
}

// An option's rate is the number it starts with, returned as text; the bar at the end of the list
// makes no empty option. Without a leading number, or with a malformed one such as 1.2.3, there is
// no rate rather than 0.
TEST(ClassRates, OptionsAndTheirRates) {
  EXPECT_EQ(classRateOptions(QStringLiteral("35一类|30二类|25三类|")),
            (QStringList{QStringLiteral("35一类"), QStringLiteral("30二类"), QStringLiteral("25三类")}));
  EXPECT_EQ(classRateOf(QStringLiteral("30二类")), QStringLiteral("30"));
  EXPECT_EQ(classRateOf(QStringLiteral(" 12.5 ")), QStringLiteral("12.5"));
  EXPECT_EQ(classRateOf(QStringLiteral("7.5一类[山区]")), QStringLiteral("7.5"));
  EXPECT_EQ(classRateOf(QStringLiteral("8[备注]")), QStringLiteral("8"));
  EXPECT_EQ(classRateOf(QStringLiteral("一类")), std::nullopt);
  EXPECT_EQ(classRateOf(QStringLiteral("1.2.3类")), std::nullopt);
  EXPECT_EQ(classRateOf(QString()), std::nullopt);
}

}  // namespace
