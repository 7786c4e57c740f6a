#pragma once
// Checks of what a user types into the number columns of the estimate sheets, before anything is
// stored: a quantity must be a number or a formula the document can evaluate, a price a number, and
// neither may go beyond what an estimate can hold.

#include "document/docslot.h"

#include <QString>

#include <optional>

namespace ostrel::sheet {

// The largest quantity or price a sheet takes (in absolute value): nine digits keep every amount
// they can make, to the cent, well inside what a double and the capital amounts can write.
inline constexpr double kLargestEntry = 999999999.0;

// The message refusing text typed into column col of a sheet; none when it is taken (an empty text
// is always taken; columns other than the quantity and price columns are not checked). A unit
// price or total typed on row `rowId` (0: not known) that takes its amount from a base formula
// (计算基数, such as 暂列金额's) is refused: the formula would replace it at once. A fixed amount
// (a formula that is a number) is not: a bill item's typed price replaces it (celledit.h).
std::optional<QString> entryRefusal(DocSlot& doc, int col, const QString& text, qint64 rowId = 0);

}  // namespace ostrel::sheet
