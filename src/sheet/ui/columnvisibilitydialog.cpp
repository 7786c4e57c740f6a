/*
 * A checkable list gets one entry per layout column, in layout order, and is read back by position
 * when the user confirms. save turns the ticks into a flag vector, writes it to the layout and
 * then passes the same vector to the applied callback, so the caller hears of a choice once it is
 * stored. An entry carries its caption but no column number, so the order of the list is the sole
 * link to the columns.
 */
#include "sheet/ui/columnvisibilitydialog.h"
#include "store/fileerrors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::sheet {

Frmsetl::Frmsetl(const store::Database& db, int bgid, const QStringList& captions, QWidget* parent)
    : QDialog(parent), db_(db), bgid_(bgid) {
  setObjectName(QStringLiteral("Frmsetl"));
  setWindowTitle(QStringLiteral("隐藏\\显示列"));
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setProperty("grid", bgid);
  cmdex_1 = new QPushButton(QStringLiteral("确定"), this);
  cmdex_1->setObjectName(QStringLiteral("cmdex_1"));
  cmdex_1->setToolTip(QStringLiteral("确定"));
  cmdex_2 = new QPushButton(QStringLiteral("取消"), this);
  cmdex_2->setObjectName(QStringLiteral("cmdex_2"));
  cmdex_2->setToolTip(QStringLiteral("取消"));
  connect(cmdex_1, &QPushButton::clicked, this, &Frmsetl::save);
  connect(cmdex_2, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdex_1);
  buttons->addWidget(cmdex_2);
  auto* layout = new QVBoxLayout(this);
  // The caption names hiding first: a tick hides its column.
  auto* hint = new QLabel(QStringLiteral("打勾的列隐藏，不打勾的列显示"), this);
  hint->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(hint);
  layout->addWidget(List1);
  layout->addLayout(buttons);
  try {
    for (const LayoutColumn& c : columnLayout(db_, bgid_, captions)) {
      auto* item = new QListWidgetItem(c.mc, List1);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(c.hidden ? Qt::Checked : Qt::Unchecked);
    }
  } catch (const store::StoreError& e) {
    // The dialog is not on screen yet, so the warning is placed over the parent.
    QMessageBox::warning(parent, windowTitle(), store::userMessage(e));
  }
  if (List1->count() > 0) List1->setCurrentRow(0);
}

void Frmsetl::save() {
  std::vector<bool> hidden;
  // Ticks on the first and third of three entries give {true, false, true}.
  for (int k = 0; k < List1->count(); ++k) hidden.push_back(List1->item(k)->checkState() == Qt::Checked);
  try {
    storeHiddenColumns(db_, bgid_, hidden);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, windowTitle(), store::userMessage(e));
    // Returning without accept keeps the dialog open with its ticks, so the user can try again or
    // cancel.
    return;
  }
  if (applied) applied(hidden);
  accept();
}

}  // namespace ostrel::sheet
