// What the opening of a project computes before its window shows: with every figure current but the
// fee results (which read the unit's sums alone), none of the unit's rows and lines, so that their
// readings can wait for the window (calc::onlyFeesToCompute).

#include "calc/staleness.h"
#include "calc/twounits.h"
#include "calc/uptodate.h"
#include "document/gridnumber.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ostrel;
using ostrel::test::TwoUnits;

// Checks, mark by mark, which stale figures still let onlyFeesToCompute answer true for unit 1.
// Each case pairs a change to the project with the answer expected after it. The test builds a new
// fixture, brings its units up to date, applies the change and then asks, so the answer depends on
// that change alone and not on what an earlier case left behind.
struct Case {
  const char* what;
  std::function<void(TwoUnits&)> change;
  bool onlyFees;
};

TEST(OpeningComputation, OnlyTheFeeResultsWhenEveryOtherFigureIsCurrent) {
  const std::vector<Case> cases{
      {"nothing stale", [](TwoUnits&) {}, true},
      {"opened", [](TwoUnits& t) { calc::markOpened(t.project.doc); }, true},
      {"the fee tables", [](TwoUnits& t) { calc::markStale(t.project.doc, 1, calc::Derived::FeeTables); }, true},
      {"the summary", [](TwoUnits& t) { calc::markSummaryRecalculation(t.project.doc, 1); }, true},
      {"another unit's estimate", [](TwoUnits& t) { calc::markUnitRecalculation(t.project.doc, 3); }, true},
      {"the estimate", [](TwoUnits& t) { calc::markSheetRecalculation(t.project.doc, 1, kEstimateGrid); }, false},
      {"the material sheet", [](TwoUnits& t) { calc::markSheetRecalculation(t.project.doc, 1, kMaterialSheetGrid); }, false},
      {"the material prices", [](TwoUnits& t) { calc::markStale(t.project.doc, 1, calc::Derived::MaterialPrices); }, false},
      {"a row costed again", [](TwoUnits& t) { calc::markRowStale(t.project.doc, 1, kEstimateGrid, t.item[1]); }, false},
      {"a row summed again", [](TwoUnits& t) { calc::markSumStale(t.project.doc, 1, kEstimateGrid, t.top[1]); }, false},
      {"a row of the material sheet", [](TwoUnits& t) { calc::markRowStale(t.project.doc, 1, kMaterialSheetGrid, t.item[1]); }, false},
      {"opened with a fee reading the labour days",
       [](TwoUnits& t) {
         // The line is added after the figures were computed. Multiplied by 0 it is worth nothing,
         // yet its text names grs, and that turns the answer from true, as in the plain "opened"
         // case, to false.
         t.project.feeLine(1, 3, QStringLiteral("grs*0"), QString());
         calc::markOpened(t.project.doc);
       },
       false},
      {"a fee reading the labour days, the summary current",
       [](TwoUnits& t) {
         // The same fee line, but with just the fee tables marked instead of the whole opening,
         // leaves the answer true.
         t.project.feeLine(1, 3, QStringLiteral("grs*0"), QString());
         calc::markStale(t.project.doc, 1, calc::Derived::FeeTables);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoUnits t;
    // Shows that a false answer is possible before the update, so the true answers below are
    // earned by it.
    ASSERT_FALSE(calc::onlyFeesToCompute(t.project.doc, 1)) << "every figure of the fixture is stale";
    calc::bringEveryUnitUpToDate(t.project.doc, true);
    ASSERT_FALSE(calc::anyStale(t.project.doc, 1, true));
    c.change(t);
    EXPECT_EQ(calc::onlyFeesToCompute(t.project.doc, 1), c.onlyFees);
  }
}

}  // namespace
