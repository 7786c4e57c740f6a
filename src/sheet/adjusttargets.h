#pragma once
// The rows of a sheet that a uniform quantity adjustment (统一调整工程量) visits.

#include "content/quantityadjust.h"

#include <vector>

namespace ostrel::sheet {

class SheetGrid;

// Every row of the sheet below its total row (grid rows 3 to the last); with `selected` the rows
// from the current row to the end of the selection, none when the selection runs upward from it.
std::vector<content::AdjustTarget> adjustTargets(const SheetGrid& sheet, bool selected);

}  // namespace ostrel::sheet
