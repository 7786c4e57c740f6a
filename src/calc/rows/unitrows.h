#pragma once
// How the estimate rows (tjb) of a whole unit are best read: a unit holding a good part of the
// file's rows is read in one pass over the table ("+sy": not through the unit's index, which would
// look up each row in turn and read the table's pages out of order).

#include "store/database.h"

#include <QString>

namespace ostrel::calc {

struct UnitRows {
  qint64 rows = 0;    // the unit's rows
  bool scan = false;  // read in one pass over the table
  // The condition selecting the unit's rows, with the unit bound as its one parameter.
  QString condition() const { return scan ? QStringLiteral("+sy=?") : QStringLiteral("sy=?"); }
};

UnitRows unitRows(const store::Database& db, int unit);

}  // namespace ostrel::calc
