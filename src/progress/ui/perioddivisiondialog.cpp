/*
 * Asks for the number of periods, their unit and the start date. The values stay in the widgets:
 * accept checks the texts and closes the dialog, after which the caller reads them through count,
 * unit and start. The date is handed on as typed text, and its form is not checked here.
 */
#include "progress/ui/perioddivisiondialog.h"

#include "store/numbers/values.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::progress {

Frmnewjd::Frmnewjd(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmnewjd"));
  setWindowTitle(QStringLiteral("工期划分"));
  Text1_0 = new QLineEdit(this);
  Text1_0->setObjectName(QStringLiteral("Text1_0"));
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  // The shown texts are also the values unit() hands to the division, so rewording an entry
  // changes more than the display. The first one is preselected.
  Combo1->addItems({QStringLiteral("月"), QStringLiteral("期"), QStringLiteral("季度")});
  // The start date is offered as today, written the way the periods are named from it; "年月日"
  // stays as the hint of an emptied field.
  Text1_1 = new QLineEdit(QDate::currentDate().toString(QStringLiteral("yyyy年M月d日")), this);
  Text1_1->setPlaceholderText(QStringLiteral("年月日"));
  Text1_1->setObjectName(QStringLiteral("Text1_1"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("工期划分(阶段数)"), Text1_0);
  form->addRow(QStringLiteral("工期单位"), Combo1);
  form->addRow(QStringLiteral("开工日期"), Text1_1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdex_1"));
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdex_2"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &Frmnewjd::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

// The fraction is cut off, not rounded: a typed 3.9 gives 3.
int Frmnewjd::count() const { return static_cast<int>(val(Text1_0->text())); }
QString Frmnewjd::unit() const { return Combo1->currentText(); }
QString Frmnewjd::start() const { return Text1_1->text(); }

// The checks run in order and the first failure shows its message and keeps the dialog open. The
// empty texts are tested first so that they get their own message instead of the one about digits.
void Frmnewjd::accept() {
  const auto refuse = [this](const QString& text) {
    QMessageBox::question(this, windowTitle(), text, QMessageBox::StandardButtons(QMessageBox::Ok));
  };
  if (Text1_0->text().trimmed().isEmpty()) return refuse(QStringLiteral("工期划分(阶段数)不能为空！"));
  if (Text1_1->text().trimmed().isEmpty()) return refuse(QStringLiteral("开工日期不能为空！"));
  if (!isNumeric(Text1_0->text())) return refuse(QStringLiteral("工期划分只能输入数字！"));
  QDialog::accept();
}

}  // namespace ostrel::progress
