#pragma once
// What the document's fee-rate grids show: the rate table fl of a unit (with the fee-class list of
// the estimate sheets) and its rate parameters flset (with the season notes of its region).

#include "document/docslot.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace ostrel::calc {

struct FeeRateTable {
  QStringList fields;                     // one per grid column, as the select list names them
  std::vector<QVariantList> rows;         // one per fee class of the unit
  std::vector<qint64> ids;                // fl.id of each row
  QList<int> computedColumns;             // fields whose name holds "Expr" (computed columns)
  QString feeClassList;                   // drop-down of the sheets' fee-class column: "|1)name|2)name..."
};

// Marks the document's rate cache for reload and reads the unit's rate table with the document's
// select list flcols (all columns of fl when it is empty). The select list is data: it is used
// only when every name in it is a column of fl, a function of the database or an alias after AS,
// and nothing else than numbers and arithmetic stands between them. A unit without rates gives a
// table without rows (no fields, an empty fee-class list), so nothing of another unit stays shown.
// Empty when the select list is refused or the rates cannot be read (the grids then keep their rows).
std::optional<FeeRateTable> loadfl(DocSlot& doc, int unit);

// The select list flcols as it is sent to the database, its column names quoted; empty when it
// holds anything but columns of fl, database functions, numbers, arithmetic and aliases.
QString checkedRateSelect(const QString& flcols, const QStringList& flColumns);

struct RateParameters {
  std::vector<QVariantList> rows;  // id, TableNo, Row, Type, Name, PValue, blz, in parameter order
  QString seasonTip;               // notes of the region chosen in the first parameter, or empty
};

// The unit's rate parameters and the season notes of its region.
RateParameters loadflset(DocSlot& doc, int unit);

// "[雨季施工]:", the rainy-season note, "[冬季施工]:" and the winter note of the region whose option
// code is `region`, each on its own line, for the region class of the document's quota library
// (dqmc of the settings database; 0 when not found); empty when the standards database does not
// know the region or cannot be read.
QString seasonTip(const DocSlot& doc, const QString& region);

}  // namespace ostrel::calc
