#pragma once
// Filling one Excel estimate template sheet with its records.
//
// The template sheet: cell A1 holds the query (emptied in the filled sheet); within rows 1 to 20 a
// row whose column A begins with "&" is the field row, each of its cells a marker character and a
// record column's name (matched exactly, spaces around it ignored); the at most four rows below it
// are footer rows that travel down below the records; "[#key#]" macros in rows 1 to 20 are
// expanded (templatemacros.h); a cell holding only "∑" frames the first footer row with the
// records and comes out empty. The field row ends where three cells in a row are empty.
//
// The records fill the field row and the rows below it, one row each (at least one, empty when
// there are none); the block is framed on every cell edge in font size 9, without regard to how
// far right it reaches. Footer rows keep their merged ranges and look and follow the records, and
// the rows below them move down with them. Numbers become numbers in the number format of their
// field cell, stored rounded to its decimals as the cell shows them; codes and texts with leading zeros stay texts. Everything else of the sheet (other
// rows, merged ranges, column widths, the rows repeated on printed pages) is kept as the template
// has it.

#include "exchange/import/xlsxreader.h"
#include "report/data/worktable.h"
#include "report/output/xlsxexport.h"

#include <functional>
#include <optional>

namespace ostrel::exchange {

using MacroLookup = std::function<std::optional<QString>(const QString&)>;

// The query of a template sheet (cell A1; empty when it has none).
QString recordSource(const XlsxSheet& sheet);

// The filled sheet; records as loadbbsj left them (hidden rows are left out).
report::ReportSheet fillTemplate(const XlsxSheet& sheet, const QString& name, const report::WorkTable& records, const MacroLookup& macros);

// Rows of the scan area and footer rows at most.
inline constexpr int kScanRows = 20;
inline constexpr int kFooterRows = 4;

}  // namespace ostrel::exchange
