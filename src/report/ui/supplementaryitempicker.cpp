/*
 * A one-shot modal dialog: pick builds it, fills its list, runs it and reads the choice before the
 * dialog is destroyed.
 */
#include "report/ui/supplementaryitempicker.h"

#include "base/ui/dialogbuttons.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace ostrel::report {

Frmbcde::Frmbcde(QWidget* parent) : QDialog(parent), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("Frmbcde"));
  setWindowTitle(QStringLiteral("选择输出的补充子目"));
  list_->setObjectName(QStringLiteral("List1"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(okCancelButtons(this));
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  resize(420, 360);
}

void Frmbcde::setEntries(const QStringList& entries) {
  list_->clear();
  list_->addItems(entries);
  // With the first entry preselected, OK can answer at once; an empty list has no current item.
  if (list_->count() > 0) list_->setCurrentRow(0);
}

QString Frmbcde::chosenCode() const {
  const QListWidgetItem* item = list_->currentItem();
  // An item can stay current after Ctrl+click deselects it, so both states are tested.
  if (!item || !item->isSelected()) return {};
  // "A1\B\C" gives "A1"; an entry without a backslash comes back whole.
  return item->text().section(QLatin1Char('\\'), 0, 0);
}

QString Frmbcde::pick(QWidget* parent, const QStringList& entries) {
  Frmbcde dialog(parent);
  dialog.setEntries(entries);
  return dialog.exec() == QDialog::Accepted ? dialog.chosenCode() : QString();
}

}  // namespace ostrel::report
