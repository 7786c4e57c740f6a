#pragma once
// The market-price picker (选择市场价格): the alternative prices a price file gives for one material
// of the summary, one line each (the price padded with blanks to 10 characters, then its remark),
// under the material's name. A double click or Enter on a line whose first word is a number takes
// that line; Esc, or a line that is no price, takes none, and the material keeps its price. The
// picker is shown once for every material with alternatives.

#include "calc/prices/pricefile.h"

#include <QDialog>

#include <optional>

class QGroupBox;
class QListWidget;
class QListWidgetItem;

namespace ostrel::calc {

class Frmscdj : public QDialog {
  Q_OBJECT

 public:
  explicit Frmscdj(QWidget* parent = nullptr);

  // Shows the alternatives of one material modally, the line of the price in use (else of the
  // file's own price) current; answers the index of the alternative taken, none when skipped.
  std::optional<int> pick(const PriceChoice& choice);

  QGroupBox* Frame2 = nullptr;
  QListWidget* List2 = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void take(QListWidgetItem* line);

  std::optional<int> taken_;
};

}  // namespace ostrel::calc
