#pragma once
// The small name dialogs of the project manager's file commands: Frmnewgc asks for one name
// (new folder, renaming), Frmcopy for the number and name of a copied project.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ostrel {

class Frmnewgc : public QDialog {
  Q_OBJECT

 public:
  explicit Frmnewgc(QWidget* parent = nullptr);
  // Shows the dialog modally with a caption and a proposed name; answers the name, empty when the
  // dialog was cancelled.
  QString ask(const QString& caption, const QString& name);

  QLineEdit* Text1 = nullptr;
  QPushButton* cmdex1 = nullptr;  // 确定
  QPushButton* cmdex2 = nullptr;  // 取消
};

class Frmcopy : public QDialog {
  Q_OBJECT

 public:
  explicit Frmcopy(QWidget* parent = nullptr);
  // Shows the dialog modally; false when cancelled (both boxes are then emptied). The boxes keep
  // their text from one use to the next.
  bool ask();

  QLineEdit* Text1_0 = nullptr;  // 项目编号
  QLineEdit* Text1_1 = nullptr;  // 项目名称
  QPushButton* cmdex1 = nullptr;
  QPushButton* cmdex2 = nullptr;
};

}  // namespace ostrel
