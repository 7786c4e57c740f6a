#pragma once
// Workbooks read as a table of texts (one sheet, row by row, numbers as the program writes them,
// dates as "2026-12-15"): legacy Excel files (.xls) here; .xlsx files through the xlsx reader, which
// the window is handed by the application. Cells whose value the file does not hold in a readable
// form (a formula without its result, an error value) are empty and can be named.

#include "library/workbooks/xlsbook.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace ostrel::library {

using WorkbookTable = std::vector<QStringList>;

// The most cells a sheet read as a table may hold, counted over the rows that hold cells, each as
// wide as the table (some 50 MB of empty texts): the windows that show a larger table would stall.
inline constexpr qint64 kMaxTableCells = 2'000'000;
// Why a sheet of rows × columns is not read (the text for the user).
QString tableTooLarge(qint64 rows, qint64 columns);

// Reads the sheet of a workbook that an import takes (see shownSheet); nothing, with the reason in
// error, when it cannot be read.
using WorkbookReader = std::function<std::optional<WorkbookTable>(const QString& path, QString* error)>;

// The sheet of a legacy Excel workbook (.xls, BIFF5 or BIFF8) that was active when it was saved,
// or the first shown one when that is hidden; its unreadable cells ("D7") into unreadable.
std::optional<WorkbookTable> readXlsTable(const QString& path, QString* error = nullptr, QStringList* unreadable = nullptr);
// One worksheet, by its place from 0, of a legacy Excel workbook.
std::optional<WorkbookTable> readXlsSheet(const QString& path, int sheet, QString* error = nullptr, QStringList* unreadable = nullptr);
// The names of a legacy Excel workbook's worksheets in their order; nothing, with the reason in
// error, when it cannot be opened.
std::optional<QStringList> xlsSheetNames(const QString& path, QString* error = nullptr);

// A legacy Excel workbook read whole; nothing, with the reason in error, when it cannot be.
std::optional<XlsBook> readXlsFile(const QString& path, QString* error = nullptr);

// Why a path chosen as a file cannot be read as one: missing, a folder or no file at all; empty
// when it is a file.
QString unopenedFileReason(const QString& path);

// The sheet an import reads of count sheets: the active one unless it is hidden, else the first
// sheet that is not hidden.
int shownSheet(int active, const std::function<bool(int)>& hidden, int count);

}  // namespace ostrel::library
