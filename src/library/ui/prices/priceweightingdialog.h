#pragma once
// The dialog Frmjjg ("加权价格文件" / "合并价格文件"): price files of 价格文件 combined by a formula
// such as "jgk1*1.2+jgk2" into a new price file named after the first term's file. The result goes
// to the open project (the apply hook) or, without one, is offered for opening in the price-file
// window (the open hook). An existing result file is replaced only after asking.

#include <QDialog>
#include <QStringList>

#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace ostrel::library {

class Frmjjg : public QDialog {
  Q_OBJECT

 public:
  // caption: "加权价格文件" or "合并价格文件" (merged).
  explicit Frmjjg(const QString& caption, QWidget* parent = nullptr);

  // Applies the result to the current project; unset when no project is open.
  std::function<void(const QString& path)> apply;
  // Asked before apply when set (the project is not the window the user works in); false: the
  // result is not applied and is offered for opening instead.
  std::function<bool(const QString& path)> confirmApply;
  // Opens the result in the price-file window.
  std::function<void(const QString& path)> open;

  bool merged() const;
  QString folder() const { return folder_; }
  // The result of the last successful OK.
  QString resultPath() const { return result_; }

  QListWidget* List1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* ok = nullptr;      // cmdex(1)
  QPushButton* cancel = nullptr;  // cmdex(2)

 private:
  void compute();

  QString folder_;
  QStringList files_;
  QString result_;
};

}  // namespace ostrel::library
