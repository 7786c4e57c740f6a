#pragma once
// The file browser of fee-sheet files (打开文件): the folders of 费用文件 on the left, the files of the
// chosen folder that match the kind, and a preview of the chosen file. OK applies the previewed
// sheet to the grid the browser was opened for (the first file of the folder when none was
// clicked); a file of another kind is refused with a message and the browser stays open.

#include "calc/feetables/feesheetfile.h"
#include "grid/gridmodel.h"

#include <QDialog>

#include <functional>

class QFileSystemModel;
class QListWidget;
class QTreeView;

namespace ostrel {

class GridView;

namespace calc {

class Frmfs : public QDialog {
  Q_OBJECT

 public:
  // kind: the fee-sheet kind of the target grid; folder: where the browser starts; apply takes the
  // previewed grid into the target and answers whether it was taken.
  Frmfs(const FeeSheetKind& kind, const QString& folder, std::function<bool(const GridModel&)> apply,
        QWidget* parent = nullptr);

  // The folder listed and the file previewed (empty when none).
  QString folder() const { return folder_; }
  QString fileName() const { return file_; }

  // Lists a folder and previews its first file.
  void showFolder(const QString& folder);
  // Previews one file of the folder (a file that cannot be read leaves the preview as it was).
  void choose(const QString& name);
  // cmdqd(0).
  void ok();

 private:
  FeeSheetKind kind_;
  std::function<bool(const GridModel&)> apply_;
  QString folder_;
  QString file_;
  bool previewed_ = false;
  GridModel preview_;
  QFileSystemModel* folders_ = nullptr;
  QTreeView* Dir1 = nullptr;
  QListWidget* File1 = nullptr;
  GridView* msjf = nullptr;
};

}  // namespace calc
}  // namespace ostrel
