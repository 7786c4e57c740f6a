#pragma once
// Excel 95 to 2003 workbooks (.xls: BIFF5 and BIFF8 records in a compound file) read as texts: per
// worksheet its cells, numbers as the program writes them, dates (cells whose format is a date) as
// "2026-12-15" or "2026-12-15 08:30:00", formulas by the result the file keeps for them. A
// workbook whose formulas keep no results at all (as some libraries write them) has those cells
// unreadable; so has an error value. The sheet active when the workbook was saved and the hidden
// sheets are known.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel::library {

struct XlsSheet {
  QString name;
  bool hidden = false;
  QMap<std::pair<int, int>, QString> cells;  // (row, column) from 0
  QStringList unreadable;                    // cells as "D7"
  int rowCount = 0;                          // one past the last row with a cell
  int columnCount = 0;
};

struct XlsBook {
  QList<XlsSheet> sheets;  // worksheets only, in workbook order
  int activeSheet = 0;     // index in sheets
};

// Why a workbook protected by a password to open it is not read.
inline const QString kEncryptedWorkbook = QStringLiteral("文件已加密，请在Excel中取消打开密码后再导入");

// The workbook in the file's bytes; nothing, with the reason in error, when they are none (or are
// enciphered).
std::optional<XlsBook> readXlsBook(const QByteArray& file, QString* error = nullptr);

// "D7" for row 6, column 3 (from 0).
QString cellName(int row, int col);

// The text of a spreadsheet number in a date format ("yyyy-mm-dd", "m/d/yy h:mm", "yyyy年m月d日"):
// the day counted from 1899-12-30 (from 1904-01-01 in workbooks of that date system) as
// "2026-12-15", with the time of day when the format shows one, or the time alone for a format
// with no day; empty when the format is no date format.
QString serialDateText(double serial, const QString& formatCode, bool from1904 = false);

// Excel's built-in number formats by their index that show dates or times (among them the Chinese
// ones), as format codes; empty for the others.
QString builtinDateFormat(int index);

}  // namespace ostrel::library
