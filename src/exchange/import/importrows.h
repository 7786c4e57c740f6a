#pragma once
// The rows of the import dialog written into the current sheet (the OK of Frmex): chapters, bill
// or section items and quota sub-items placed by the outline levels of the import grid, each
// sub-item filled from the document's quota library with its content and prices.
//
// Everything is written in one transaction: a failure leaves the sheet as it was. Importing data
// with chapters (unless only the selected rows are imported) replaces the rows below the sheet's
// total row; the caller asks the user first. The sheet is marked to be computed whole: the
// caller's command (calc/operation.h) computes it with the rows.

#include "document/docslot.h"
#include "exchange/import/importgrid.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ostrel::exchange {

struct ImportOptions {
  int bg = 1;                // the sheet (1 or 10)
  qint64 currentId = 0;      // the sheet's current row (dqid); 0 when none
  bool selectedOnly = false; // 只导入选中行: only rows first … last, nothing removed
  int first = 0, last = -1;  // selected data rows
};

// The refusal of an import, empty when it can go on: "请先指定相关数据列！" (neither code nor
// name mapped), "请先选择一个分部后再导入数据！" (no chapter among the data and the current row is
// not a chapter), "没有找到合计行,不能导入数据！" (rows to replace but no total row).
QString importRefusal(const DocSlot& doc, const ImportData& data, const ImportOptions& options);

// Whether the import replaces the rows below the sheet's total row.
bool importReplaces(const ImportData& data, const ImportOptions& options);

struct ImportResult {
  int imported = 0;             // rows written
  int removed = 0;              // rows replaced below the total row
  QStringList notImported;      // rows left out, each described for the user
  std::vector<qint64> ids;      // the new rows, in import order
  bool cancelled = false;       // stopped by the watch: nothing written, nothing counted
};

// The watch of an import, asked every few hundred rows and before the end with the milliseconds
// the import has run, the rows done and the rows to import; false stops it.
using ImportWatch = std::function<bool(qint64 elapsedMs, int done, int total)>;

// What the user is told of an import stopped by its watch.
inline const QString kImportCancelled = QStringLiteral("导入已取消，工程未作改动。");

// Writes the rows (see the header); rows without a name are passed over, rows whose place the
// sheet refuses or whose quota is not in the library are reported in notImported; the sheet is
// marked to be computed whole (calc/staleness.h). Store failures are raised after the rollback; a
// stop by keepRunning rolls back too (cancelled).
ImportResult importRows(DocSlot& doc, const ImportData& data, const ImportOptions& options, const ImportWatch& keepRunning = {});

// "共成功导入n条" with the rows not imported named after it.
QString importSummary(const ImportResult& result);

}  // namespace ostrel::exchange
