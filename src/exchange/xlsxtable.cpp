#include "exchange/xlsxtable.h"

#include "exchange/xlsxreader.h"
#include "store/values.h"

namespace ostrel::exchange {

std::optional<library::WorkbookTable> readXlsxTable(const QString& path, QString* error) {
  const std::optional<XlsxBook> book = readXlsx(path, error);
  if (!book) return std::nullopt;
  library::WorkbookTable table;
  if (book->sheets.isEmpty()) return table;
  const XlsxSheet& sheet = book->sheets.front();
  table.reserve(size_t(sheet.rowCount));
  for (int r = 0; r < sheet.rowCount; ++r) {
    QStringList row;
    for (int c = 0; c < sheet.columnCount; ++c) {
      const QVariant v = sheet.cell(r, c);
      if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) row << numberText(v.toDouble());
      else row << v.toString();
    }
    table.push_back(std::move(row));
  }
  return table;
}

}  // namespace ostrel::exchange
