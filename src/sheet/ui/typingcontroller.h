#pragma once
// Typing into an estimate sheet of the document window: Enter in the code cell fills the row from
// the library by the code typed and moves the cursor to the quantity; while a quota number is typed
// into the first sheet, the library pane lists the quotas that begin with it; Enter after the
// quantity moves on and, after a row filled from a typed code with "增加子目" chosen, opens a new
// sub-item row for the next number; a row so opened, or a sub-item row inserted by the insert
// tools, that the cursor leaves empty goes again. A
// replace question guards a row that has content already. A code pasted into the code cell
// (Ctrl+V) is taken the same way as one typed and entered.
//
// The typed-row marker (the row last filled from a typed code without replacing anything) lives
// until the current cell changes or the next Enter in its quantity.

#include <QObject>
#include <QString>

#include <functional>

namespace ostrel::sheet {

class EstimateSheetView;
class LibraryPane;

class TypingController : public QObject {
  Q_OBJECT

 public:
  // view: the sheet typed into; pane: the document's library pane (add/replace choice, typed-ahead
  // list; may be null).
  TypingController(EstimateSheetView& view, LibraryPane* pane, QObject* parent = nullptr);

  // Refreshes the lower detail pane for the current row (Fortb.seletab); may be empty.
  std::function<void()> seletab;

  // Fortb.jsgclzm for a quantity (column 8) or quantity formula (column 7) typed into grid row
  // `row`, handed over by the editing loop after it stored the cell; the unit total goes to the
  // status bar and failures of the store are shown as warnings.
  void quantityEntry(int row, int col, const QString& text);

 private:
  void editKeyDown(int row, int col, int key);
  void enterInCode(int row);
  void enterInQuantity(int row);
  void listTypedAhead();
  void currentRowLeft();

  EstimateSheetView& view_;
  LibraryPane* pane_;
  int marker_ = 0;
  qint64 opened_ = 0;  // the sub-item row opened last (Enter after a quantity, 插入), until the cursor leaves it
};

}  // namespace ostrel::sheet
