#pragma once
// The one way a unit project's derived figures are brought up to date before anything reads them:
// the pages and the lower pane, the status bar, the reports, the exports and saving. What is stale
// (staleness.h) is computed in one fixed order — the self-procured material sheet, the material
// prices it feeds, the summary, the estimate, then the fee tables with the estimate's totals read
// from them — in one transaction. With nothing stale nothing is read or written, so a reader
// calls it every time and showing a page never changes a figure.

#include "calc/engine.h"
#include "calc/staleness.h"

#include <QStringList>

#include <functional>

namespace ostrel::calc {

struct UpToDateResult {
  bool computed = false;   // some figure was stale and has been computed
  QStringList messages;    // the fee tables' cycle reports, for the user
  CalcResult estimate;     // the last estimate computation of the unit in use (status text, total)
  bool cancelled = false;  // the watch stopped the work: nothing was written, the figures stay stale
};

// The watch of a recalculation (of every unit, or of one): asked before each unit, now and then
// while one computes and before the end, with the milliseconds the work has run, the units done and the
// units to compute; false stops the work.
using UnitsWatch = std::function<bool(qint64 elapsedMs, int done, int total)>;

// What the user is told of a recalculation stopped by the watch, and of the save
// that waited for it.
inline const QString kCalculationCancelled = QStringLiteral("计算已取消，工程未作改动。");
inline const QString kSaveCancelled = QStringLiteral("计算已取消，工程未保存。");

// Brings the unit's figures up to date; the summary's rows only withSummary (the readers of the
// summary: its page, the reports and the exports). hooks (redraws, progress, status text) are
// used for the unit in use only. Raises store::StoreError with nothing written and the figures
// left stale; a stop by keepRunning (asked as for one unit of one) leaves them so too (then
// cancelled).
UpToDateResult bringUpToDate(DocSlot& doc, int unit, bool withSummary, const CalcHooks& hooks = {},
                             const UnitsWatch& keepRunning = {});

// Every unit of the project, the unit in use last, in one transaction: a failure leaves the
// project as it was, and so does a stop by keepRunning (then cancelled).
UpToDateResult bringEveryUnitUpToDate(DocSlot& doc, bool withSummary, const CalcHooks& hooks = {},
                                      const UnitsWatch& keepRunning = {});

// After an edit the estimate already recomputed around the edited rows: the summary's rows go
// stale, and the fee tables and the totals that read them are brought up to date.
UpToDateResult afterEstimateEdit(DocSlot& doc, int unit, const CalcHooks& hooks = {});

}  // namespace ostrel::calc
