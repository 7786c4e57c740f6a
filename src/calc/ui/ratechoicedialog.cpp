/*
 * Splits a class-rate list into options, shows them, and keeps the rate of the one chosen. OK and
 * a double click both end in choose(), which reads the current line, takes its rate through
 * classRateOf and only then accepts. After a cancel rate() is still empty.
 */
#include "calc/ui/ratechoicedialog.h"

#include "calc/rates/feeratesclasschoice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::calc {

Frmfl::Frmfl(const QString& list, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmfl"));
  setWindowTitle(QStringLiteral("选择费率"));
  auto* label = new QLabel(QStringLiteral("选择费率:"), this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("List1"));
  list_->addItems(classRateOptions(list));
  label->setBuddy(list_);
  // The first option is made current so that OK works without a click. An empty list has no
  // current line, and choose() then does nothing.
  if (list_->count() > 0) list_->setCurrentRow(0);

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("Cmdqd(0)"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("Cmdqd(1)"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  resize(300, 260);

  connect(ok, &QPushButton::clicked, this, &Frmfl::choose);
  connect(list_, &QListWidget::itemDoubleClicked, this, &Frmfl::choose);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// An option without a leading number keeps the dialog open.
void Frmfl::choose() {
  const QListWidgetItem* item = list_->currentItem();
  if (!item) return;
  const std::optional<QString> rate = classRateOf(item->text());
  if (!rate) return;
  // The rate is set before accept() so that it is in place when exec() returns to the caller.
  rate_ = *rate;
  accept();
}

}  // namespace ostrel::calc
