/*
 * Builds a modal password dialog and runs it against a check supplied by the caller. OK hands the
 * typed text to the check and closes the dialog only on a match; otherwise a warning appears and
 * the dialog waits for another try. askFilePassword reads the stored password first and supplies a
 * check against it, so a file without a password shows no dialog.
 */
#include "document/ui/passwordprompt.h"

#include "document/password.h"
#include "store/fileerrors.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace ostrel {

Frmmm::Frmmm(std::function<bool(const QString&)> check, QWidget* owner) : QDialog(owner), check_(std::move(check)) {
  setObjectName(QStringLiteral("Frmmm"));
  setWindowTitle(QStringLiteral("要求输入密码"));
  auto* label = new QLabel(QStringLiteral("请输入文件密码:"), this);
  label->setObjectName(QStringLiteral("Label1"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setEchoMode(QLineEdit::Password);
  cmdok = new QPushButton(QStringLiteral("确定"), this);
  cmdok->setObjectName(QStringLiteral("cmdok"));
  cmdok->setDefault(true);  // Enter in the password box presses OK
  cmdqx = new QPushButton(QStringLiteral("取消"), this);
  cmdqx->setObjectName(QStringLiteral("cmdqx"));
  // Buttons in a dialog are auto-default; without this, Cancel would take over Enter whenever it
  // has the focus.
  cmdqx->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdok);
  buttons->addWidget(cmdqx);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(Text1);
  layout->addLayout(buttons);
  setMinimumWidth(300);

  connect(cmdok, &QPushButton::clicked, this, &Frmmm::okPressed);
  connect(cmdqx, &QPushButton::clicked, this, [this] {
    Text1->clear();
    reject();
  });
}

void Frmmm::okPressed() {
  const QString typed = Text1->text();
  // Cleared before the check, so the box is empty for the next try whichever way this one ends.
  Text1->clear();
  QString message = QStringLiteral("输入密码无效！");
  try {
    // An empty check_ would throw when called; tested first, it counts as a wrong password.
    if (check_ && check_(typed)) {
      accept();
      return;
    }
  } catch (const std::exception& e) {
    // A check that cannot be made (the file cannot be read) is reported; the prompt stays.
    message = store::userMessage(e);
  }
  QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), message);
  Text1->setFocus();
}

bool Frmmm::ask(QWidget* owner, const std::function<bool(const QString&)>& check) {
  Frmmm prompt(check, owner);
  return prompt.exec() == QDialog::Accepted;
}

bool askFilePassword(QWidget* owner, const QString& path) {
  QString stored;
  try {
    stored = document::filePassword(path);
  } catch (const store::StoreError&) {
    return true;
  }
  // Capturing stored by reference holds because ask returns only after the modal dialog has ended.
  return stored.isEmpty() || Frmmm::ask(owner, [&stored](const QString& typed) { return document::verifyPassword(stored, typed); });
}

}  // namespace ostrel
