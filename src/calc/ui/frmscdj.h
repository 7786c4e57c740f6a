#pragma once
// The market-price choice of a price file: every code of the unit whose price the file gives as
// alternatives, one row each (编号, 名称, 当前市场单价, 选用价格) with a choice among the alternatives
// or "保持原价" (offered first: the alternative in use, else the file's own price of the code). OK
// takes every row's choice at once; Cancel applies nothing of the price file.

#include "calc/pricefile.h"

#include <QDialog>

#include <optional>
#include <vector>

class QTableWidget;

namespace ostrel::calc {

class Frmscdj : public QDialog {
  Q_OBJECT

 public:
  Frmscdj(const std::vector<PriceChoice>& choices, QWidget* parent = nullptr);

  // Per choice: the index of the chosen alternative, or none to keep the current price.
  std::vector<std::optional<int>> chosen() const;

  QTableWidget* list = nullptr;

  static const QString& keepText();  // "保持原价"
};

}  // namespace ostrel::calc
