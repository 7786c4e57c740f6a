/*
 * Checks that the row order falls due at exactly one minute value, five minutes past the stamp on
 * the hour's clock face, and that the clock moves its stamp only on a tick that fires.
 */
#include "shell/roworder.h"

#include <gtest/gtest.h>


namespace ostrel {
namespace {

TEST(RowOrder, DueFiveMinutesAfterTheStampAcrossTheHour) {
  struct Case {
    int stamp, minute;
    // True just when minute is (stamp + 5) % 60: stamp 57 gives 62 % 60 = 2.
    bool due;
  } cases[] = {
      {57, 2, true}, {10, 15, true}, {55, 0, true}, {0, 5, true},  {10, 14, false},
      {10, 16, false}, {57, 62 % 60, true}, {10, 10, false}, {59, 4, true}, {3, 58, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rowOrderDue(c.minute, c.stamp), c.due) << c.stamp << " -> " << c.minute;
  }
}

TEST(RowOrder, ClockRunsOnlyWithADocumentAndTakesTheNewStamp) {
  RowOrderClock clock(57);
  EXPECT_FALSE(clock.tick(1, true));
  EXPECT_FALSE(clock.tick(2, false)) << "no current document: nothing, the stamp stays";
  EXPECT_EQ(clock.stamp(), 57);
  EXPECT_TRUE(clock.tick(2, true));
  EXPECT_EQ(clock.stamp(), 2);
  EXPECT_FALSE(clock.tick(2, true)) << "once per five minutes";
  EXPECT_TRUE(clock.tick(7, true));
}

}  // namespace
}  // namespace ostrel
