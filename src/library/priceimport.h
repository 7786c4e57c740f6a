#pragma once
// Market prices imported from a workbook into an open price file (导入价格): the code and price
// columns found from the header texts, then every row with a numeric price whose code is a material
// of the library stored, the code's jgk row added when the file had none.

#include "library/pricefileedit.h"
#include "library/workbook.h"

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
};

// The header rows (all rows up to 10, else the first 6): the first field containing "编", "号" or
// "材机" names the code column, the first field containing "市场", or "除税" and "价" (除税信息价),
// the price column (the rest of that row is then not examined); empty fields are passed over.
PriceColumns detectPriceColumns(const WorkbookTable& rows);

struct PriceImport {
  std::vector<std::pair<QString, double>> applied;  // in sheet order
  QStringList unknown;                              // codes with a price that the library lacks
};

// A price field's number: a number, or one kept as text with grouping commas ("4,150.00").
std::optional<double> priceValue(const QString& text);

// The prices of the sheet's rows whose price field is a number (priceValue), matched to the
// library's materials. Rows whose price is no number (headers, blanks) are skipped.
PriceImport sheetPrices(const PriceFileSession& file, const WorkbookTable& rows);
// sheetPrices stored in one transaction.
PriceImport importPrices(PriceFileSession& file, const WorkbookTable& rows);

QString restoreQuestion();  // "导入Excel前是否把现在的市场价格还原为定额价格?"

}  // namespace ostrel::library
