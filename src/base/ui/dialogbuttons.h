#pragma once
// The 确定/取消 pair of the program's dialogs.

class QDialog;
class QDialogButtonBox;

namespace ostrel {

// OK and Cancel with their tool tips, wired to the dialog's accept and reject; the caller lays it out.
QDialogButtonBox* okCancelButtons(QDialog* dialog);

}  // namespace ostrel
