#pragma once
// Market prices imported from a workbook into an open price file (导入价格): the code and price
// columns found from the header texts, then every row with a numeric price whose code is a material
// of the library stored, the code's jgk row added when the file had none.

#include "library/prices/pricefileedit.h"
#include "library/workbooks/workbook.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace ostrel::library {

// Columns of the sheet, from 0.
struct PriceColumns {
  int code = 0;   // default: the first column
  int price = 6;  // default: the seventh column
  int headerRow = -1;  // the row whose texts named a column; -1 when none did
};

// The header rows (all rows up to 10, else the first 6): the first field naming a code (编码, 编号,
// 代号, 代码 or 材机 in it; 序号 is a running number, not a code) gives the code column, the first
// field containing "市场", or "除税" and "价" (除税信息价), the price column; empty fields are passed over. The user sees the
// columns (columnCaptions) and may change them before anything is imported.
PriceColumns detectPriceColumns(const WorkbookTable& rows);

// One caption per column of the sheet: its letter and the text of the header row (or of the first
// row when no header was found), e.g. "B 材料编号".
QStringList columnCaptions(const WorkbookTable& rows, int headerRow);

struct PriceImport {
  std::vector<std::pair<QString, double>> applied;  // in sheet order
  QStringList unknown;                              // codes with a price that the library lacks
};

// A price field's number: a number, or one kept as text with grouping commas ("4,150.00").
std::optional<double> priceValue(const QString& text);

// The prices of the sheet's rows whose price field (column cols.price) is a number (priceValue), matched by the
// code in column cols.code to the library's materials; stored in one transaction. Rows whose price
// is no number (headers, blanks) are skipped; codes the library lacks are listed in unknown.
PriceImport importPrices(PriceFileSession& file, const WorkbookTable& rows, const PriceColumns& cols);

QString restoreQuestion();  // "导入Excel前是否把现在的市场价格还原为定额价格?"

}  // namespace ostrel::library
