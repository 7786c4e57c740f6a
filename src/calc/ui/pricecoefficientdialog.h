#pragma once
// The market-price coefficient dialog (市场价系数): which resources (全部, 人工, 材料, 机械, 主材),
// the factor, and whether market prices are multiplied (调整市场价格) or only the coefficient set.
// A factor that is no number or 0 is refused with a message and the dialog stays open.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace ostrel::calc {

class Frmxs : public QDialog {
  Q_OBJECT

 public:
  explicit Frmxs(QWidget* parent = nullptr);

  QRadioButton* Option1[5] = {};
  QLineEdit* Text1 = nullptr;
  QCheckBox* Check1 = nullptr;

  int mode() const;          // 1 multiply market prices, 0 set the coefficient
  QString factor() const;
  QString category() const;  // "*", "1", "2", "3" or "5"

  void accept() override;
};

}  // namespace ostrel::calc
