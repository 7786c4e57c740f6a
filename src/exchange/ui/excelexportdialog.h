#pragma once
// The Excel estimate export dialog Frmdcwj ("导出Excel文件"): the templates of 导出格式/清单计价
// with a tick box each (全选, 不全选); "输出" asks where to save the workbook (导出格式/<project>.xlsx
// proposed), writes the ticked templates into it with the progress shown per template (and, once
// the export runs long, a progress dialog whose 取消 stops it before anything is written), reports
// a failure, or else says the export is done, closes and opens the workbook.

#include "document/docslot.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace ostrel::exchange {

class Frmdcwj : public QDialog {
  Q_OBJECT

 public:
  // doc: the document exported; folder: the template folder.
  Frmdcwj(DocSlot& doc, const ProgramValues& app, const QString& folder, QWidget* parent = nullptr);

  // The save path chosen for a proposed one (empty: cancelled); the program's file dialog by default.
  std::function<QString(const QString& proposed)> choosePath;
  // Opens the written workbook with the desktop's program.
  std::function<void(const QString& path)> openFile;
  // The watch of one export (workProgress: "正在导出Excel文件……" with 取消) by default.
  std::function<std::function<bool(qint64 elapsedMs)>()> watchExport;

  QListWidget* List1;
  QPushButton* Command1_0;  // 输出
  QPushButton* Command1_1;  // 取消
  QPushButton* Command1_2;  // 全选
  QPushButton* Command1_3;  // 不全选
  QProgressBar* PrgBar1;
  QLabel* Label1;           // the template being written

 private:
  void setAll(bool ticked);
  void dcexcel();

  DocSlot& doc_;
  const ProgramValues& app_;
  QString folder_;
};

}  // namespace ostrel::exchange
