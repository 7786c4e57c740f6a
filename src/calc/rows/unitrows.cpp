/*
 * Counts the unit's rows and chooses a whole-table scan from a quarter up: 25 of 100 do.
 */
#include "calc/rows/unitrows.h"

namespace ostrel::calc {

UnitRows unitRows(const store::Database& db, int unit) {
  UnitRows u;
  u.rows = db.scalar(QStringLiteral("select count(*) from tjb where sy=?"), {unit}).toLongLong();
  u.scan = u.rows * 4 >= db.scalar(QStringLiteral("select count(*) from tjb")).toLongLong();
  return u;
}

}  // namespace ostrel::calc
