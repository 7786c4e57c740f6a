#pragma once
// 页面设置 of the report designer: paper (A4, A3, A5, B5, Letter or a custom size), orientation
// and the four margins.

#include "report/template/template.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace ostrel::report {

class PageSetupDialog : public QDialog {
  Q_OBJECT

 public:
  PageSetupDialog(const PageSetup& setup, QWidget* parent = nullptr);
  PageSetup setup() const;

 private:
  QComboBox* paper_;
  QDoubleSpinBox* width_;
  QDoubleSpinBox* height_;
  QRadioButton* portrait_;
  QRadioButton* landscape_;
  QDoubleSpinBox* margins_[4];
};

}  // namespace ostrel::report
