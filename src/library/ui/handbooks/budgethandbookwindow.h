#pragma once
// The budget handbook window Frmys ("预算手册速查"): the tree of handbook pages, the page grid in
// which a page is read and edited, and a search down the current column. A changed page is saved
// after asking, when another page is opened or the window is closed; closing hides the window.

#include "library/handbooks/budgethandbook.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel {

class GridModel;
class GridView;

namespace library {

class Frmys : public QDialog {
  Q_OBJECT

 public:
  explicit Frmys(QWidget* parent = nullptr);

  // Frmys.DBOpen: binds the window to a formula database and builds the page tree (an empty path
  // or a file that cannot be opened leaves the tree empty).
  void DBOpen(const QString& path);
  // Opens the page of that name, first asking to save a changed page.
  void openPage(const QString& mc);
  // Frmys.saveys: stores the page shown.
  void saveys();
  // Searches the current column below the current row for the text of the search box.
  void search();

  bool isModified() const { return modified_; }
  QString pageShown() const { return page_; }
  GridModel& page() const;
  GridView* pageView() const { return msys; }

  QTreeWidget* Tree1 = nullptr;
  GridView* msys = nullptr;
  QLineEdit* Text2 = nullptr;
  QCheckBox* wholeCell = nullptr;      // Check1(0) 全字匹配
  QCheckBox* caseSensitive = nullptr;  // Check1(1) 区分大小写

 protected:
  // Closing (also by Esc) asks to save a changed page, then hides the window.
  void reject() override;

 private:
  // Asks "是否保存[预算手册]修改！" for a changed page and saves on Yes; the flag is cleared.
  void askToSave();

  std::optional<BudgetHandbook> book_;
  QString page_;  // name of the page shown
  bool modified_ = false;
};

}  // namespace library
}  // namespace ostrel
