#pragma once
// A generated report as a worksheet, and workbooks written through libxlsxwriter: the report
// headers as text rows (a rich-text page one row per paragraph), the column titles with their
// group cells merged, one row per detail record (numbers as numbers, rounded as the column shows
// them, in the column's display format; texts as texts), the report footers, and column widths
// from the report's columns.

#include "report/report.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace ostrel::report {

struct SheetCell {
  QVariant value;      // a double, a text or null (empty cell)
  QString format;      // display pattern of a number (formatNumber); written as excelNumberFormat
  int align = Align::MiddleLeft;
  bool bold = false;
  bool border = false;
  double fontSize = 10;
  bool wrap = true;
};

struct SheetMerge {
  int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;  // the value stands in the first cell
};

struct ReportSheet {
  QString name;
  QList<double> widths;           // per column, in widths of the character "0"
  QList<QList<SheetCell>> rows;   // each row as wide as widths
  QList<SheetMerge> merges;
  QMap<int, double> rowHeights;   // rows of a height of their own, in points
  int titleRow = 0;               // first row of the column titles
  int titleRows = 0;              // rows of column titles (repeated on printed pages)
};

// The report as its last generation left it (template and records).
ReportSheet reportSheet(Report& report, const QString& sheetName);

// Writes the sheets into one workbook (sheet names made valid and unique). The file is written
// beside the target and renamed over it. False with the reason in error on failure.
bool writeWorkbook(const QList<ReportSheet>& sheets, const QString& path, QString* error = nullptr);

}  // namespace ostrel::report
