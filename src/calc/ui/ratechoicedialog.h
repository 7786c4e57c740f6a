#pragma once
// The rate dialog (选择费率): one option of a fee row's class-rate list is chosen, and its rate goes
// into the row's rate cell.

#include <QDialog>

class QListWidget;

namespace ostrel::calc {

class Frmfl : public QDialog {
  Q_OBJECT

 public:
  // list is the row's class-rate list ("35一类|30二类|..."); the caller sets the caption
  // "[" + the row's name + "]费率设置".
  explicit Frmfl(const QString& list, QWidget* parent = nullptr);

  // The rate of the chosen option after OK: the text for the rate cell, whose fee table the
  // caller then recomputes.
  QString rate() const { return rate_; }

 private:
  void choose();

  QListWidget* list_;  // List1
  QString rate_;
};

}  // namespace ostrel::calc
