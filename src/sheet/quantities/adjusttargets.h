#pragma once
// The rows of a sheet that a uniform quantity adjustment (统一调整工程量) visits.

#include "content/uniform/quantityadjust.h"

#include <vector>

namespace ostrel::sheet {

class SheetGrid;

// Every row of the sheet below its total row (grid rows 3 to the last); with `selected` the rows
// from the current row to the end of the selection, none when the selection runs upward from it.
std::vector<content::AdjustTarget> adjustTargets(const SheetGrid& sheet, bool selected);

// 统一调整工程量 on the sheet's rows (every row, or the selection): their quantities adjusted or
// restored (content::adjustQuantities), each adjusted row of a selection marked to be costed with
// the rows above it, the whole sheet when every row was visited (calc/staleness.h). The rows
// adjusted, for the undo.
std::vector<content::AdjustedRow> adjustSheetQuantities(DocSlot& doc, const SheetGrid& sheet, bool selected, const QString& typed,
                                                        double factor, bool restore);
// The undo: the rows' formulas and quantities put back, marked as the adjustment marked them.
void revertSheetQuantities(DocSlot& doc, int bg, bool selected, const std::vector<content::AdjustedRow>& rows);

}  // namespace ostrel::sheet
