#pragma once
// The order of a sheet's rows as stored: syid rises with the grid order of the sheet (the tree reads
// siblings by it, reports read whole sheets by it). Rows are numbered with gaps, so that a row put
// between two others takes a number between theirs and nothing else is written. Where a gap has run
// out, the rows around it are spread out again, in a neighbourhood that widens until it has room (at
// the end of the sheet there always is), so an insert costs the same in a sheet of any size. A sheet
// numbered without gaps (1, 2, 3 … as older files are) has the numbers of its unit multiplied by the
// step instead, once, in one statement that keeps every order and tie as it was.

#include "store/database.h"

#include <functional>
#include <optional>
#include <vector>

namespace ostrel::document {

// The distance between the numbers of rows spread out.
constexpr qint64 kRowOrderStep = 1024;

// The numbers [1, count] spread kRowOrderStep apart, or as far apart as 32 bits allow: row i's
// number when a whole sheet or a run of rows after `after` is numbered anew.
qint64 rowOrderStep(qint64 after, qint64 count);

// Numbers rows [first, first + n) of a sheet of count rows (0-based, in grid order; idAt(i) is the
// id of row i) so that the sheet's syid rise in grid order, given that they rise outside that range.
// Rows whose number stays right are not written. Row `follows`, when given, is a row before first
// whose number the first row must exceed (a sibling the new rows come after); a sheet whose numbers
// do not rise there is numbered again from that row on.
void orderRows(const store::Database& db, int count, int first, int n, const std::function<qint64(int)>& idAt,
               int follows = -1);

// Numbers for n rows put into the sheet `bg` of unit `sy` after its rows numbered `after` or less and
// before those numbered above it, rising: spread over the gap up to the next number of the sheet, or
// kRowOrderStep apart after its last. Where that gap has run out, the rows around it are spread out
// as for an insert (orderRows) and the numbers come from the gap made; no other row is written.
std::vector<qint64> numbersAfter(const store::Database& db, qint64 sy, qint64 bg, qint64 after, int n);
// Numbers for n rows put after the last row of the sheet `bg` of unit `sy`.
std::vector<qint64> numbersAtEnd(const store::Database& db, qint64 sy, qint64 bg, int n);

// Spreads out the numbers of unit sy when a sheet of it holds a run of rows numbered without gaps
// (1, 2, 3 … as older files are) wide enough that an insert there would spread them, as that insert
// would: in one statement, keeping every order and tie. Answers whether it did. Saving runs it, so
// that the first insert after opening a file from before the gaps need not.
bool spreadDenseUnit(const store::Database& db, qint64 sy);

// Stores the order of a sheet's rows: the numbers of ids (in grid order) rise. Rows whose numbers
// already rise keep them (the most rows that can); the others are numbered between them.
void storeRowOrder(const store::Database& db, const QList<qint64>& ids);

}  // namespace ostrel::document
