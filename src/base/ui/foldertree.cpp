#include "base/ui/foldertree.h"

#include <QAbstractFileIconProvider>
#include <QFileSystemModel>

namespace ostrel {

namespace {

// Made on first use, once the application runs; read from the model's gatherer thread too.
class FolderIcons : public QAbstractFileIconProvider {
 public:
  FolderIcons() : folder_(QAbstractFileIconProvider::icon(Folder)) {}
  QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo&) const override { return folder_; }
  QString type(const QFileInfo&) const override { return QStringLiteral("文件夹"); }

 private:
  const QIcon folder_;
};

}  // namespace

QFileSystemModel* folderTreeModel(QObject* parent) {
  static FolderIcons icons;
  auto* model = new QFileSystemModel(parent);
  model->setIconProvider(&icons);
  model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
  return model;
}

}  // namespace ostrel
