#pragma once
// The project-information grid of the document window's first page (grid 0): the rows of the
// page chosen in the page tree Tree1(0) for the unit in use, their values edited in place. On the
// page 文件属性 a value offers its choices (the options of the rate parameter, the management-fee
// standards) and a change reaches the fee rates and the length of the unit's top rows.

#include "grid/gridmodel.h"
#include "sheet/settings/projectinfo.h"

#include <QWidget>

#include <functional>

namespace ostrel {

class GridView;

namespace sheet {

class InfoPage : public QWidget {
  Q_OBJECT

 public:
  enum Column { kId = 0, kCode, kName, kValue, kColumns };

  explicit InfoPage(int slot, QWidget* parent = nullptr);

  // Fortb.loadgcxx: the rows of a page (its gcxxtree code and name) of the unit in use.
  void loadgcxx(const QString& group, const QString& page);
  // The page shown again from the project (after a unit change).
  void reload() { loadgcxx(group_, page_); }

  GridModel& grid() { return grid_; }
  GridView* mstj0() const { return view_; }

  // Called after the length changed the quantity of rows of the estimate (set by the window).
  std::function<void()> rowsChanged;
  // The unit's name changed with its 单位(合同段)工程名称: the project tree shows it again.
  std::function<void()> unitRenamed;

 private:
  DocSlot& doc() const;
  bool beforeEdit(int row, int col);
  void cellEdited(int row, int col, const QString& oldText);

  int slot_;
  QString group_;
  QString page_;
  std::vector<InfoLine> lines_;
  GridModel grid_;
  GridView* view_ = nullptr;
};

}  // namespace sheet
}  // namespace ostrel
