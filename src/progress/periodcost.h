#pragma once
// The cost of a period (工期造价): what the project would cost if every estimate row had only its
// quantity of that period. A copy of the project file in a temporary folder gets the period's
// quantities, the engine recalculates every unit project of the copy, and the unit totals are read
// back. The project file itself is only read.

#include "document/docslot.h"
#include "progress/progressfile.h"

#include <QString>

#include <optional>
#include <vector>

namespace ostrel::progress {

struct UnitCost {
  int unit = 0;                 // xmb.id of the unit project
  QString name;
  std::optional<double> total;  // its zzj after the recalculation; empty when the unit has none
};

struct PeriodCost {
  double total = 0;             // the sum of the unit totals
  std::vector<UnitCost> units;
};

// Computes the cost of a period of the progress file's project. Every row of the copy takes its
// quantity of the period (rows without one, and rows added to the project after the division, an
// empty quantity); each unit's self-procured material sheet (when it has rows) and then its
// estimate are recalculated. When keepAs is given, the recalculated copy is also saved there as a
// project file (工期修改); a file that exists there is never replaced. Raises store::StoreError with
// the message for the user when the project file is missing or a step fails.
PeriodCost periodCost(const ProgressFile& progress, int period, const QString& projectKey,
                      const ProgramValues* program, const QString& keepAs = {});

// periodCost, then its total stored as the period's 工期造价 (with 完成比例 and 应收款).
PeriodCost computeAndStore(const ProgressFile& progress, int period, const QString& projectKey,
                           const ProgramValues* program);

}  // namespace ostrel::progress
