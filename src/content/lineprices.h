#pragma once
// The market prices of the resource lines just written to a row. The project's price list (cjb)
// holds one market price per code, which every line of the code carries: a code the list lacks
// enters it from the row's line, a composite (a mix or a machine) entering it brings its breakdown
// from the library and is priced from its components as the summary prices composites (unless
// option 13 keeps composite prices by hand), and the row's lines take the list's prices. So a row
// costs the same the moment its lines are written as after the summary is next rebuilt.

#include "document/docslot.h"

#include <vector>

namespace ostrel::content {

// Prices the lines of the rows in one transaction. When rows besides these carried a composite
// that entered the list, every unit's estimate is stale.
void priceRowLines(DocSlot& doc, const std::vector<qint64>& rowIds);
void priceRowLines(DocSlot& doc, qint64 rowId);

// A row of a sheet (1 or 10) of the unit in use whose lines were just written (a fill, a
// conversion, a line added or taken away, a new quantity): its lines take the project's market
// prices and the row is marked to be costed (rebuilt as a leaf with rebuild) with the rows above
// it (calc/staleness.h).
void rowFilled(DocSlot& doc, int sheet, qint64 rowId, bool rebuild = false);

}  // namespace ostrel::content
