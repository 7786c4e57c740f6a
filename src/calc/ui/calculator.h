#pragma once
// The expression calculator: a tool window of the main window that evaluates a typed expression
// or a selection of its tape with the small evaluator, and keeps a tape of the expressions typed.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ostrel::calc {

class Frmjsq : public QWidget {
  Q_OBJECT

 public:
  // The owner is the main window; the calculator floats over it and is only hidden when closed.
  explicit Frmjsq(QWidget* owner = nullptr);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void calculate();
  void calculateSelection();
  void showResult(const QString& expression);

  QLabel* heading_;
  QLabel* processLabel_;
  QLineEdit* expression_;  // Text1(1), the expression ("过程:")
  QLineEdit* result_;      // Text1(2), the result
  QPlainTextEdit* tape_;   // Text1(0), the tape of expressions typed
};

}  // namespace ostrel::calc
