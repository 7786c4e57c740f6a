#pragma once
// Recalculation after a code or a quantity was typed into an estimate sheet: the engine computes
// the unit project in use, the sheet rows it changed are redrawn from tjb, and the unit total is
// reported as the status text "工程造价:" + total + "元".

#include "shell/appstate.h"

#include <QString>

#include <functional>

namespace ostrel::sheet {

class SheetGrid;

class TypingRecalc {
 public:
  using Status = std::function<void(const QString& text)>;

  TypingRecalc(DocSlot& doc, SheetGrid& sheet, Status status = {})
      : doc_(doc), sheet_(sheet), status_(std::move(status)) {}

  // Compute.jsfy: the costs and fees of one row of the sheet (mode 1 after a fill or a quantity).
  void row(qint64 id, int mode);
  // Compute.jszj from a row: mode 4 the row's ancestors and the unit's totals, mode 5 the ancestors
  // only; any other mode the whole sheet.
  void fromRow(qint64 id, int mode);

 private:
  DocSlot& doc_;
  SheetGrid& sheet_;
  Status status_;
};

}  // namespace ostrel::sheet
