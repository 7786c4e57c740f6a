#pragma once
// The sub-item conversion dialog (子目换算): four tabs for the conversion rules the library keeps for
// the row's quota (辅助定额调整, 附注条件调整 with the four coefficient boxes, 稳定土配合比,
// 配合比换算), the row's earlier choices restored ("修改" in the caption), OK applying them.

#include "content/conversion/conversionrules.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace ostrel::content {

class Forhs : public QDialog {
  Q_OBJECT

 public:
  // OK converts the row as one command (calc/operation.h); applied runs after it changed the row
  // (the sheet row and the lower pane shown again); a store::StoreError it raises is shown to the
  // user.
  Forhs(DocSlot& doc, ConversionSetup setup, std::function<void(qint64 rowId)> applied, QWidget* parent = nullptr);

  // Shows the dialog modally for row rowId; a row whose quota has no rule and no mix line shows
  // nothing. Answers whether the row was converted.
  static bool convert(DocSlot& doc, qint64 rowId, const std::function<void(qint64 rowId)>& applied, QWidget* parent);

  QTabWidget* tabs() const { return tabs_; }
  QTableWidget* grid(int tab) const { return grids_[size_t(tab)]; }
  QLineEdit* coefficientBox(int k) const { return boxes_[size_t(k - 1)]; }  // 1 单价 … 4 机械
  QRadioButton* mixOption() const { return mixOption_; }

  void accept() override;

 private:
  void buildAuxiliary();
  void buildOptions();
  void buildSoil();
  void buildMixes();
  void soilEdited(int row, int column);
  void pickMix();
  void takeClickedMix();
  void readBack();

  DocSlot& doc_;
  ConversionSetup setup_;
  std::function<void(qint64)> applied_;
  QTabWidget* tabs_;
  std::array<QTableWidget*, 4> grids_{};
  std::array<QLineEdit*, 4> boxes_{};
  QRadioButton* mixOption_ = nullptr;  // Option1(0)
  QString mixCaption_;                 // caption of the row's own mix
  bool mixClicked_ = false;            // the user moved to another mix since the last double click
  bool filling_ = false;
};

}  // namespace ostrel::content
