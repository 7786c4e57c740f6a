#pragma once
// Frmsetl "隐藏\显示列": one entry per column of a grid's layout, ticked when the column is hidden.
// OK stores the choice in the layout (bg.yc) and hands it to the caller, which shows the grid
// again; cancel changes nothing.

#include "sheet/grids/columnvisibility.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

namespace ostrel::sheet {

class Frmsetl : public QDialog {
  Q_OBJECT

 public:
  // db: the project; bgid: the grid's layout; captions: the grid's column captions (columns 1 to
  // the last), from which a missing layout is made.
  Frmsetl(const store::Database& db, int bgid, const QStringList& captions, QWidget* parent = nullptr);

  // After the layout was written: the hidden flag of each layout column (k-th entry: grid column k + 1).
  std::function<void(const std::vector<bool>& hidden)> applied;

  QListWidget* List1 = nullptr;
  QPushButton* cmdex_1 = nullptr;
  QPushButton* cmdex_2 = nullptr;

 private:
  void save();

  store::Database db_;
  int bgid_;
};

}  // namespace ostrel::sheet
