#pragma once
// The periodic job that stores the current estimate's row order into the project file: every five
// minutes by the clock (counting across the hour), while a document is current.

namespace ostrel {

// True when minute m is five minutes after the stamp s, counting on from 59 to 0.
bool rowOrderDue(int m, int s);

// The job's clock: the minute of its last run.
class RowOrderClock {
 public:
  explicit RowOrderClock(int minute) : stamp_(minute) {}
  // Called on every tick: answers true (and takes the new stamp) when a document is current and
  // the minute is due.
  bool tick(int minute, bool documentCurrent);
  int stamp() const { return stamp_; }

 private:
  int stamp_;
};

}  // namespace ostrel
