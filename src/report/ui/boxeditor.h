#pragma once
// The property panel of the report designer: the selected box's name, text, field or parameter,
// number format, picture, position and size, font, alignment, word wrap, borders and pen, and the
// height of the band it stands in. Each change becomes one edit of the design.

#include "report/design.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ostrel::report {

class BoxEditor : public QWidget {
  Q_OBJECT

 public:
  explicit BoxEditor(Design& design, QWidget* parent = nullptr);

  // Shows the first selected box (the band's height alone when none is selected).
  void showSelection(const BandRef& band);

  QLineEdit* textEdit() const { return text_; }
  QComboBox* dataEdit() const { return data_; }

 signals:
  void changed();

 private:
  void apply();
  void applyBandHeight();
  Box read(const Box& from) const;

  Design& design_;
  BoxRef ref_;
  BandRef band_;
  bool loading_ = false;
  QLabel* kind_;
  QLineEdit* name_;
  QLineEdit* text_;
  QComboBox* data_;
  QComboBox* format_;
  QLineEdit* picture_;
  QPushButton* pickPicture_;
  QDoubleSpinBox* left_;
  QDoubleSpinBox* top_;
  QDoubleSpinBox* width_;
  QDoubleSpinBox* height_;
  QCheckBox* ownFont_;
  QFontComboBox* family_;
  QString familyName_;
  QDoubleSpinBox* size_;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QCheckBox* underline_;
  QComboBox* hAlign_;
  QComboBox* vAlign_;
  QCheckBox* wrap_;
  QCheckBox* borders_[4];
  QDoubleSpinBox* pen_;
  QDoubleSpinBox* bandHeight_;
};

}  // namespace ostrel::report
