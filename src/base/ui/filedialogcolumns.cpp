/*
 * Puts Chinese texts into Qt's file dialogs by way of an event filter on the application and a
 * proxy model. The filter spots a QFileDialog as it is polished and gives it the proxy; on show it
 * widens two columns. From then on the proxy answers the view's requests for sizes, types, dates
 * and headers and leaves the rest to QFileSystemModel.
 */
#include "base/ui/filedialogcolumns.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <cmath>

namespace ostrel {

namespace {

// The order must match the columns of QFileSystemModel, since these values are compared with its
// column numbers and used as header sections.
enum Column { kName, kSize, kType, kModified };

class FileDialogWatch : public QObject {
 public:
  using QObject::QObject;
  // Polish comes before the dialog is first shown, so the proxy is in place by then. A dialog that
  // already has a proxy keeps it. The events are only observed, never consumed.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    if (dialog && event->type() == QEvent::Polish && !dialog->proxyModel()) dialog->setProxyModel(new ChineseFileColumns(dialog));
    if (dialog && event->type() == QEvent::Show) {
      // Wide enough for a type and a date written in full, once the dialog has laid out its view.
      QTimer::singleShot(0, dialog, [view = QPointer<QTreeView>(dialog->findChild<QTreeView*>(QStringLiteral("treeView")))] {
        // Null when the dialog has no tree view of that name, or when the view went away before
        // the timer fired.
        if (!view) return;
        const QFontMetrics fm = view->fontMetrics();
        view->header()->resizeSection(kType, fm.horizontalAdvance(QStringLiteral("QZGL 文件")) + 24);
        view->header()->resizeSection(kModified, fm.horizontalAdvance(QStringLiteral("2026-12-17 09:30")) + 24);
      });
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

// Each unit starts at 1024 of the one before: 1023 stays in bytes, 1025 becomes 2 KB by rounding
// up, and 1572864 becomes 1.5 MB.
QString ChineseFileColumns::sizeText(qint64 bytes) {
  constexpr double kKilo = 1024.0;
  if (bytes < kKilo) return QStringLiteral("%1 字节").arg(bytes);
  // Kilobytes are rounded up, as the file manager counts a file's space.
  if (bytes < kKilo * kKilo) return QStringLiteral("%1 KB").arg(qint64(std::ceil(bytes / kKilo)));
  if (bytes < kKilo * kKilo * kKilo) return QStringLiteral("%1 MB").arg(bytes / (kKilo * kKilo), 0, 'f', 1);
  return QStringLiteral("%1 GB").arg(bytes / (kKilo * kKilo * kKilo), 0, 'f', 2);
}

// Replaces the display text alone, so icons, alignment and the name column come from the source
// model. The index belongs to the proxy and has to be mapped before the file model can look it up.
QVariant ChineseFileColumns::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (role != Qt::DisplayRole || !files || index.column() == kName) return QIdentityProxyModel::data(index, role);
  const QFileInfo info = files->fileInfo(mapToSource(index));
  switch (index.column()) {
    case kSize:
      return info.isDir() ? QString() : sizeText(info.size());
    case kType:
      if (info.isDir()) return QStringLiteral("文件夹");
      // The suffix is what follows the last dot, so "a.qzgl" shows as "QZGL 文件" and "a.tar.gz" as
      // "GZ 文件".
      return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + QStringLiteral(" 文件");
    case kModified:
      return info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    default:
      return QIdentityProxyModel::data(index, role);
  }
}

QVariant ChineseFileColumns::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
    switch (section) {
      case kName: return QStringLiteral("名称");
      case kSize: return QStringLiteral("大小");
      case kType: return QStringLiteral("类型");
      case kModified: return QStringLiteral("修改日期");
      default: break;
    }
  }
  return QIdentityProxyModel::headerData(section, orientation, role);
}

// The application owns the watch, which then lives as long as dialogs can appear.
void installChineseFileDialogs(QApplication& app) { app.installEventFilter(new FileDialogWatch(&app)); }

}  // namespace ostrel
