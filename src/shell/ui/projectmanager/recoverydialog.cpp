/*
 * Lists leftover working copies and recovers the ones the user leaves checked. run() fills copies_
 * and the tree in the same order, and recover() relies on that: row i stands for copies_[i], so
 * the tree must not be sorted or filtered. The count in recovered_ carries the result back from
 * the button handler to run().
 */
#include "shell/ui/projectmanager/recoverydialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel {

Frmhf::Frmhf(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmhf"));
  setWindowTitle(QStringLiteral("恢复上次文件"));
  auto* layout = new QVBoxLayout(this);
  ListV1 = new QTreeWidget(this);
  ListV1->setObjectName(QStringLiteral("ListV1"));
  ListV1->setRootIsDecorated(false);
  ListV1->setHeaderLabels({QStringLiteral("文件名称"), QStringLiteral("大小"), QStringLiteral("最后修改日期"), QStringLiteral("备注")});
  ListV1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(ListV1);
  auto* row = new QHBoxLayout;
  cmdqd0 = new QPushButton(QStringLiteral("恢复(&S)"), this);
  cmdqd0->setObjectName(QStringLiteral("cmdqd0"));
  cmdqd1 = new QPushButton(QStringLiteral("取消(&Q)"), this);
  cmdqd1->setObjectName(QStringLiteral("cmdqd1"));
  row->addStretch();
  row->addWidget(cmdqd0);
  row->addWidget(cmdqd1);
  layout->addLayout(row);
  connect(cmdqd0, &QPushButton::clicked, this, &Frmhf::recover);
  connect(cmdqd1, &QPushButton::clicked, this, &QDialog::reject);
  resize(640, 320);
}

int Frmhf::run() {
  copies_ = document::findLeftoverCopies();
  // Reset on each run, so cancelling answers 0 and not the count of an earlier use.
  recovered_ = 0;
  ListV1->clear();
  for (const document::LeftoverCopy& c : copies_) {
    auto* item = new QTreeWidgetItem(ListV1, {c.name, document::sizeText(c.size), c.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                              c.target});
    // Setting a state is also what makes the check box appear; copies are recovered unless the
    // user unchecks them.
    item->setCheckState(0, Qt::Checked);
  }
  if (copies_.isEmpty()) return 0;
  exec();
  return recovered_;
}

// One failing copy does not stop the rest. With three checked and one failing, recovered_ ends at
// 2 and the single message is shown after the loop.
void Frmhf::recover() {
  QStringList failures;
  for (int i = 0; i < copies_.size(); ++i) {
    if (ListV1->topLevelItem(i)->checkState(0) != Qt::Checked) continue;
    const document::RecoveryResult r = document::recoverCopy(copies_.at(i));
    if (r.ok) {
      ++recovered_;
    } else {
      failures << r.message;
    }
  }
  if (!failures.isEmpty()) QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), failures.join(QLatin1Char('\n')));
  // Closes the dialog even after failures; run() then answers how many succeeded.
  accept();
}

}  // namespace ostrel
