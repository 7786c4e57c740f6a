#pragma once
// The base-formula dialog (设置基数计算式): the base formula of the current estimate row, whose
// variable can be taken from the list of the unit's named rows.

#include "shell/appstate.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace ostrel::calc {

class Frmsetbl : public QDialog {
  Q_OBJECT

 public:
  // recalculate recomputes the row's fees and then the unit (called after OK stored the formula);
  // a store::StoreError it raises is shown to the user.
  Frmsetbl(DocSlot& doc, int unit, qint64 rowId, std::function<void(qint64 rowId)> recalculate, QWidget* parent = nullptr);

 private:
  void takeVariable(QListWidgetItem* item);
  void store();

  DocSlot& doc_;
  qint64 rowId_;
  std::function<void(qint64)> recalculate_;
  QLineEdit* formula_;  // Text1
  QListWidget* list_;   // List1
};

}  // namespace ostrel::calc
