/*
 * Runs Qt's file dialog and then checks the chosen path itself. Opening requires that the file
 * exists, saving asks before replacing one, and both then go through the extension check. Each
 * refusal or cancel ends in an empty string, so a caller has one value to test.
 */
#include "base/ui/filedialog.h"

#include "base/compute.h"
#include "base/filechoice.h"
#include "base/programfolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace ostrel {

QString xzwj(const QString& name, const QString& mode, const QString& folder, const QString& title,
             const QString& filter, const QString& ext1, const QString& ext2) {
  QWidget* parent = QApplication::activeWindow();
  // Any mode other than "1", an empty one included, means saving.
  const bool open = mode == QLatin1String("1");
  QFileDialog dialog(parent, title, ostrel::normalizePath(folder), qtFileFilter(filter));
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // The dialog lets any name through; the checks below answer with the program's own messages.
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own overwrite question is off because the one below would otherwise be a second.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!name.isEmpty()) dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return {};
  const QString path = chosen.first();

  const QString caption = QGuiApplication::applicationDisplayName();
  if (open) {
    if (!fileexist(path)) {
      QMessageBox::warning(parent, caption, QStringLiteral("对不起！你要打开的文件不存在！"));
      return {};
    }
  } else if (QFileInfo::exists(path)) {
    // No is the default button, so pressing Enter at once does not agree to replace the file.
    const auto answer = QMessageBox::question(parent, caption, QStringLiteral("请注意！当前文件已存在,是否覆盖"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return {};
  }
  // This comes last, so when saving over a file the user may agree to replace it and still be
  // refused for its extension.
  if (!xzwjAccepts(path, ext1, ext2)) {
    QMessageBox::warning(parent, caption,
                         QStringLiteral("对不起！当前[") + getfname(path) + QStringLiteral("]文件不是有效文件！"));
    return {};
  }
  return path;
}

}  // namespace ostrel
