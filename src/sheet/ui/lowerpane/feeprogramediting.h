#pragma once
// Editing the fee program of the current sheet in the lower pane's fee-program tab (grid 6): cells
// typed in place (every stored column; the amount is the current row's result), Home edits the
// line's class-rate list, and the tab's buttons open a .qzzj fee-program file through the file
// browser (打开), insert and delete lines, and save the program as a .qzzj file (另存为). Each change
// is a command of the document's write path (calc/operation.h): one that alters results (base,
// rate, rate code, order, class rates, a line inserted or deleted, a file applied) computes the unit
// again, and the tab shows the new amounts.

#include <QObject>
#include <QStringList>

#include <functional>

class QPushButton;

namespace ostrel {

class GridModel;

namespace sheet {

class EstimateSheetView;
class LowerPane;

class FeeProgramEditing : public QObject {
  Q_OBJECT

 public:
  FeeProgramEditing(int slot, LowerPane& pane, QObject* parent = nullptr);

  // The sheet whose fee program the tab shows (set by the document window).
  std::function<EstimateSheetView*()> currentSheet;
  // Deletes the current line after asking (the editing loop's deletion on grid 6).
  std::function<void()> deleteStore;

  // miEopen on grid 6: the file browser of .qzzj files; OK applies the file.
  void openSheet();
  // Command1(4): a .qzzj file chosen in the open dialog of 费用文件 is applied.
  void openSheetFile();
  // Command1(18) / miEbc on grid 6: the program saved as a .qzzj file.
  void saveSheet();
  // Command1(16): an empty line before the current line.
  void insertLine();
  // Command1(17): the current line deleted.
  void deleteLine();
  // The current line for the row clipboard: its cells from grid column 1 on and its class-rate
  // list; false when no line is current.
  bool copyLine(QStringList& cells, QString& classRates) const;
  // A copied line pasted as a new line before the current line (插入行 with the copied cells);
  // the unit is recalculated and the new line becomes current.
  void pasteLine(const QStringList& cells, const QString& classRates);
  // Replaces the program of the current sheet by a grid read from a fee-program file; true when
  // stored.
  bool applySheet(const GridModel& sheet);
  // miEundo on grid 6: the newest cell edit of the program taken back after asking.
  void undo();

  QPushButton* Command1_4 = nullptr;
  QPushButton* Command1_16 = nullptr;
  QPushButton* Command1_17 = nullptr;
  QPushButton* Command1_18 = nullptr;

 private:
  GridModel& grid() const;
  QString fy() const;
  int lineOf(int row) const;
  bool validate(int row, int col, QString& text);
  void cellEdited(int row, int col, const QString& oldText);
  // Stores the cell's text (oldText back in the cell when that fails); true when stored.
  bool storeCell(int row, int col, const QString& oldText);
  void keyDown(int key);
  // The tab shows the program again with (row, col) current.
  void refresh(int row, int col);

  int slot_;
  LowerPane& pane_;
};

}  // namespace sheet
}  // namespace ostrel
