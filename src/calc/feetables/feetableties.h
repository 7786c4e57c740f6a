#pragma once
// Edits of the fee tables that would give the project a second figure. The estimate is the
// project's: its total is the unit's 工程造价 (status bar, reports, exports), and its named rows
// (a bid's 暂列金额 ZLJE, 计日工合计 JRG, a budget's parts) are the amounts the fee tables take
// over by name. So an edit of the fee summary (工程总价表, a bid's 投标报价汇总) after which its
// total would no longer be the estimate's total, and an edit of an other-fee row that takes a
// named row's amount (base: the row's name alone) after which its amount would no longer be that
// row's, are refused; the figures stay as they are and the estimate's row is where they change.
// The checks compute the edited table in a copy with the unit's variables: nothing is stored.

#include "document/docslot.h"

#include <QString>

#include <optional>

namespace ostrel {
class GridModel;
}

namespace ostrel::calc {

// The message refusing to store `edited` (a grid of the kind's layout, as the fee page shows it)
// as the unit's table of fee-table kind `kind`; none when the edit keeps every figure the
// estimate's. The summary is held to it in a project priced by bill items (a budget's by the
// check of the fee pages' trial); a summary that already ends on another total is not.
std::optional<QString> partingFeeEdit(DocSlot& doc, int unit, int kind, const GridModel& edited);

}  // namespace ostrel::calc
