#pragma once
// Workbooks read as a table of texts (the first sheet, row by row, numbers as the program writes
// them): legacy Excel files (.xls) through freexl here; .xlsx files through the xlsx reader, which
// the window is handed by the application.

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

// Reads the first sheet of a workbook; nothing, with the reason in error, when it cannot be read.
using WorkbookReader = std::function<std::optional<WorkbookTable>(const QString& path, QString* error)>;

// The first sheet of a legacy Excel workbook (.xls, BIFF).
std::optional<WorkbookTable> readXlsTable(const QString& path, QString* error = nullptr);
// One sheet, by its place from 0, of a legacy Excel workbook.
std::optional<WorkbookTable> readXlsSheet(const QString& path, int sheet, QString* error = nullptr);
// The names of a legacy Excel workbook's sheets in their order; nothing when it cannot be opened.
std::optional<QStringList> xlsSheetNames(const QString& path);

}  // namespace ostrel::library
