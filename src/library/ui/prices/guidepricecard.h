#pragma once
// The material information card Frmjgxx ("材料信息"): the details of one guide price with its maker,
// shown from the guide-price window; "关闭" hides it.

#include "library/prices/guideprices.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace ostrel::library {

class Frmjgxx : public QDialog {
  Q_OBJECT

 public:
  explicit Frmjgxx(QWidget* parent = nullptr);

  // Fills the boxes; the caption becomes the material's name.
  void showDetail(const GuidePriceDetail& d);

  // Text1(0) to Text1(8); Text1(9) is the note box.
  QLineEdit* Text1[9] = {};
  QPlainTextEdit* note = nullptr;
};

}  // namespace ostrel::library
