/*
 * Decides from the clock's minute when the row order is due again.
 */
#include "shell/roworder.h"

namespace ostrel {

// From stamp 57 to minute 2: (2 - 57 + 60) % 60 = 5.
bool rowOrderDue(int m, int s) { return (m - s + 60) % 60 == 5; }

bool RowOrderClock::tick(int minute, bool documentCurrent) {
  if (!documentCurrent || !rowOrderDue(minute, stamp_)) return false;
  stamp_ = minute;
  return true;
}

}  // namespace ostrel
