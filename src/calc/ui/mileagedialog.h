#pragma once
// The combined-mileage dialog (综合里程计算): four transport distances and their weights give the
// combined mileage, which becomes the value of the current rate parameter; the rates follow.

#include "calc/rates/feeratesmileage.h"
#include "shell/appstate.h"

#include <QDialog>

#include <array>
#include <optional>

class QLineEdit;

namespace ostrel::calc {

class Frmlc : public QDialog {
  Q_OBJECT

 public:
  // parameterId is the rate parameter of the current row of the fee-rate settings grid; standard
  // the grid's current rate standard (the unit's own when not given).
  Frmlc(DocSlot& doc, int unit, qint64 parameterId, std::optional<int> standard = std::nullopt, QWidget* parent = nullptr);

  // The combined mileage shown; after OK the parameter's new value (its option code is "999").
  QString mileage() const;

 private:
  MileageTexts texts() const;
  void recompute();
  void store();

  DocSlot& doc_;
  int unit_;
  qint64 parameterId_;
  std::optional<int> standard_;
  std::array<QLineEdit*, 9> boxes_{};  // Text1(0) .. Text1(8)
};

}  // namespace ostrel::calc
