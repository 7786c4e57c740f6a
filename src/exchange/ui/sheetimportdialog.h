#pragma once
// The dialog Frmgcl in its two modes, both a list shaped like the estimate sheet:
//  - "导入工程计算表" (mode 0): the quantity-calculation lines of another row of the same project
//    appended to the current row (the lower pane's 引用公式);
//  - "导入公路造价文件" (mode 1): rows of another project file's estimate copied into the current
//    sheet with their detail lines (导入公路工程文件 on the estimate sheet). The source stays open
//    while the dialog holds it, for further imports.

#include "document/docslot.h"
#include "exchange/import/projectrows.h"

#include <QDialog>

#include <functional>

class QToolButton;

namespace ostrel {
class GridModel;
class GridView;
namespace sheet {
class SheetGrid;
}
}  // namespace ostrel

namespace ostrel::exchange {

class Frmgcl : public QDialog {
  Q_OBJECT

 public:
  explicit Frmgcl(QWidget* parent = nullptr);

  // Mode 1: whether a source project is held (the file is then not asked for again).
  bool hasSource() const { return source_.isOpen(); }
  // Frmgcl.loadgc: asks for the source's password when it has one (as opening it would), opens it
  // read-only and lists its estimate rows. Answers false, listing nothing, when the user gives up
  // the password or the file cannot be read (the user is told which file and why).
  bool loadgc(const QString& path);
  // The sheet the rows go to; pasted() recalculates and refreshes after each import.
  void setTarget(DocSlot* doc, sheet::SheetGrid* sheet, std::function<void(const std::vector<qint64>& newIds)> pasted);
  // OK in mode 1: the selected rows (the last with its children) copied into the sheet. Answers
  // the number of rows imported; the user is told.
  int importgc();

  // Mode 0: the sheet's rows listed; OK appends the chosen row's lines to row currentId. done()
  // re-evaluates the current row after lines were added.
  void showLines(DocSlot& doc, const sheet::SheetGrid& sheet, qint64 currentId, std::function<void()> done);
  // OK in mode 0; true when lines were added.
  bool importLines();

  GridView* VS1;
  QToolButton* cmdqd_0;  // 确定
  QToolButton* cmdqd_1;  // 取消

 protected:
  void done(int result) override;

 private:
  void updateOk();
  void closeSource();
  std::vector<qint64> selectedIds() const;

  GridModel* model_;
  QString mode_;
  store::Database source_;
  DocSlot* doc_ = nullptr;
  sheet::SheetGrid* sheet_ = nullptr;
  qint64 currentId_ = 0;
  std::function<void(const std::vector<qint64>&)> pasted_;
  std::function<void()> linesDone_;
};

}  // namespace ostrel::exchange
