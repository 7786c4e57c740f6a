#pragma once
// The first sheet of an .xlsx workbook as a table of texts (numbers as the program writes them),
// for readers that take a workbook row by row (the price file's import).

#include "library/workbook.h"

namespace ostrel::exchange {

std::optional<library::WorkbookTable> readXlsxTable(const QString& path, QString* error = nullptr);

}  // namespace ostrel::exchange
