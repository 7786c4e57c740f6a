/*
 * Asks for an adjustment coefficient and whether it goes to the rows shown or to the selected
 * ones. The dialog changes no quantity itself: it closes with OK only after the text has been
 * parsed, and the caller then reads coefficient() and selectedOnly().
 */
#include "progress/ui/periodadjustdialog.h"

#include "progress/periodquantities.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ostrel::progress {

Frmjdtz::Frmjdtz(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmjdtz"));
  setWindowTitle(QStringLiteral("进度工程量调整"));
  Option1_0 = new QRadioButton(QStringLiteral("按全部子目"), this);
  Option1_0->setObjectName(QStringLiteral("Option1_0"));
  Option1_0->setChecked(true);
  Option1_1 = new QRadioButton(QStringLiteral("按选中子目"), this);
  Option1_1->setObjectName(QStringLiteral("Option1_1"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  auto* form = new QFormLayout;
  form->addRow(Option1_0);
  form->addRow(Option1_1);
  form->addRow(QStringLiteral("调整系数:"), Text1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdqd_0"));
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdqd_1"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  // OK runs the checking accept of this class, while Cancel goes straight to QDialog::reject and
  // leaves coefficient_ empty on a fresh dialog.
  connect(buttons, &QDialogButtonBox::accepted, this, &Frmjdtz::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

bool Frmjdtz::selectedOnly() const { return Option1_1->isChecked(); }

// Both refusals return without closing, so the typed text stays for correction.
void Frmjdtz::accept() {
  if (Text1->text().trimmed().isEmpty()) {
    QMessageBox::question(this, windowTitle(), QStringLiteral("请输入调整系数!"), QMessageBox::StandardButtons(QMessageBox::Ok));
    return;
  }
  coefficient_ = parseCoefficient(Text1->text());
  // Tests whether a value is present, not its size, so a coefficient of 0 passes.
  if (!coefficient_) {
    QMessageBox::question(this, windowTitle(), QStringLiteral("调整系数只能输入不小于0的数字！"), QMessageBox::StandardButtons(QMessageBox::Ok));
    return;
  }
  QDialog::accept();
}

}  // namespace ostrel::progress
