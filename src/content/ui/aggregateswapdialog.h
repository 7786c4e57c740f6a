#pragma once
// 统一配合比换算: the dialog that swaps every mix of the project file from one aggregate variant
// to another (碎石, 卵石, 细砂), listing the mix families of the project that the choice reaches and
// those the library cannot swap.

#include "content/uniform/aggregateswap.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace ostrel::content {

class Frmjl : public QDialog {
  Q_OBJECT

 public:
  // swapped receives a swap that changed lines (for its undo).
  Frmjl(DocSlot& doc, std::function<void(const AggregateSwap&)> swapped, QWidget* parent = nullptr);

  QComboBox* combo(int index) const { return combos_[size_t(index)]; }  // Combo1(0) from, Combo1(1) to
  QTableWidget* families() const { return families_; }
  QPushButton* okButton() const { return ok_; }                         // cmdqd(0)

  void accept() override;

 private:
  void showFamilies();

  DocSlot& doc_;
  std::function<void(const AggregateSwap&)> swapped_;
  std::array<QComboBox*, 2> combos_{};
  QTableWidget* families_;
  QPushButton* ok_ = nullptr;
};

}  // namespace ostrel::content
