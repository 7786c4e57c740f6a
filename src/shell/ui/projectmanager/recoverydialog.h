#pragma once
// The recovery dialog "恢复上次文件": the working copies a run left behind, each with a check box;
// 恢复 puts the checked ones back over their projects, 取消 leaves them for later.

#include "document/files/recovery.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTreeWidget;

namespace ostrel {

class Frmhf : public QDialog {
  Q_OBJECT

 public:
  explicit Frmhf(QWidget* parent = nullptr);

  // Lists the leftover working copies and shows the dialog modally; with none it does not show.
  // Answers the number of copies recovered.
  int run();

  QTreeWidget* ListV1 = nullptr;
  QPushButton* cmdqd0 = nullptr;  // 恢复(&S)
  QPushButton* cmdqd1 = nullptr;  // 取消(&Q)

 private:
  void recover();

  QList<document::LeftoverCopy> copies_;
  int recovered_ = 0;
};

}  // namespace ostrel
