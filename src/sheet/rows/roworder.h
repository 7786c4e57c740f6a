#pragma once
// The order of a sheet's rows as stored (document/roworder.h), for the rows of a built sheet.

#include "document/roworder.h"

namespace ostrel::sheet {

class SheetGrid;

using document::kRowOrderStep;
using document::orderRows;

// Numbers the data rows [first, last] of a built sheet (grid rows), as orderRows does.
void orderGridRows(const store::Database& db, const SheetGrid& sheet, int first, int last);

}  // namespace ostrel::sheet
