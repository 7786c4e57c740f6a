/*
 * Collects the factor and two check boxes for a uniform quantity adjustment and hands them to the
 * stored callback. OK leads to accept(), which puts the text through checkFactor, refuses or asks
 * where needed, and only then runs adjust_. OK and Cancel both end in done(), which empties the
 * fields when the restore box is ticked.
 */
#include "content/ui/quantityadjustdialog.h"

#include "base/ui/dialogbuttons.h"
#include "content/uniform/quantityadjust.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::content {

namespace {

QString title() { return QApplication::applicationDisplayName(); }

}  // namespace

Frmtzgcl::Frmtzgcl(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("统一调整工程量"));
  Text1 = new QLineEdit;
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setToolTip(QStringLiteral("调正系数不能大于2"));
  Check1 = new QCheckBox(QStringLiteral("调整选择的子目"));
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setToolTip(QStringLiteral("选择后对选择的子目进行工程量调整"));
  Check2 = new QCheckBox(QStringLiteral("按以上系数还原"));
  Check2->setObjectName(QStringLiteral("Check2"));
  Check2->setToolTip(QStringLiteral("根据以上系数进行反算还原工程量"));

  auto* factor = new QHBoxLayout;
  factor->addWidget(new QLabel(QStringLiteral("调整系数:")));
  factor->addWidget(Text1);
  QDialogButtonBox* buttons = okCancelButtons(this);
  okButton = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(factor);
  layout->addWidget(Check1);
  layout->addWidget(Check2);
  layout->addWidget(buttons);
}

// Each early return skips QDialog::accept(), so after a refusal, a declined zero or a failed save
// the dialog stays open with its entries.
void Frmtzgcl::accept() {
  const FactorCheck check = checkFactor(Text1->text(), Check2->isChecked());
  switch (check.verdict) {
    case FactorCheck::Verdict::Refused:
      QMessageBox::warning(this, title(), check.message);
      return;
    case FactorCheck::Verdict::AskZero:
      if (QMessageBox::question(this, title(), check.message, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) return;
      break;
    case FactorCheck::Verdict::Accepted:
      break;
  }
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The text goes along with its value because the formula shows the factor as typed.
    if (adjust_) adjust_(Text1->text().trimmed(), check.factor, Check1->isChecked(), Check2->isChecked());
    QApplication::restoreOverrideCursor();
  } catch (const std::exception& e) {
    // A throw skips the restore above. Override cursors stack, so this one must be popped here,
    // before the message box opens.
    QApplication::restoreOverrideCursor();
    QMessageBox::warning(this, title(), QStringLiteral("保存数据失败：") + store::userMessage(e));
    return;
  }
  QDialog::accept();
}

// Closed after a restoration the dialog starts afresh next time; otherwise it keeps its values.
void Frmtzgcl::done(int result) {
  // After OK, accept() has already passed the values on, so clearing them here loses nothing.
  if (Check2->isChecked()) {
    Text1->clear();
    Check1->setChecked(false);
    Check2->setChecked(false);
  }
  QDialog::done(result);
}

}  // namespace ostrel::content
