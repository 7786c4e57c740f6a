#pragma once
// The system-variable picker (系统宏变量): the variables of the current document's project file with
// their values; the chosen variable's name goes into the base-formula cell of a fee grid. Values
// typed into the list are stored at once.

#include "shell/appstate.h"

#include <QDialog>

class QTableWidget;
class QTableWidgetItem;

namespace ostrel::calc {

class Frmgcbl : public QDialog {
  Q_OBJECT

 public:
  explicit Frmgcbl(QWidget* parent = nullptr);

  // Lists the variables of the document's project file, unless the list is showing that file
  // already (then it keeps its rows).
  void loadbl(DocSlot& doc);
  // The name of the variable chosen by the last OK.
  QString chosenName() const { return chosen_; }

 signals:
  // OK (or a double click on a row): the name goes into the current cell of the active fee grid,
  // whose table is then recomputed.
  void chosen(const QString& name);

 protected:
  // Closing the picker lets go of the project file.
  void closeEvent(QCloseEvent* event) override;

 private:
  void choose();
  void store(QTableWidgetItem* item);

  QTableWidget* list_;  // VSbl
  store::Database db_;  // the project file the list shows
  QString chosen_;
  bool filling_ = false;
};

}  // namespace ostrel::calc
