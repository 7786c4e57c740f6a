/*
 * Turns one sheet of a legacy Excel file into a rectangular table of texts. The readers load the
 * whole workbook through openXls and pick a sheet; the table functions then pass it to tableOf,
 * which refuses one that is too large. A failure comes back as an empty optional, and the table
 * functions give the reason in error when the caller passed a pointer.
 */
#include "library/workbook.h"

#include "library/xlsbook.h"

#include <QFile>

namespace ostrel::library {

namespace {

std::optional<XlsBook> openXls(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("不能打开文件");
    return std::nullopt;
  }
  return readXlsBook(file.readAll(), error);
}

// The sheet as a table of rows × columns; nothing, with the reason in error, for a sheet too large
// to show (a BIFF sheet may claim up to 65,536 × 256 cells).
std::optional<WorkbookTable> tableOf(const XlsSheet& sheet, QString* error) {
  // The size is that of the bounding rectangle, so 10,000 rows × 200 columns (2,000,000) still
  // pass and 10,001 rows do not, however few cells are filled.
  if (qint64(sheet.rowCount) * sheet.columnCount > kMaxTableCells) {
    if (error) *error = tableTooLarge(sheet.rowCount, sheet.columnCount);
    return std::nullopt;
  }
  WorkbookTable table(size_t(sheet.rowCount), QStringList(sheet.columnCount, QString()));
  for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) table[size_t(it.key().first)][it.key().second] = it.value();
  return table;
}

}  // namespace

QString tableTooLarge(qint64 rows, qint64 columns) {
  return QStringLiteral("工作表太大（%1行×%2列），超出了可以读入的范围！请只把要导入的数据复制到新的文件中再导入。").arg(rows).arg(columns);
}

std::optional<WorkbookTable> readXlsTable(const QString& path, QString* error, QStringList* unreadable) {
  const auto book = openXls(path, error);
  if (!book) return std::nullopt;
  if (book->sheets.isEmpty()) {
    if (error) *error = QStringLiteral("Excel文件中没有工作表");
    return std::nullopt;
  }
  // The empty workbook was turned away above, because shownSheet returns 0 even for a count of 0.
  const XlsSheet& sheet = book->sheets[shownSheet(book->activeSheet, [&](int i) { return book->sheets[i].hidden; }, int(book->sheets.size()))];
  if (unreadable) *unreadable = sheet.unreadable;
  return tableOf(sheet, error);
}

std::optional<QStringList> xlsSheetNames(const QString& path) {
  const auto book = openXls(path, nullptr);
  if (!book) return std::nullopt;
  QStringList names;
  for (const XlsSheet& s : book->sheets) names << s.name;
  return names;
}

std::optional<WorkbookTable> readXlsSheet(const QString& path, int sheet, QString* error, QStringList* unreadable) {
  const auto book = openXls(path, error);
  if (!book) return std::nullopt;
  if (sheet < 0 || sheet >= book->sheets.size()) {
    if (error) *error = QStringLiteral("Excel文件中没有工作表");
    return std::nullopt;
  }
  if (unreadable) *unreadable = book->sheets[sheet].unreadable;
  return tableOf(book->sheets[sheet], error);
}

// With sheets 0 and 2 of 3 hidden and 2 active, the loop gives 1; when all are hidden, the answer
// is 0.
int shownSheet(int active, const std::function<bool(int)>& hidden, int count) {
  if (active >= 0 && active < count && !hidden(active)) return active;
  for (int i = 0; i < count; ++i) {
    if (!hidden(i)) return i;
  }
  return 0;
}

}  // namespace ostrel::library
