#pragma once
// The one way a unit project's derived figures are brought up to date before anything reads them:
// the pages and the lower pane, the status bar, the reports, the exports and saving, and the
// commit of every command that changes figures (calc/operation.h). What is stale (staleness.h) is
// computed in one fixed order — the self-procured material sheet (whole, or the rows marked on it),
// the material prices it feeds, the rows marked on the estimate, the summary, the whole estimate,
// then the fee tables with the estimate's totals read from them — in one transaction, which also
// stores what stays stale. With nothing stale nothing is read or written, so a reader calls it
// every time and showing a page never changes a figure. What was computed is told to the views
// after the commit (calc/figurechange.h).

#include "calc/engine.h"
#include "calc/staleness.h"
#include "calc/summary/rcj.h"
#include "store/database.h"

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

// How the work's transaction nests in one already open. Savepoint: the work is undone alone when
// it fails or is stopped, its caller going on; every page it changes is first copied aside for
// that (all of a unit's pages for a whole recalculation). Join: the caller rolls its whole
// transaction back whenever the work fails or is stopped (calc::Operation's commit), so nothing is
// copied aside.
using Nesting = store::Transaction::Nesting;

// Brings the unit's figures up to date; the summary's rows only withSummary (the readers of the
// summary: its page, the reports and the exports). progress is shown for the unit in use only.
// Raises store::StoreError with nothing written and the figures left stale; a stop by keepRunning
// (asked as for one unit of one) leaves them so too (then cancelled).
UpToDateResult bringUpToDate(DocSlot& doc, int unit, bool withSummary, const Progress& progress = {},
                             const UnitsWatch& keepRunning = {}, Nesting nesting = Nesting::Savepoint);

// Every unit of the project, the unit in use last, in one transaction: a failure leaves the
// project as it was, and so does a stop by keepRunning (then cancelled).
UpToDateResult bringEveryUnitUpToDate(DocSlot& doc, bool withSummary, const Progress& progress = {},
                                      const UnitsWatch& keepRunning = {}, Nesting nesting = Nesting::Savepoint);

}  // namespace ostrel::calc
