#pragma once
// Frmcz "查找(替换)": finds a text in the current column of the grid in use (on the sheets, in the
// code and name columns together), from the row below the current one down, case-sensitive; at the end it offers to start again from the top. The search
// box keeps the texts searched in this run. Closing hides the dialog, so its history stays.

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;

namespace ostrel {

class GridView;

namespace sheet {

class Frmcz : public QDialog {
  Q_OBJECT

 public:
  explicit Frmcz(QWidget* parent = nullptr);

  // The grid the search works on (the current document's grid in use); may answer null.
  std::function<GridView*()> currentGrid;
  // The columns searched from a current column, the first match in row order found (the current
  // column alone when not given); on the estimate sheets a quota number is found from its name's
  // column as well as a name from the code column.
  std::function<QList<int>(int col)> searchColumns;

  QComboBox* Combo1_0 = nullptr;    // search box with the history
  QPushButton* Cmdfind_0 = nullptr;  // 查找下一个(&N)

  // Cmdfind(0): one search step. Answers the grid row found, -1 when none.
  int findNext();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void remember(const QString& text);
};

}  // namespace sheet
}  // namespace ostrel
