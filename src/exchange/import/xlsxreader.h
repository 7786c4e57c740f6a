#pragma once
// Reading .xlsx workbooks: sheet names in workbook order, cell values (numbers as doubles, shared,
// inline and formula texts as texts, booleans), merged ranges, column widths, the look of styled
// cells (font size, bold, frame, centring), the rows repeated on printed pages and the sheet that
// was active when the workbook was saved.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace ostrel::exchange {

struct CellRange {
  int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;  // from 0
  bool operator==(const CellRange&) const = default;
};

struct CellStyle {
  double fontSize = 0;  // 0: the workbook's default
  bool bold = false;
  bool border = false;  // some edge of the cell is drawn
  bool centered = false;
  QString numberFormat;  // the format code of a number ("" for General and built-in formats)
  int numberFormatId = 0;  // the format's number (built-in ones below 164)
  bool operator==(const CellStyle&) const = default;
};

struct XlsxSheet {
  QString name;
  QMap<std::pair<int, int>, QVariant> cells;  // (row, column) from 0
  QList<CellRange> merges;
  QMap<int, double> widths;                   // column from 0 → width in characters
  QMap<std::pair<int, int>, CellStyle> styles; // (row, column) from 0 of cells with a style of their own
  int printTitleFirst = -1, printTitleLast = -1;  // rows from 0 repeated on every printed page
  int rowCount = 0;                           // one past the last row with a cell
  int columnCount = 0;
  bool hidden = false;
  bool date1904 = false;  // serial dates count from 1904-01-01
  // Cells whose value the file does not hold: a formula without its result (as some libraries
  // write them) or an error value; named "D7".
  QStringList unreadable;

  QVariant cell(int row, int col) const { return cells.value({row, col}); }
  // The cell as a text: numbers as the program writes them, numbers in a date format as
  // "2026-12-15" (with the time of day when the format shows it), booleans as 1 or 0.
  QString text(int row, int col) const;
};

struct XlsxBook {
  QList<XlsxSheet> sheets;
  int activeSheet = 0;  // index of the sheet active when the workbook was saved
  // The sheet an import reads: the active one unless it is hidden, else the first shown one.
  const XlsxSheet* shownSheet() const;
  const XlsxSheet* sheet(const QString& name) const;
};

// "A1" → (0, 0); false when the text is no cell reference.
bool cellReference(const QString& ref, int* row, int* col);

// Reads the workbook; nothing with the reason in error when it cannot be read.
std::optional<XlsxBook> readXlsx(const QString& path, QString* error = nullptr);

}  // namespace ostrel::exchange
