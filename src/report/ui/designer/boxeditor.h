#pragma once
// The property panel of the report designer: the selected box's name, text (of several lines),
// field or parameter, number format, picture, position and size, font, text and fill colour,
// alignment, word wrap, borders and pen, and the height of the band it stands in. Each change
// becomes one edit of the design; the text when the cursor leaves it.

#include "report/template/design.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ostrel::report {

class BoxEditor : public QWidget {
  Q_OBJECT

 public:
  explicit BoxEditor(Design& design, QWidget* parent = nullptr);

  // Shows the first selected box (the band's height alone when none is selected).
  void showSelection(const BandRef& band);

  QPlainTextEdit* textEdit() const { return text_; }
  QComboBox* dataEdit() const { return data_; }
  QPushButton* textColorButton() const { return textColor_; }
  QPushButton* fillColorButton() const { return fillColor_; }
  QPushButton* richTextButton() const { return richText_; }
  QCheckBox* transparentBox() const { return transparent_; }

 signals:
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void chooseColor(bool fill);
  void editRichText();
  void showColors();
  void apply();
  void applyBandHeight();
  Box read(const Box& from) const;

  Design& design_;
  BoxRef ref_;
  BandRef band_;
  bool loading_ = false;
  QLabel* kind_;
  QLineEdit* name_;
  QPlainTextEdit* text_;
  QComboBox* data_;
  QComboBox* format_;
  QLineEdit* picture_;
  QPushButton* richText_;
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
  QPushButton* textColor_;
  QPushButton* fillColor_;
  QCheckBox* transparent_;
  QColor textColorValue_;
  QColor fillColorValue_;  // invalid: transparent
  QByteArray pictureData_;  // the embedded image of a picture box
  QDoubleSpinBox* bandHeight_;
};

}  // namespace ostrel::report
