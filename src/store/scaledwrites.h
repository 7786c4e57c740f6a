#pragma once
// A column multiplied in one statement over many rows (an order column spread out to make room
// between its numbers), told to a table watch (store::TableWatch) as that one factor instead of row
// by row when the watch's keeper takes it so: the keeper multiplies what it holds of the column the
// same way and reads nothing again. A watch that does not take scales notes each row as changed.

#include "store/database.h"

#include <vector>

namespace ostrel::store {

// Runs "update <table> set <column> = <column> * factor where <keyColumn> = key" over the rows whose
// column holds a number above `above` (texts, nulls and lower numbers are left as they are) and
// answers the rows changed. The factor is a power of two, so a number held as a double and
// multiplied by it is exactly what the file then holds. The caller sees that the results stay within
// the range it keeps.
int scaleColumn(const Database& db, const ColumnScale& scale);

// From now on the watch is told of scaled writes as their scale, not their rows.
void takeScalesInstead(TableWatch& watch);
// The scales written since the last call, in the order they were written.
std::vector<ColumnScale> takeScales(TableWatch& watch);

}  // namespace ostrel::store
