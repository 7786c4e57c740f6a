/*
 * Makes the box a child of the dialog, which therefore deletes it, and connects the box's two
 * signals to the dialog's accept and reject slots, so overrides of those in a subclass still run.
 */
#include "base/ui/dialogbuttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace ostrel {

QDialogButtonBox* okCancelButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setToolTip(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setToolTip(QStringLiteral("取消"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace ostrel
