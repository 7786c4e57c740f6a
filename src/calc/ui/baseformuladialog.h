#pragma once
// The base-formula dialog (设置基数计算式): the base formula of the current estimate row, whose
// variable can be taken from the list of the unit's named rows.

#include "shell/appstate.h"

#include <QDialog>


class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace ostrel::calc {

class Frmsetbl : public QDialog {
  Q_OBJECT

 public:
  // OK stores the formula as a command (calc/operation.h): the row and the unit are computed with
  // it; a failure is shown to the user and nothing is kept.
  Frmsetbl(DocSlot& doc, int unit, qint64 rowId, QWidget* parent = nullptr);

 private:
  void takeVariable(QListWidgetItem* item);
  void store();

  DocSlot& doc_;
  qint64 rowId_;
  QLineEdit* formula_;  // Text1
  QListWidget* list_;   // List1
};

}  // namespace ostrel::calc
