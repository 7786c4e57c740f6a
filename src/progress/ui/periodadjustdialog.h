#pragma once
// 进度工程量调整: the coefficient applied to the quantities of the current period, for every row or
// for the selected rows.

#include <QDialog>

#include <optional>

class QLineEdit;
class QRadioButton;

namespace ostrel::progress {

class Frmjdtz : public QDialog {
  Q_OBJECT
 public:
  explicit Frmjdtz(QWidget* parent = nullptr);

  QRadioButton* Option1_0;  // 按全部子目
  QRadioButton* Option1_1;  // 按选中子目
  QLineEdit* Text1;         // 调整系数

  bool selectedOnly() const;
  // The coefficient once the dialog was accepted.
  std::optional<double> coefficient() const { return coefficient_; }

 private:
  void accept() override;
  std::optional<double> coefficient_;
};

}  // namespace ostrel::progress
