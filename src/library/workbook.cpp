#include "library/workbook.h"

#include "store/values.h"

#include <freexl.h>

#include <QFile>

namespace ostrel::library {

namespace {

// An open .xls workbook, closed when it goes.
struct XlsFile {
  const void* handle = nullptr;
  bool open = false;
  explicit XlsFile(const QString& path) {
    open = freexl_open(QFile::encodeName(path).constData(), &handle) == FREEXL_OK;
    if (!open && handle) freexl_close(handle);
  }
  ~XlsFile() {
    if (open) freexl_close(handle);
  }
  XlsFile(const XlsFile&) = delete;
  XlsFile& operator=(const XlsFile&) = delete;
};

}  // namespace

QString tableTooLarge(qint64 rows, qint64 columns) {
  return QStringLiteral("工作表太大（%1行×%2列），超出了可以读入的范围！请只把要导入的数据复制到新的文件中再导入。").arg(rows).arg(columns);
}

std::optional<WorkbookTable> readXlsTable(const QString& path, QString* error) { return readXlsSheet(path, 0, error); }

std::optional<QStringList> xlsSheetNames(const QString& path) {
  const XlsFile file(path);
  if (!file.open) return std::nullopt;
  unsigned count = 0;
  freexl_get_info(file.handle, FREEXL_BIFF_SHEET_COUNT, &count);
  QStringList names;
  for (unsigned i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(file.handle, static_cast<unsigned short>(i), &name) == FREEXL_OK && name) names << QString::fromUtf8(name);
  }
  return names;
}

std::optional<WorkbookTable> readXlsSheet(const QString& path, int sheet, QString* error) {
  const auto fail = [error](const QString& why) -> std::optional<WorkbookTable> {
    if (error) *error = why;
    return std::nullopt;
  };
  const XlsFile file(path);
  if (!file.open) return fail(QStringLiteral("不是可以读取的Excel(.xls)文件"));
  const void* handle = file.handle;
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(sheet)) != FREEXL_OK || freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
    return fail(QStringLiteral("Excel文件中没有工作表"));
  if (qint64(rows) * cols > kMaxTableCells) return fail(tableTooLarge(rows, cols));
  WorkbookTable table;
  table.reserve(rows);
  for (unsigned int r = 0; r < rows; ++r) {
    QStringList row;
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue cell;
      QString text;
      if (freexl_get_cell_value(handle, r, c, &cell) == FREEXL_OK) {
        switch (cell.type) {
          case FREEXL_CELL_INT:
            text = QString::number(cell.value.int_value);
            break;
          case FREEXL_CELL_DOUBLE:
            text = numberText(cell.value.double_value);
            break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME:
            text = QString::fromUtf8(cell.value.text_value);
            break;
          default:
            break;
        }
      }
      row << text;
    }
    table.push_back(std::move(row));
  }
  return table;
}

}  // namespace ostrel::library
