/*
 * Loads a legacy Excel file whole and gives out its sheet names or one sheet as a rectangular
 * table. readXlsFile is the common entrance: it asks unopenedFileReason why a path is no file,
 * then passes the bytes to readXlsBook. The table functions choose a sheet, by shownSheet or by
 * the caller's index, and copy it through tableOf.
 */
#include "library/workbooks/workbook.h"

#include <QFile>
#include <QFileInfo>

namespace ostrel::library {

std::optional<XlsBook> readXlsFile(const QString& path, QString* error) {
  QFile file(path);
  // The path is looked at before it is opened, so a missing file or a folder gets its own message;
  // the general one is left for a file that exists but cannot be opened.
  if (const QString why = unopenedFileReason(path); !why.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    if (error) *error = why.isEmpty() ? QStringLiteral("文件不能打开") : why;
    return std::nullopt;
  }
  return readXlsBook(file.readAll(), error);
}

namespace {

// The sheet as a table of rows × columns; nothing, with the reason in error, for a sheet too large
// to show (a BIFF sheet may claim up to 65,536 × 256 cells).
std::optional<WorkbookTable> tableOf(const XlsSheet& sheet, QString* error) {
  if (qint64(sheet.rowCount) * sheet.columnCount > kMaxTableCells) {
    if (error) *error = tableTooLarge(sheet.rowCount, sheet.columnCount);
    return std::nullopt;
  }
  // Rows get the full width first, so gaps between the filled cells read as empty texts and
  // callers may index any column.
  WorkbookTable table(size_t(sheet.rowCount), QStringList(sheet.columnCount, QString()));
  for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) table[size_t(it.key().first)][it.key().second] = it.value();
  return table;
}

}  // namespace

QString tableTooLarge(qint64 rows, qint64 columns) {
  return QStringLiteral("工作表太大（%1行×%2列），超出了可以读入的范围！请只把要导入的数据复制到新的文件中再导入。").arg(rows).arg(columns);
}

std::optional<WorkbookTable> readXlsTable(const QString& path, QString* error, QStringList* unreadable) {
  const auto book = readXlsFile(path, error);
  if (!book) return std::nullopt;
  if (book->sheets.isEmpty()) {
    if (error) *error = QStringLiteral("Excel文件中没有工作表");
    return std::nullopt;
  }
  const XlsSheet& sheet = book->sheets[shownSheet(book->activeSheet, [&](int i) { return book->sheets[i].hidden; }, int(book->sheets.size()))];
  // Set before the size check in tableOf, so the list is filled even when the table is refused.
  if (unreadable) *unreadable = sheet.unreadable;
  return tableOf(sheet, error);
}

QString unopenedFileReason(const QString& path) {
  const QFileInfo info(path);
  // Checked first, because isDir and isFile are both false for a missing path.
  if (!info.exists()) return QStringLiteral("文件不存在");
  if (info.isDir()) return QStringLiteral("这是文件夹，不是文件");
  if (!info.isFile()) return QStringLiteral("不是文件");
  return {};
}

std::optional<QStringList> xlsSheetNames(const QString& path, QString* error) {
  const auto book = readXlsFile(path, error);
  if (!book) return std::nullopt;
  QStringList names;
  for (const XlsSheet& s : book->sheets) names << s.name;
  return names;
}

std::optional<WorkbookTable> readXlsSheet(const QString& path, int sheet, QString* error, QStringList* unreadable) {
  const auto book = readXlsFile(path, error);
  if (!book) return std::nullopt;
  if (sheet < 0 || sheet >= book->sheets.size()) {
    if (error) *error = QStringLiteral("Excel文件中没有工作表");
    return std::nullopt;
  }
  if (unreadable) *unreadable = book->sheets[sheet].unreadable;
  return tableOf(book->sheets[sheet], error);
}

int shownSheet(int active, const std::function<bool(int)>& hidden, int count) {
  if (active >= 0 && active < count && !hidden(active)) return active;
  for (int i = 0; i < count; ++i) {
    if (!hidden(i)) return i;
  }
  return 0;
}

}  // namespace ostrel::library
