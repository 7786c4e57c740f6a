#pragma once
// 工期划分: the number of periods, their unit and the start date of a new division.

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace ostrel::progress {

class Frmnewjd : public QDialog {
  Q_OBJECT
 public:
  explicit Frmnewjd(QWidget* parent = nullptr);

  QLineEdit* Text1_0;  // number of periods (工期划分(阶段数))
  QLineEdit* Text1_1;  // start date (开工日期)
  QComboBox* Combo1;   // period unit (工期单位)

  int count() const;
  QString unit() const;
  QString start() const;

 private:
  void accept() override;
};

}  // namespace ostrel::progress
