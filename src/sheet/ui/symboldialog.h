#pragma once
// Frmfh "符号": the special symbols by subset. OK (or a double click) copies the chosen symbol to
// the clipboard and hands it to the caller, which appends it to the current cell of the current
// document where it may; the dialog hides unless the caller keeps it open. Closing hides it, so
// the subset and position stay for the run.

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace ostrel::sheet {

class Frmfh : public QDialog {
  Q_OBJECT

 public:
  explicit Frmfh(QWidget* parent = nullptr);

  // Puts the symbol into the current cell; false keeps the dialog open (the symbol is only on the
  // clipboard then).
  std::function<bool(const QString& symbol)> insertSymbol;

  QComboBox* Combo1_1 = nullptr;  // subsets
  QTableWidget* VSfh = nullptr;   // symbols of the subset shown
  QPushButton* Cmdqd_0 = nullptr;
  QPushButton* Cmdqd_1 = nullptr;

  // Shows a subset (0 to 17).
  void showSubset(int subset);
  // The symbol of the current cell (empty when none).
  QString currentSymbol() const;
  // Cmdqd(0).
  void ok();
};

}  // namespace ostrel::sheet
