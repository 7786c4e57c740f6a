#pragma once
// The project password prompt: asks for the password of a project file until the right one is
// typed or the user gives up; also before another project file is read (its rows, prices, rates,
// fee programs, reports or fee summary taken over, or compared in a report).

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace ostrel {

class Frmmm : public QDialog {
  Q_OBJECT

 public:
  // check answers whether a typed text is the password.
  Frmmm(std::function<bool(const QString&)> check, QWidget* owner);

  // Shows the prompt modally over owner; true when the right password was typed, false when the
  // user pressed Cancel or closed the prompt.
  static bool ask(QWidget* owner, const std::function<bool(const QString&)>& check);

  QLineEdit* Text1 = nullptr;    // the password box
  QPushButton* cmdok = nullptr;  // 确定
  QPushButton* cmdqx = nullptr;  // 取消

 private:
  void okPressed();

  std::function<bool(const QString&)> check_;
};

// The prompt for the password of another project file before it is read, as opening it asks: true
// when the file asks for none or the right one was typed; false when the user gave up. A file that
// cannot be opened is left to its reader, which says why it cannot read it.
bool askFilePassword(QWidget* owner, const QString& path);

}  // namespace ostrel
