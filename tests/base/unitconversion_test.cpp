// Converting quantities between unit texts: counts, base units of one measure, units that do not
// convert.

#include "base/unitconversion.h"

#include <gtest/gtest.h>

#include <optional>

using namespace ostrel;

// The ratio is the factor that turns an amount in the first unit into an amount in the second,
// leading counts included: 公里 to 100m is 1000 / 100 = 10.
TEST(UnitConversion, ConvertsUnitsOfOneMeasureAndRefusesOthers) {
  struct Case {
    const char* from;
    const char* to;
    // Empty where the conversion must be refused: different measures, an empty text, a zero count,
    // or a qualified unit such as 压实方 against the plain one.
    std::optional<double> ratio;
  };
  const Case cases[] = {
      {"m2", "1000m2", 0.001},          {"m3", "1000m3", 0.001},     {"1000m3", "m3", 1000},
      {"100m3", "10m3", 10},            {"t", "kg", 1000},           {"kg", "t", 0.001},
      {"千克", "吨", 0.001},            {"km", "m", 1000},           {"公里", "100m", 10},
      {"m³", "10M3", 0.1},              {"平方米", "1000m2", 0.001}, {"台班", "10台班", 0.1},
      {"1000m3压实方", "m3压实方", 1000}, {"m2", "1000m3", std::nullopt}, {"m3", "1000m3压实方", std::nullopt},
      {"个", "台", std::nullopt},       {"t", "m3", std::nullopt},   {"", "m3", std::nullopt},
      {"m3", "", std::nullopt},         {"0m3", "m3", std::nullopt}, {"公路公里", "km", std::nullopt},
      {"m/座", "10m", 0.1},             {"m3/m", "1000m3", 0.001},   {"dm3", "m3", 0.001},
  };
  for (const Case& c : cases) {
    const auto r = unitRatio(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // Ends the test on a mismatch, so the dereference below never meets an empty result.
    ASSERT_EQ(r.has_value(), c.ratio.has_value());
    if (c.ratio) EXPECT_DOUBLE_EQ(*r, *c.ratio);
  }
}

TEST(UnitConversion, BaseRatioLeavesTheCountsAside) {
  // The 100 is ignored, giving 1000 kg per t; with counts it would be 10.
  EXPECT_DOUBLE_EQ(*baseUnitRatio(QStringLiteral("t"), QStringLiteral("100kg")), 1000);
  EXPECT_DOUBLE_EQ(*baseUnitRatio(QStringLiteral("m2"), QStringLiteral("1000m2")), 1);
  EXPECT_FALSE(baseUnitRatio(QStringLiteral("m2"), QStringLiteral("1000m3")));
}
