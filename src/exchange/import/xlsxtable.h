#pragma once
// The sheet of an .xlsx workbook that an import reads (the active one unless hidden) as a table of
// texts (XlsxSheet::text), for readers that take a workbook row by row (the price file's import).

#include "library/workbooks/workbook.h"

namespace ostrel::exchange {

std::optional<library::WorkbookTable> readXlsxTable(const QString& path, QString* error = nullptr);

}  // namespace ostrel::exchange
