#pragma once
// The calculation engine of a unit project. A row's direct costs come from its resource lines, its
// fee program is evaluated line by line with the document's rates, every other row takes the sums
// of its children, and a recalculation of the estimate ends with the variable rows and the unit's
// totals. Each call loads what it needs once, computes in memory and writes every changed value
// back in one transaction; windows learn about changed rows only through the hooks they pass.
//
// After editing one row a window calls calc::jsfy for that row and then calc::jszj over the
// row's branch with the totals (Recalc::BranchAndTotals); the 造价计算 command calls recalculateUnit.

#include "document/docslot.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ostrel::calc {

// What a recalculation of a sheet (jszj) covers. The values are the engine's mode numbers.
enum class Recalc : int {
  WholeSheet = 1,       // every row bottom-up, then (estimate) the variable rows and totals; the grid refreshed
  BranchAndTotals = 4,  // the current row and its ancestors, each redrawn, then the variable rows and totals
  Branch = 5,           // the current row and its ancestors only
};

// How a row is costed again (jsfy, the rows marked stale in calc/staleness.h). A larger costing
// does what a smaller one does and more, so a row marked twice keeps the larger; the values are the
// codes the marks keep (StaleRow::costing).
enum class RowCosting : int {
  Summed = 0,   // only summed from its children
  Costed = 1,   // costed from its resource lines
  Rebuilt = 5,  // every cost and fee column reset first, costed as a content row whatever its kind
};

// What the calling window lends the engine. Every hook is optional. Row redraws, the status text
// and the grid refresh are delivered after the changes are committed. The variables are the
// document's own (calc/variables/variables.h): cleared at the start of every recalculation, the summary
// variables and the totals of named rows registered by its totals stage.
struct CalcHooks {
  std::function<void(qint64 rowId)> rerow;               // redraw one row of the sheet's grid
  std::function<void()> rexmb;                           // refresh the values of the whole sheet grid
  std::function<void(int value, int maximum)> progress;  // progress bar; value 0 ends it
  std::function<void(const QString& text)> status;       // status-bar text "工程造价:…元"
};

struct CalcResult {
  int rowsWritten = 0;          // estimate rows whose stored values changed
  int rowsRead = 0;             // estimate rows read from the file (a unit kept by the document is read again only where it changed)
  std::optional<double> total;  // the unit total written to the project information (zzj)
  QString statusText;           // "工程造价:" + total + "元" when a total was written; then the failing fee
                                // lines and (recalculations only) the fee lines caught in a cycle
  std::vector<int> cycleLines;  // numbers of the fee lines caught in a cycle (recalculations only)
};

// The 造价计算 command on the estimate sheets: the fee-rate cache is refilled from the unit in use
// (doc.dqsy) and the sheet is recalculated whole (Recalc::WholeSheet), which serves the rows
// marked stale on it.
CalcResult recalculateUnit(DocSlot& doc, int sheet, const CalcHooks& hooks = {});

// Row fee build-up of one estimate row of the unit (tjb.id rowId) on the given sheet (1 or 10):
// its cost columns from its resource lines, then its fee program, spreading with the engine values
// the latest computation of the unit left (computed first from the stored rows when the document
// holds those of another unit or none); RowCosting::Rebuilt rebuilds it, any other costing costs
// it from its lines. An id that names no row of the unit changes nothing. hooks.rerow, when given,
// redraws the row afterwards.
CalcResult jsfy(DocSlot& doc, int unit, int sheet, qint64 rowId, RowCosting costing, const CalcHooks& hooks = {});
// jsfy for several rows of the unit's sheet in one computation: the fee program compiled and the
// engine values taken once, the rows written back together. Each row costs as jsfy costs it alone.
CalcResult jsfyRows(DocSlot& doc, int unit, int sheet, const std::vector<std::pair<qint64, RowCosting>>& rows,
                    const CalcHooks& hooks = {});

// Recalculation of one sheet of the unit. WholeSheet: the whole sheet bottom-up, then (sheet 1)
// the variable rows and totals, then hooks.rexmb. BranchAndTotals: the current row (currentId) and
// its ancestors, each redrawn, then the variable rows and totals. Branch: the current row and its
// ancestors only. Fee lines caught in a cycle of references are reported once, after the total in
// the status text (cycleReport in calc/feeprogram/feeprogram.h).
CalcResult jszj(DocSlot& doc, int unit, int sheet, Recalc mode, qint64 currentId = 0, const CalcHooks& hooks = {});

// Reads the unit's estimate rows and their resource lines on connections and threads of their own
// while the document goes on (e.g. with the rest of an opening), so that the next 造价计算 of the
// estimate sheet finds them read and reads again only what the document changed meanwhile. A
// reading that fails or cannot start leaves the computation to read them itself.
void readUnitAhead(DocSlot& doc, int unit);

// The status-bar text of a unit total: "工程造价:" + the total in the document's amount format + "元",
// so the status bar shows the total as the sheet does.
QString statusText(double total, const QString& xsfmt = QStringLiteral("0.00"));

}  // namespace ostrel::calc
