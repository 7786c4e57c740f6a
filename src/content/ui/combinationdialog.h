#pragma once
// The quota-combination dialog (定额组合): a main quota and up to three auxiliary quotas with their
// coefficient texts, "组合" building the combined consumption into the result grid, OK writing it
// into the row's content lines.

#include "content/combination/combination.h"

#include <QDialog>

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ostrel::content {

class Frmdezh : public QDialog {
  Q_OBJECT

 public:
  // applied runs after OK wrote the row's content; a store::StoreError it raises is shown.
  Frmdezh(DocSlot& doc, qint64 rowId, std::function<void(qint64 rowId)> applied, QWidget* parent = nullptr);

  // loadde: the main box gets the row's library quota number, the grid its present content lines.
  void loadde();
  // zhde: combines an expression into the grid (the next OK saves it).
  void zhde(const QString& expression);

  QLineEdit* box(int index) const { return boxes_[size_t(index)]; }  // Texzh(0) … Texzh(6)
  QTableWidget* grid() const { return grid_; }                        // VSdezh
  QPushButton* combineButton() const { return combine_; }             // cmdqd(2) 组合

  void accept() override;

 private:
  void combinePressed();
  void fill(const Combination& combination);

  DocSlot& doc_;
  qint64 rowId_;
  std::function<void(qint64)> applied_;
  std::array<QLineEdit*, 7> boxes_{};
  QTableWidget* grid_;
  QPushButton* combine_;
  Combination combination_;  // the last combination; no terms when only loadde filled the grid
};

}  // namespace ostrel::content
