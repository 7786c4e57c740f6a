#pragma once
// The periodic job that stores the current estimate's row order into the project file: every five
// minutes by the clock (counting across the hour), while a document is current.

#include "store/database.h"

#include <QStringList>

#include <functional>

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

// Writes the grid order of the estimate rows into tjb.syid: ids[i] is the row id shown in grid row
// i; rows from 2 on are stored with syid = i. Ids that are not numeric and ids without a tjb row are
// skipped. progress (optional) is called once per stored row. One transaction.
void storeRowOrder(const store::Database& gcdb, const QStringList& ids, const std::function<void()>& progress = {});

}  // namespace ostrel
