// A market price that moves makes stale what reads it, in every unit: the estimate of a unit whose
// lines hold the code and the self-procured material sheet of a unit whose sheet-10 rows do.

#include "calc/prices/marketprice.h"
#include "calc/staleness.h"
#include "calc/uptodate.h"

#include "calc/twounits.h"

#include <gtest/gtest.h>

namespace {

using ostrel::test::M;
using ostrel::test::TwoUnits;
namespace calc = ostrel::calc;

TEST(PriceUsers, AMovedPriceMarksTheSheetsThatReadItInEveryUnit) {
  TwoUnits t;
  ostrel::DocSlot& doc = t.project.doc;
  // Unit 3 makes sand itself: a row of its material sheet with a line of sand.
  doc.dqsy = 3;
  const qint64 made = t.project.row(M({{"bg", 10}, {"lb", "分项"}, {"lbid", 1}, {"gcl", 1.0}}));
  t.project.insert(QStringLiteral("hlb"), M({{"id", made}, {"lb", 3}, {"cjid", "899"}, {"cjlb", 2}, {"dedj", 40.0}, {"scdj", 40.0}, {"shl", 1.0}}));
  t.project.insert(QStringLiteral("cjb"), M({{"cjid", "899"}, {"mc", "中(粗)砂"}, {"cjlb", 2}, {"dedj", 40.0}, {"scdj", 40.0}}));
  doc.dqsy = 1;
  calc::bringEveryUnitUpToDate(doc, true);
  ASSERT_FALSE(calc::anyStale(doc, 3, true));

  ASSERT_TRUE(calc::savescdj(doc, QStringLiteral("899"), QStringLiteral("45")).ok);
  EXPECT_TRUE(calc::isStale(doc, 3, calc::Derived::MaterialSheet));
  EXPECT_FALSE(calc::anyStale(doc, 1, true)) << "unit 1 holds no sand";

  // A price saved as it stands moves nothing and marks nothing.
  calc::bringEveryUnitUpToDate(doc, true);
  ASSERT_TRUE(calc::savescdj(doc, QStringLiteral("899"), QStringLiteral("45")).ok);
  EXPECT_FALSE(calc::anyStale(doc, 3, true));
}

}  // namespace
