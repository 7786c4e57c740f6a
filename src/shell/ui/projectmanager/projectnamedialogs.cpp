/*
 * Implements two modal name dialogs that share one button row and one way of making edit boxes.
 * Cancelling empties the boxes on either route: the cancel button does so through the callback
 * given to addButtons(), and closing by Escape or the title bar is caught in ask() after exec()
 * returns.
 */
#include "shell/ui/projectmanager/projectnamedialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace ostrel {

namespace {

// OK and cancel below a form; cancel runs onCancel before the dialog hides.
void addButtons(QDialog* dialog, QVBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel, std::function<void()> onCancel) {
  auto* row = new QHBoxLayout;
  // ok and cancel are references to the dialog's own members, so the pointers are set for the
  // caller here.
  ok = new QPushButton(QStringLiteral("确定"), dialog);
  ok->setObjectName(QStringLiteral("cmdex1"));
  ok->setDefault(true);
  cancel = new QPushButton(QStringLiteral("取消"), dialog);
  cancel->setObjectName(QStringLiteral("cmdex2"));
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  // The callback is captured by value because it has to outlive this function and run at a later
  // click.
  QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog, onCancel] {
    onCancel();
    dialog->reject();
  });
}

QLineEdit* edit(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMinimumWidth(260);
  return e;
}

}  // namespace

Frmnewgc::Frmnewgc(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmnewgc"));
  setWindowTitle(QStringLiteral("新建项目"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  Text1 = edit(this, QStringLiteral("Text1"));
  form->addRow(QStringLiteral("项目名称:"), Text1);
  layout->addLayout(form);
  addButtons(this, layout, cmdex1, cmdex2, [this] { Text1->clear(); });
}

// Answers the trimmed text, so " A1 " becomes "A1". Confirming a blank name gives the same empty
// answer as cancelling.
QString Frmnewgc::ask(const QString& caption, const QString& name) {
  setWindowTitle(caption);
  Text1->setText(name);
  Text1->selectAll();
  Text1->setFocus();
  if (exec() != QDialog::Accepted) Text1->clear();
  const QString answer = Text1->text().trimmed();
  // Emptied once the answer has been copied, so no old name stays in the box between uses.
  Text1->clear();
  return answer;
}

Frmcopy::Frmcopy(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmcopy"));
  setWindowTitle(QStringLiteral("复制工程"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  Text1_0 = edit(this, QStringLiteral("Text1_0"));
  Text1_1 = edit(this, QStringLiteral("Text1_1"));
  form->addRow(QStringLiteral("项目编号:"), Text1_0);
  form->addRow(QStringLiteral("项目名称:"), Text1_1);
  layout->addLayout(form);
  addButtons(this, layout, cmdex1, cmdex2, [this] {
    Text1_0->clear();
    Text1_1->clear();
  });
}

// Leaves the text in the boxes after OK, where the caller reads it untrimmed from Text1_0 and
// Text1_1.
bool Frmcopy::ask() {
  Text1_1->setFocus();
  if (exec() != QDialog::Accepted) {
    Text1_0->clear();
    Text1_1->clear();
    return false;
  }
  return true;
}

}  // namespace ostrel
