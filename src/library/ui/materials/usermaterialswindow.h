#pragma once
// The user supplementary materials window Frmbcjg: the user's own materials (用户补充材料.clk) by
// chapter, edited in place, added, deleted, taken over from the current document's content line, and
// inserted into the current sub-item (增加/替换). Caption "用户补充材料维护": maintenance only,
// without the insert, replace and close buttons; "用户补充材料": all buttons.

#include "library/materials/usermaterials.h"

#include <QDialog>

#include <array>

class QPushButton;
class QTreeWidget;

namespace ostrel {

class GridModel;

namespace library {

class LibraryGrid;

class Frmbcjg : public QDialog {
  Q_OBJECT

 public:
  // The program's window, made on first use, owned by the main window.
  static Frmbcjg* instance();
  explicit Frmbcjg(QWidget* parent = nullptr);
  ~Frmbcjg() override;

  // Sets the caption and with it the buttons shown.
  void setCaption(const QString& caption);
  // Lists the chapter of that sybid (as a click on its node).
  void chooseChapter(const QString& sybid);
  // Command1_Click.
  void command(int index);

  GridModel& list() const;
  QTreeWidget* Tree1 = nullptr;
  std::array<QPushButton*, 6> Command1{};

 private:
  void refresh();
  void edited(int row, int col, const QString& oldText);
  void insertIntoDocument(int mode);
  qint64 currentId() const;

  UserMaterialLibrary lib_;
  QString chapter_;  // sybid of the current chapter (empty: all materials)
  LibraryGrid* grid_ = nullptr;
};

}  // namespace library
}  // namespace ostrel
