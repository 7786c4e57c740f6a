#pragma once
// A budget's fee summary (工程总价表) shows the estimate's own figure: its parts read the estimate's
// parts, so its total is the unit's 工程造价 of the sheet, the status bar and 01表. An edit of a fee
// table (其他项目 or 工程总价表) that would part the two figures is refused.

#include "document/docslot.h"

#include <QString>

#include <functional>

namespace ostrel::calc {

// Tries the edit (write, which stores it) in a transaction that is always rolled back, with the
// unit's figures brought up to date before and after it: the message refusing it when it would
// move the fee summary's total away from the estimate's total, empty when it keeps them together
// (or the project prices a bill, whose summary is checked elsewhere). Nothing of the trial is kept
// (an operation never committed, calc/operation.h); the edit let through is a command of its own,
// which computes the fee tables the trial leaves stale. Raises store::StoreError when the trial
// fails.
QString partingRefusal(DocSlot& doc, int unit, const std::function<void()>& write);

}  // namespace ostrel::calc
