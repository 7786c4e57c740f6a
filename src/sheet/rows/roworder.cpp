/*
 * Turns grid rows of a built sheet into the zero-based indexes that orderRows takes, counted from
 * the first data row.
 */
#include "sheet/rows/roworder.h"

#include "sheet/grids/sheetgrid.h"

namespace ostrel::sheet {

void orderGridRows(const store::Database& db, const SheetGrid& sheet, int first, int last) {
  const int count = sheet.grid().rows() - kFirstDataRow;
  orderRows(db, count, first - kFirstDataRow, last - first + 1, [&sheet](int i) { return sheet.rowId(kFirstDataRow + i); });
}

}  // namespace ostrel::sheet
