#pragma once
// 图形公式计算 (Forgs): the library of figure formulas with pictures. The user picks a formula in the
// category tree, types the values of its variables and a count and presses 计算; the result goes into
// the quantity line the window was opened for, or is shown when there is none. Categories and
// formulas are added and deleted here, formulas edited (double click on the variables grid) and
// pictures attached (double click on the picture).

#include "calc/expression/graphicformula.h"
#include "library/handbooks/formulalibrary.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel {

class GridModel;
class GridView;

namespace sheet {

// What a computation hands to the quantity line: process, result, formula name and record.
struct GraphicLine {
  QString process;
  QString result;
  QString name;
  QString record;
};

class Forgs : public QDialog {
  Q_OBJECT

 public:
  // The window of the main window `owner`, made on first use and kept (closing hides it).
  static Forgs* instance(QWidget* owner);
  explicit Forgs(QWidget* parent = nullptr);
  ~Forgs() override;

  // Opens a library file (nothing when the path is empty or the file cannot be opened) and builds
  // the category tree.
  void DBOpen(const QString& path);
  // Shows the formula of that name: its node, name, formula and variables; empties process and result.
  void xsgs(const QString& name);
  // Puts a quantity line's record back: the formula it names, its values and count, the line's
  // process and result.
  void restore(const QString& record, const QString& process, const QString& result);
  // Where 计算 writes its result, and its decimals; none shows the result only, to 3 decimals.
  void setTarget(std::function<void(const GraphicLine&)> target, int decimals = 3);

  // The controls, named as the window's own.
  QTreeWidget* tree() const { return tree_; }
  GridModel& msgs() const { return *msgs_; }
  GridView* msgsView() const { return msgsView_; }
  QLineEdit* text1(int i) const { return text1_[size_t(i)]; }
  QLabel* imgPreview() const { return picture_; }
  QPushButton* Command2(int i) const { return command2_[size_t(i)]; }
  QPushButton* Command1() const { return calculate_; }
  bool editing() const { return editing_; }

  // The buttons and double clicks as the user runs them.
  void addCategory();     // 增加分类
  void addFormula();      // 增加公式
  void deleteFormula();   // 删除公式
  void calculate();       // 计算
  void editVariables();   // double click on the variables grid
  void loadPicture();     // double click on the picture
  void loadPictureFile(const QString& file);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void nodeClicked(QTreeWidgetItem* item);
  void setEditState(bool editing);
  void saveCurrent();
  void showPicture(const QByteArray& picture);
  QString variablesText() const;
  // The variables of the grid (columns 1 to 14 with a symbol or caption), in column order.
  std::vector<calc::GraphicVariable> variables() const;
  QTreeWidgetItem* findNode(const QString& text) const;
  void failed(const std::exception& e);

  library::FormulaLibrary library_;
  QString current_;  // the formula shown last: the record edits, pictures and deletion act on
  QTreeWidget* tree_ = nullptr;
  GridModel* msgs_ = nullptr;
  GridView* msgsView_ = nullptr;
  std::array<QLineEdit*, 5> text1_{};
  QLabel* picture_ = nullptr;
  std::array<QPushButton*, 3> command2_{};
  QPushButton* calculate_ = nullptr;
  bool editing_ = false;
  std::function<void(const GraphicLine&)> target_;
  int decimals_ = 3;
};

}  // namespace sheet
}  // namespace ostrel
