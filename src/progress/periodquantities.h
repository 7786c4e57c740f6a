#pragma once
// The quantities of the estimate rows per period (jdsl) and their adjustment: a quantity typed for
// a row, a ratio typed for a chapter row (分部), and the adjustment by a coefficient (工期调整).
// Chapters are taken within the row's own unit project and sheet.

#include "progress/progressfile.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace ostrel::progress {

// One estimate row of the progress file, as divided.
struct ProgressRow {
  qint64 id = 0;
  int sy = 0;
  int bg = 0;
  int lbid = 0;
  QString zj, deh, lb, mc, dw;
  std::optional<double> gcl;
};

// The rows of the progress file in sheet order, unit by unit; chaptersOnly keeps the total and
// chapter rows (depth 2 and above).
std::vector<ProgressRow> progressRows(const ProgressFile& progress, bool chaptersOnly);

// The quantity of a row in a period; empty when none was entered.
std::optional<double> quantity(const ProgressFile& progress, int period, qint64 rowId);
// Every quantity of a period by row id.
QHash<qint64, double> quantities(const ProgressFile& progress, int period);

// Stores a typed quantity (empty: removed). On a chapter row (分部) the value is a ratio: every row
// of that chapter in the same unit and sheet, the chapter row included, gets its quantity × the
// ratio for the period. One transaction; answers the ids whose quantity changed.
std::vector<qint64> enterQuantity(const ProgressFile& progress, int period, qint64 rowId, std::optional<double> value);

// The adjustment coefficient typed by the user: a finite number of 0 or more, else empty.
std::optional<double> parseCoefficient(const QString& text);

// 工期调整: for each given row (rows without depth and fee rows 费用 are passed over) whose
// coefficient × quantity + the sum of its quantities in all periods stays below its quantity, the
// period's quantity becomes coefficient × quantity; byChapter sets every row of that row's chapter
// (same unit and sheet) to its own quantity × coefficient instead. One transaction; answers the
// ids whose quantity changed.
std::vector<qint64> adjustQuantities(const ProgressFile& progress, int period, const std::vector<qint64>& rowIds,
                                     double coefficient, bool byChapter);

}  // namespace ostrel::progress
