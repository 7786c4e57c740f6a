#pragma once
// The print dialog Frmdy of a report divided into parts: all parts, the part shown, or a range
// ("a-b") or list ("a,b,c") of parts; the number of copies and collation. OK checks the entries
// with the system's messages and keeps the dialog open when one is wrong; the report tab prints
// the parts chosen.

#include <QDialog>
#include <QList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ostrel::report {

class Frmdy : public QDialog {
  Q_OBJECT

 public:
  explicit Frmdy(QWidget* parent = nullptr);

  // Sets the dialog up for a report of partCount parts on that printer.
  void prepare(int partCount, int currentPart, const QString& printerName, bool collate);

  // After OK: the parts in print order, the copies and the collation.
  QList<int> parts() const { return parts_; }
  int copies() const { return copies_; }
  bool collate() const;

  // Controls, with the names the system gives them.
  QLineEdit* Text1_2;       // 打印机:
  QRadioButton* Option1_0;  // 全部(&A)
  QRadioButton* Option1_1;  // 当前页(&E)
  QRadioButton* Option1_2;  // 页面范围(&G)
  QLineEdit* Text1_1;       // the range or list
  QLineEdit* Text1_0;       // 打印份数:
  QCheckBox* Check1;        // 逐份打印(&T)
  QPushButton* cmdqd_0;     // 确定
  QPushButton* cmdqd_1;     // 取消

 private:
  void onOk();

  int partCount_ = 0;
  int currentPart_ = 1;
  QList<int> parts_;
  int copies_ = 1;
};

}  // namespace ostrel::report
