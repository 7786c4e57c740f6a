#pragma once
// Recalculation after a change of estimate rows, as the sheet's edits, typed codes and quantities,
// undo and deletions run it: one row's costs and fees (Compute.jsfy), the row with its ancestors
// and the unit's totals (Compute.jszj), then the fee tables and the totals that read them
// (calc::afterEstimateEdit), with the grid rows the engine changed redrawn and the unit's total
// handed on as the status text.

#include "calc/engine.h"
#include "document/docslot.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace ostrel::sheet {

class SheetGrid;

class SheetRecalc {
 public:
  using Status = std::function<void(const QString& text)>;

  SheetRecalc(DocSlot& doc, SheetGrid& sheet, Status status = {})
      : status(std::move(status)), doc_(doc), sheet_(sheet) {}
  virtual ~SheetRecalc() = default;
  SheetRecalc(const SheetRecalc&) = delete;
  SheetRecalc& operator=(const SheetRecalc&) = delete;

  // Compute.jsfy on the unit in use: the costs and fees of one row (mode 1 after a fill or a
  // quantity, mode 2 after an edit, mode 5 rebuilds it as a leaf).
  virtual void row(qint64 id, int mode);
  // Compute.jszj on the unit in use: modes 4 and 5 recompute the row and its ancestors (mode 4 also
  // the unit's totals); any other mode the whole sheet, whose values are then refreshed. A row that
  // sums its children is summed again too (the engine's current-row step sums only the rows above
  // the current one, so it starts from one of the children; when none of them can, the row is
  // summed with its children as the whole sheet sums them). Answers what the engine read and wrote.
  virtual calc::CalcResult fromRow(qint64 id, int mode);
  // After rows changed their amounts (each already costed): every changed row with its ancestors,
  // then the unit's totals once.
  void settle(const std::vector<qint64>& ids);

  // The sheet whose rows are recalculated.
  const SheetGrid& sheet() const { return sheet_; }

  // Receives the status text of the unit's total ("工程造价:" + total + "元") when one was written.
  Status status;

 protected:
  DocSlot& doc_;
  SheetGrid& sheet_;
};

}  // namespace ostrel::sheet
