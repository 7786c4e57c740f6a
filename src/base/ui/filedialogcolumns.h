#pragma once
// The columns of the toolkit's file dialogs in Chinese: sizes in 字节, KB, MB and GB, the type of a
// file by its extension ("QZGL 文件", "文件夹") and dates as 2026-12-17 09:30. The toolkit's own
// translations leave these to the system's locale and to untranslated texts ("KiB", "Folder",
// "unknown", "16 Dec").

#include <QIdentityProxyModel>

class QApplication;

namespace ostrel {

// The proxy a file dialog shows its folder through (QFileDialog::setProxyModel).
class ChineseFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // "850 字节", "848 KB", "1.5 MB", "2.25 GB".
  static QString sizeText(qint64 bytes);
};

// Every file dialog of the application gets the Chinese columns as it is first shown.
void installChineseFileDialogs(QApplication& app);

}  // namespace ostrel
