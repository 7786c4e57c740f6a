#pragma once
// A material chosen in the material picker or the user supplementary materials window, and where
// the picker's insert and replace send it: decided by the active-window kind dqk at the moment of
// the command.

#include <QString>

namespace ostrel::library {

// The seven values handed on for a picked row.
struct PickedMaterial {
  QString cjid;  // code
  QString mc;    // name
  QString xhgg;  // model and size
  QString dw;    // unit
  double dedj = 0, scdj = 0;  // quota and market price
  int cjlb = 0;  // category
  // From the user supplementary materials window the material also goes into the project's price
  // list (cjb), manufacturer included, with the content line.
  bool intoPriceList = false;
  QString cj;  // manufacturer
};

// Which window receives a pick.
enum class PickTarget { Nothing, QuotaWindow, PriceWindow, Document };

// Insert and replace: dqk 1 the quota library window, 3 the price library window, 0 and 4 the
// current document (only when the list has a row); 2 (bill-rule library) and any other kind none.
PickTarget pickTarget(int dqk, bool listHasRows);
// A double click always goes to the current document when the list has a row: mode 1 when the
// picker's caption is exactly "增加材料", else 2.
int doubleClickMode(const QString& caption);

}  // namespace ostrel::library
