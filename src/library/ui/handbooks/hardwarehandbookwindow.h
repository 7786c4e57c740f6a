#pragma once
// The hardware handbook window Frmwj ("五金手册速查"): the tree of the handbook's tables; the
// criteria of the chosen table (a value chosen for each locating field from a list narrowed by the
// choices above, the result fields of the first matching record) and the whole table beside them.

#include "library/handbooks/hardwarehandbook.h"

#include <QDialog>

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel {

class GridModel;
class GridView;

namespace library {

class Frmwj : public QDialog {
  Q_OBJECT

 public:
  // Criteria grid columns: caption, value, result tick, offered values, field name.
  static constexpr int kCaptionCol = 1, kValueCol = 2, kTickCol = 3, kListCol = 4, kFieldCol = 5;

  explicit Frmwj(QWidget* parent = nullptr);

  // Opens the handbook of the program folder; false (after "没有找到五金库!") when there is none.
  bool openHandbook();
  // Frmwj.loadwjb: shows one data table in both grids.
  void loadwjb(const QString& tableName, qint64 tableId);
  // A value chosen in row `row` of the criteria grid.
  void chosen(int row);

  QTreeWidget* Tree1 = nullptr;
  GridModel& criteria() const;
  GridModel& records() const;
  GridView* criteriaView() const { return criteria_; }

 private:
  void nodeClicked(QTreeWidgetItem* node);
  void cellEntered();
  void showCriteria();

  std::optional<HardwareHandbook> book_;
  std::optional<HandbookTable> table_;
  GridView* criteria_ = nullptr;
  GridView* records_ = nullptr;
};

}  // namespace library
}  // namespace ostrel
