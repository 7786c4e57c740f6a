#pragma once
// The price-file wizard Frmnewjg ("价格文件向导"): on the tab 新建价格文件 a new price file is made
// from a quota library, or as a copy of the file selected in the list when no library is chosen;
// on the tab 打开价格文件 the selected file is opened. Either way the file then goes to the
// price-file window through the open hook. Hidden, not destroyed, so the folder history stays.

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace ostrel::library {

class Frmnewjg : public QDialog {
  Q_OBJECT

 public:
  explicit Frmnewjg(QWidget* parent = nullptr);

  // Opens a price file in the price-file window (set by the application).
  std::function<void(const QString& path)> open;

  // Frmnewjg.listjgwj: the folder becomes the folder box's text (added to its list again) and its
  // price files are listed.
  void listjgwj(const QString& folder);
  // Fills the library box with the quota libraries of 定额文件.
  void fillLibraries();

  QTabBar* TabStrip1 = nullptr;
  QComboBox* folderBox = nullptr;     // Combo1(0)
  QComboBox* libraryBox = nullptr;    // Combo1(1)
  QListWidget* ListV1 = nullptr;
  QLineEdit* nameBox = nullptr;       // Text1(1)
  QPlainTextEdit* basisBox = nullptr; // Text1(0)
  QLabel* listLabel = nullptr;        // Label1(4)

 private:
  void refreshList();
  void tabChanged(int tab);
  void browse();
  void ok();
  void finish(const QString& path);
  QString selectedPath() const;

  QWidget* newFields_ = nullptr;
};

}  // namespace ostrel::library
