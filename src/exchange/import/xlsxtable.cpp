#include "exchange/import/xlsxtable.h"

#include "exchange/import/xlsxreader.h"

#include <map>

namespace ostrel::exchange {

std::optional<library::WorkbookTable> readXlsxTable(const QString& path, QString* error) {
  const std::optional<XlsxBook> book = readXlsx(path, error);
  if (!book) return std::nullopt;
  library::WorkbookTable table;
  if (book->sheets.isEmpty()) return table;
  const XlsxSheet& sheet = *book->shownSheet();
  // Rows keep their places, but each is only as wide as its own last cell and rows without cells
  // stay empty: the cells are few even where the sheet's extent is the whole worksheet.
  std::map<int, int> widths;  // row → one past its last cell
  for (auto it = sheet.cells.keyBegin(); it != sheet.cells.keyEnd(); ++it) widths[it->first] = it->second + 1;
  qint64 cells = 0;
  for (const auto& [row, width] : widths) cells += width;
  if (cells > library::kMaxTableCells) {
    if (error) *error = library::tableTooLarge(qint64(widths.size()), sheet.columnCount);
    return std::nullopt;
  }
  table.resize(size_t(sheet.rowCount));
  // The cells in their order, each row padded up to its next cell.
  for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) {
    QStringList& row = table[size_t(it.key().first)];
    if (row.size() < it.key().second) row.resize(it.key().second);
    row << sheet.text(it.key().first, it.key().second);
  }
  return table;
}

}  // namespace ostrel::exchange
