#pragma once
// Reading .xlsx workbooks: sheet names in workbook order, cell values (numbers as doubles, shared,
// inline and formula texts as texts, booleans), merged ranges and column widths.

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

namespace ostrel::exchange {

struct CellRange {
  int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;  // from 0
  bool operator==(const CellRange&) const = default;
};

struct XlsxSheet {
  QString name;
  QMap<std::pair<int, int>, QVariant> cells;  // (row, column) from 0
  QList<CellRange> merges;
  QMap<int, double> widths;                   // column from 0 → width in characters
  int rowCount = 0;                           // one past the last row with a cell
  int columnCount = 0;

  QVariant cell(int row, int col) const { return cells.value({row, col}); }
};

struct XlsxBook {
  QList<XlsxSheet> sheets;
  const XlsxSheet* sheet(const QString& name) const;
};

// "A1" → (0, 0); false when the text is no cell reference.
bool cellReference(const QString& ref, int* row, int* col);

// Reads the workbook; nothing with the reason in error when it cannot be read.
std::optional<XlsxBook> readXlsx(const QString& path, QString* error = nullptr);

}  // namespace ostrel::exchange
