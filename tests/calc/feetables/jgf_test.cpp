#include "calc/feetables/jgf.h"

#include "calc/variables/variables.h"
#include "calc/ratesfixture.h"

#include <gtest/gtest.h>

namespace {

using ostrel::calc::FeeTier;
using ostrel::calc::feeTierOf;
using ostrel::calc::jgf;
using ostrel::calc::jsbl;
using ostrel::calc::progressiveFee;
using ostrel::calc::rebl;
using ostrel::test::RatesFixture;

const std::vector<FeeTier> kThreeTiers = {{0, 3.48}, {500, 2.73}, {1000, 2.18}};

TEST(ProgressiveFee, EachBandTakesItsPartOfTheBaseAtItsRate) {
  // 500 × 3.48 % + 300 × 2.73 % (units of 10,000 yuan).
  EXPECT_NEAR(progressiveFee(kThreeTiers, 800), 25.59, 1e-9);
  EXPECT_NEAR(progressiveFee(kThreeTiers, 300), 300 * 0.0348, 1e-9);
  EXPECT_NEAR(progressiveFee(kThreeTiers, 500), 17.4, 1e-9);
  // Above the last bound the last rate goes on: 17.4 + 13.65 + 1000 × 2.18 %.
  EXPECT_NEAR(progressiveFee(kThreeTiers, 2000), 17.4 + 13.65 + 21.8, 1e-9);
  EXPECT_EQ(progressiveFee(kThreeTiers, 0), 0);
  EXPECT_EQ(progressiveFee({}, 800), 0);
  EXPECT_NEAR(progressiveFee({{0, 2.5}}, 800), 20, 1e-9);
}

TEST(ProgressiveFee, TierTexts) {
  EXPECT_DOUBLE_EQ(feeTierOf(QStringLiteral("500,2.73")).bound, 500);
  EXPECT_DOUBLE_EQ(feeTierOf(QStringLiteral("500,2.73")).rate, 2.73);
  EXPECT_DOUBLE_EQ(feeTierOf(QStringLiteral("500")).bound, 0);
  EXPECT_DOUBLE_EQ(feeTierOf(QStringLiteral("500")).rate, 0);
}

// The shipped standards: 1 the owner's management fee of JTG B06-2007 (3.48 % up to 500, 2.73 %
// up to 1000, ...), 2 a supervision fee (2.5 % up to 500, 2.18 % up to 1000, ...).
class ManagementFee : public testing::Test {
 protected:
  void chooseStandard(int unit, const QString& text) {
    RatesFixture::insert(f.project, QStringLiteral("gcxx (sy, syid, bl, nr)"), {unit, QStringLiteral("0103"), QStringLiteral("ljbf"), text});
  }
  RatesFixture f;
};

TEST_F(ManagementFee, TheWorkedExampleOfTheStandard) {
  chooseStandard(2, QStringLiteral("1)建设单位(业主)管理费"));
  rebl(f.doc, QStringLiteral("A"), 8000000);  // 800 × 10,000 yuan
  EXPECT_NEAR(jgf(f.doc, 2), 255900, 1e-6);
  // In a formula the fee is rounded as every formula of its grid.
  EXPECT_DOUBLE_EQ(jsbl(f.doc, 2, QStringLiteral("jgf"), 13), 255900);
  rebl(f.doc, QStringLiteral("A"), 1234567.891);
  const double fee = 1234567.891 * 0.0348;
  EXPECT_NEAR(jgf(f.doc, 2), fee, 1e-6);
  EXPECT_DOUBLE_EQ(jsbl(f.doc, 2, QStringLiteral("jgf"), 13), 42962.96);
  EXPECT_DOUBLE_EQ(jsbl(f.doc, 2, QStringLiteral("jgf"), 1), 42962.963);
  // Six bands of the standard: 17.4 + 13.65 + 87.2 + 92 + 608 + 127 (units of 10,000 yuan).
  rebl(f.doc, QStringLiteral("A"), 600000000);
  EXPECT_NEAR(jgf(f.doc, 2), 9452500, 1e-6);
}

TEST_F(ManagementFee, OnlyTheWholeTextJgfStandsForTheFee) {
  chooseStandard(2, QStringLiteral("1)建设单位(业主)管理费"));
  rebl(f.doc, QStringLiteral("A"), 8000000);
  QString rewritten;
  jsbl(f.doc, 2, QStringLiteral("jgf"), 13, &rewritten);
  EXPECT_EQ(rewritten, QStringLiteral("255900"));
  EXPECT_DOUBLE_EQ(jsbl(f.doc, 2, QStringLiteral("JGF"), 13), 0);
  EXPECT_DOUBLE_EQ(jsbl(f.doc, 2, QStringLiteral("2*jgf"), 13), 0);
  EXPECT_DOUBLE_EQ(jsbl(f.doc, 2, QStringLiteral("jgf "), 13), 0);
}

TEST_F(ManagementFee, NothingToComputeGivesZero) {
  rebl(f.doc, QStringLiteral("A"), 8000000);
  EXPECT_EQ(jgf(f.doc, 2), 0);  // no standard chosen
  chooseStandard(2, QStringLiteral("7)没有分档的标准"));
  EXPECT_EQ(jgf(f.doc, 2), 0);  // a standard without tiers
  chooseStandard(3, QStringLiteral("2"));
  ostrel::calc::scbl(f.doc, QStringLiteral("A"));
  EXPECT_EQ(jgf(f.doc, 3), 0);  // A undefined: base 0
  rebl(f.doc, QStringLiteral("A"), 50000);
  EXPECT_NEAR(jgf(f.doc, 3), 1250, 1e-9);  // the standard number alone, without ")"
}

TEST_F(ManagementFee, EachUnitUsesItsOwnStandard) {
  chooseStandard(2, QStringLiteral("1)建设单位(业主)管理费"));
  chooseStandard(3, QStringLiteral("2)工程监理费"));
  rebl(f.doc, QStringLiteral("A"), 8000000);
  EXPECT_NEAR(jgf(f.doc, 2), 255900, 1e-6);
  EXPECT_NEAR(jgf(f.doc, 3), 190400, 1e-6);  // 500 × 2.5 % + 300 × 2.18 %
}

}  // namespace
