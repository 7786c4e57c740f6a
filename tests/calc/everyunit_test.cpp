// The recalculation of every unit stopped by its watch: nothing of it is kept, neither figures nor
// the marks of what is stale, wherever it stops; let run, it computes every unit.

#include "calc/enginestate.h"
#include "calc/staleness.h"
#include "calc/uptodate.h"

#include "calc/twounits.h"

#include <gtest/gtest.h>

namespace {

using ostrel::test::TwoUnits;
namespace calc = ostrel::calc;

TEST(EveryUnitRecalculation, StoppedAtAnyAskLeavesTheProjectAsItWas) {
  TwoUnits t;
  const QStringList before = t.figures();
  const auto staleBefore = calc::engine(t.project.doc).stale;
  int stoppedRuns = 0;
  for (int stopAt = 1; stopAt < 100; ++stopAt) {
    int asks = 0;
    std::vector<std::pair<int, int>> counts;
    const calc::UpToDateResult r =
        calc::bringEveryUnitUpToDate(t.project.doc, false, {}, [&](qint64, int done, int total) {
          counts.emplace_back(done, total);
          return ++asks < stopAt;
        });
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.front(), std::make_pair(0, 2));
    if (!r.cancelled) {
      // Let run: both units are computed, each with its own quantity, and the last ask saw both done.
      EXPECT_TRUE(r.computed);
      EXPECT_EQ(counts.back(), std::make_pair(2, 2));
      EXPECT_DOUBLE_EQ(t.project.number(t.top[1], QStringLiteral("hj")), 400);
      EXPECT_DOUBLE_EQ(t.project.number(t.top[3], QStringLiteral("hj")), 600);
      EXPECT_FALSE(calc::anyStale(t.project.doc, 1, false));
      EXPECT_FALSE(calc::anyStale(t.project.doc, 3, false));
      break;
    }
    ++stoppedRuns;
    SCOPED_TRACE(stopAt);
    EXPECT_FALSE(r.computed);
    EXPECT_EQ(t.figures(), before);
    EXPECT_EQ(calc::engine(t.project.doc).stale, staleBefore);
  }
  // Before each unit, while each computes, and before the end.
  EXPECT_GE(stoppedRuns, 5);
}

}  // namespace
