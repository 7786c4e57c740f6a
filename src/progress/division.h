#pragma once
// Dividing a project's schedule into periods (工期划分): the period names, a gcxx row per period
// with the planned cost shared evenly, and the project's estimate rows copied into the progress file.

#include "progress/progressfile.h"

#include <QString>
#include <QStringList>

namespace ostrel::progress {

// Period names from a start date text ("2016年3月1日"), a count (0 or less counts 1) and a unit:
// "月" gives 16年3月, 16年4月 ...; "季度" gives 16年1季度 ... from the quarter of the start month;
// any other unit the number and the unit (1期, 2期; "" gives 1, 2). The year is the text before
// "年" (currentYear when there is none, the month then being 1), kept to its last two digits; the
// month is the text between "年" and "月" as written for the first period (1 when missing). A date
// of digits (2016-3-1, 2016/03, 2016.3.1) gives its year and month the same way.
QStringList periodNames(const QString& start, int count, const QString& unit, int currentYear);

struct Division {
  int periods = 0;
  int rows = 0;         // estimate rows copied
  double total = 0;     // project total: the sum of the unit totals (zzj)
  double direct = 0;    // direct cost: the sum of the units' zjf
};

// Divides the progress file's project (its project file, opened read-only with projectKey) into
// periods: a gcxx row per period (zj the total, jd and jhcb the total and the direct cost shared
// evenly, in cents), the unit projects into xmb and every estimate row of every unit and both sheets
// into tjb, in one transaction. Raises store::StoreError when the file is divided already or the
// project file cannot be read; then nothing is written.
Division divide(const ProgressFile& progress, const QString& projectKey, const QString& start, int count,
                const QString& unit, int currentYear);

}  // namespace ostrel::progress
