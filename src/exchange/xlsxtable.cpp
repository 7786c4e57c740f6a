/*
 * Flattens one worksheet into rows of texts; a workbook that cannot be read gives nothing, one
 * without sheets an empty table.
 */
#include "exchange/xlsxtable.h"

#include "exchange/xlsxreader.h"

namespace ostrel::exchange {

std::optional<library::WorkbookTable> readXlsxTable(const QString& path, QString* error) {
  const std::optional<XlsxBook> book = readXlsx(path, error);
  if (!book) return std::nullopt;
  library::WorkbookTable table;
  if (book->sheets.isEmpty()) return table;
  const XlsxSheet& sheet = *book->shownSheet();
  table.reserve(size_t(sheet.rowCount));
  for (int r = 0; r < sheet.rowCount; ++r) {
    QStringList row;
    // Every row gets columnCount entries, however few cells it holds.
    for (int c = 0; c < sheet.columnCount; ++c) row << sheet.text(r, c);
    table.push_back(std::move(row));
  }
  return table;
}

}  // namespace ostrel::exchange
