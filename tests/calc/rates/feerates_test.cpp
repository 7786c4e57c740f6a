/*
 * Fills a document's fee-rate cache from a unit's fee program and rate rows, then looks rates up
 * by program line and fee class. Each test adds its lines and rates through the fixture, calls
 * readfl for one unit and reads the result with cachedRate. Rates come back as text, and an empty
 * string means that nothing is held for that line and class.
 */
#include "calc/enginestate.h"
#include "calc/rates/feerates.h"

#include "calc/projectfixture.h"

#include <gtest/gtest.h>

namespace {

using ostrel::calc::cachedRate;
using ostrel::test::ProjectFixture;

QVariantMap glf(double rate) { return {{QStringLiteral("glf"), rate}}; }

TEST(FeeRateCache, HoldsEachRateLineByFeeClass) {
  ProjectFixture p;
  p.feeLine(2, 1, QStringLiteral("rgf"), QString());
  p.feeLine(2, 2, QStringLiteral("f1"), QStringLiteral("lr%-3"));  // borrows: no entry of its own
  p.feeLine(2, 3, QStringLiteral("f1"), QStringLiteral("glf%"));
  p.feeLine(2, 4, QStringLiteral("f1"), QStringLiteral("xyz%"));   // fl has no such column
  p.feeLine(2, 5, QStringLiteral("f1"), QStringLiteral("lr%"));
  p.rates(2, 1, {{QStringLiteral("glf"), 8}, {QStringLiteral("lr"), 7.42}});
  p.rates(2, 2, {{QStringLiteral("glf"), 7.5}, {QStringLiteral("lr"), QVariant()}});
  p.rates(2, 5, {{QStringLiteral("glf"), 6}, {QStringLiteral("lr"), 7}});
  // Class 3 exists only in unit 3, so a 99 found after reading unit 2 would show that units were
  // mixed.
  p.rates(3, 3, glf(99));  // another unit's rates
  ostrel::calc::rereadRates(p.doc);

  ostrel::calc::readfl(p.doc, 2);

  EXPECT_EQ(ostrel::calc::engine(p.doc).flreload, 0);
  EXPECT_EQ(ostrel::calc::engine(p.doc).flcache.size(), 5u + 2u);  // lines 0 .. count + 1
  EXPECT_EQ(cachedRate(p.doc, 3, 1), QStringLiteral("8"));
  EXPECT_EQ(cachedRate(p.doc, 3, 2), QStringLiteral("7.5"));
  EXPECT_EQ(cachedRate(p.doc, 3, 5), QStringLiteral("6"));
  EXPECT_EQ(cachedRate(p.doc, 3, 3), QString());
  EXPECT_EQ(cachedRate(p.doc, 2, 1), QString());
  EXPECT_EQ(cachedRate(p.doc, 4, 1), QString());
  EXPECT_EQ(cachedRate(p.doc, 5, 1), QStringLiteral("7.42"));
  EXPECT_EQ(cachedRate(p.doc, 5, 2), QString());  // a null rate
  EXPECT_EQ(cachedRate(p.doc, 5, 5), QStringLiteral("7"));
  EXPECT_EQ(cachedRate(p.doc, 3, 21), QString());  // outside the cache
  EXPECT_EQ(cachedRate(p.doc, 40, 1), QString());
}

TEST(FeeRateCache, EachDocumentKeepsItsOwn) {
  ProjectFixture a, b;
  for (ProjectFixture* p : {&a, &b}) p->feeLine(2, 1, QStringLiteral("rgf"), QStringLiteral("glf%"));
  a.rates(2, 1, glf(8));
  b.rates(2, 1, glf(5));
  // Both caches are filled before either is read; one shared between documents would answer 5 for
  // the first.
  ostrel::calc::readfl(a.doc, 2);
  ostrel::calc::readfl(b.doc, 2);
  EXPECT_EQ(cachedRate(a.doc, 1, 1), QStringLiteral("8"));
  EXPECT_EQ(cachedRate(b.doc, 1, 1), QStringLiteral("5"));
}

// A unit without a sheet-1 program leaves no rates of the unit filled before.
TEST(FeeRateCache, AnEmptyProgramClearsIt) {
  ProjectFixture p;
  p.feeLine(2, 1, QStringLiteral("rgf"), QStringLiteral("glf%"));
  p.rates(2, 1, glf(8));
  ostrel::calc::readfl(p.doc, 2);
  // Proves the cache held a rate, so the empty result below comes from clearing it.
  ASSERT_EQ(cachedRate(p.doc, 1, 1), QStringLiteral("8"));
  ostrel::calc::rereadRates(p.doc);
  // Unit 3 has no fee lines, so even the slots around the lines go: the size is 0, not 2.
  ostrel::calc::readfl(p.doc, 3);
  EXPECT_EQ(ostrel::calc::engine(p.doc).flreload, 0);
  EXPECT_TRUE(ostrel::calc::engine(p.doc).flcache.empty());
  EXPECT_EQ(cachedRate(p.doc, 1, 1), QString());
}

}  // namespace
