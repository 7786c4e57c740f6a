/*
 * Lists the project files of a folder and carries out the create, delete, rename and copy commands
 * on the file system. Nothing is remembered between calls, so each one looks at the disk afresh. A
 * command checks its names first and then acts, answering through success, through failure with a
 * message, or with a default result when there is nothing to do or say.
 */
#include "shell/manager/projectfolder.h"

#include "base/compute.h"
#include "base/programfolder.h"
#include "document/files/recovery.h"
#include "document/files/saving.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ostrel::manager {

namespace {

// The filter in listgcfile spells out the same suffix, so the two must change together.
const QString kExtension = QStringLiteral(".qzgl");
const QString kSorry = QStringLiteral("对不起！");

// An empty name would give a file called just ".qzgl", so the commands test their names for
// emptiness before they act on the result.
QString fileIn(const QString& folder, const QString& name) {
  return QDir(normalizePath(folder)).filePath(name + kExtension);
}

FileCommandResult failure(const QString& message, bool warning = false) {
  FileCommandResult r;
  r.message = message;
  r.warning = warning;
  return r;
}

FileCommandResult success(const QString& path) {
  FileCommandResult r;
  r.ok = true;
  r.path = path;
  return r;
}

FileCommandResult unsafeName() { return failure(unsafeNameMessage(), true); }

}  // namespace

QList<ProjectFileEntry> listgcfile(const QString& folder) {
  QList<ProjectFileEntry> entries;
  // An empty path would make QDir list the current directory.
  if (folder.isEmpty()) return entries;
  const QDir dir(normalizePath(folder));
  for (const QString& file : dir.entryList({QStringLiteral("*.qzgl")}, QDir::Files | QDir::Hidden, QDir::Name)) {
    if (file.contains(QLatin1String("~$"))) continue;
    const QFileInfo info(dir.filePath(file));
    // Cutting by length removes the suffix in whatever case it is written: "A1.QZGL" has 7
    // characters, loses 5 and gives "A1".
    entries << ProjectFileEntry{file.left(file.size() - kExtension.size()), document::sizeText(info.size()), info.lastModified()};
  }
  return entries;
}

QString unsafeNameMessage() {
  return QStringLiteral("对不起！名称中不能含有\\ / : * ? \" < > |等字符，也不能含有“..”！");
}

FileCommandResult newFolder(const QString& parent, const QString& name) {
  if (name.isEmpty()) return {};
  if (!isSafeFileName(name)) return unsafeName();
  QDir dir(normalizePath(parent));
  // The name must be free of files as well as folders, since QDir::exists answers true for both.
  if (!dir.exists() || dir.exists(name) || !dir.mkdir(name)) return failure(kSorry + QStringLiteral("\n不能新建文件夹！"));
  return success(dir.filePath(name));
}

FileCommandResult deleteFolder(const QString& folder) {
  // cleanPath drops a trailing slash; with it, fileName() would be empty and the folder could not
  // be split into parent and name.
  const QString path = QDir::cleanPath(normalizePath(folder));
  const QString parent = QFileInfo(path).absolutePath();
  // rmdir refuses a folder that still holds anything, so no project file is lost here.
  if (path.isEmpty() || !QFileInfo(path).isDir() || !QDir(parent).rmdir(QFileInfo(path).fileName())) {
    return failure(kSorry + QStringLiteral("\n不能删除当前项目！"));
  }
  return success(parent);
}

bool isBackupFolder(const QString& folder) {
  // The added slash lets the backup folder itself match, and the slashes on both sides demand the
  // whole name: "D:/p/备份文件" matches, "D:/p/备份文件2" does not.
  return (QDir::cleanPath(normalizePath(folder)) + QLatin1Char('/')).contains(QStringLiteral("/备份文件/"));
}

FileCommandResult deleteProjectFile(const QString& folder, const QString& name) {
  const QString file = fileIn(folder, name);
  const FileCommandResult cannot = failure(kSorry + QStringLiteral("\n不能删除当前文件！"));
  if (name.isEmpty() || !QFileInfo(file).isFile()) return cannot;
  if (isBackupFolder(folder)) return QFile::remove(file) ? success(QString()) : cannot;

  const QString backup = document::uniqueBackupPath(name);
  // The copy must succeed before the file is removed, otherwise a failed copy would lose the
  // project.
  if (!copyfile(file, backup)) return cannot;
  if (!QFile::remove(file)) {
    // The file is still in its place, so its backup is withdrawn and the failed command leaves no
    // second copy.
    QFile::remove(backup);
    return cannot;
  }
  return success(backup);
}

FileCommandResult renameFolder(const QString& folder, const QString& newName) {
  const QString path = QDir::cleanPath(normalizePath(folder));
  const QFileInfo info(path);
  if (info.fileName() == QStringLiteral("我的工程文件")) return {};
  if (newName.isEmpty()) return failure(QStringLiteral("对不起！输入名称不能为空！"), true);
  // An unchanged name ends silently here; further down it would be refused because the folder
  // itself already bears it.
  if (newName == info.fileName()) return {};
  if (!isSafeFileName(newName)) return unsafeName();
  QDir parent(info.absolutePath());
  // The rename is the last operand, so it runs only when the folder exists and the new name is
  // free.
  if (!info.isDir() || parent.exists(newName) || !parent.rename(info.fileName(), newName)) {
    return failure(kSorry + QStringLiteral("\n不能重命名当前项目！"));
  }
  return success(parent.filePath(newName));
}

FileCommandResult renameProjectFile(const QString& folder, const QString& oldName, const QString& newName) {
  if (newName.isEmpty() || newName == oldName) return {};
  if (!isSafeFileName(newName)) return unsafeName();
  const QString target = fileIn(folder, newName);
  // QFile::rename never replaces an existing file.
  if (oldName.isEmpty() || !QFile::rename(fileIn(folder, oldName), target)) return failure(kSorry);
  return success(target);
}

FileCommandResult copyProject(const QString& folder, const QString& item, const QString& number, const QString& name) {
  if (name.isEmpty()) return {};
  // Number "03" and name "桥梁" give "[03]桥梁". The check that follows takes the joined name, so
  // characters typed in the number are covered too.
  const QString newName = number.isEmpty() ? name : QLatin1Char('[') + number + QLatin1Char(']') + name;
  if (!isSafeFileName(newName)) return unsafeName();
  const QString target = fileIn(folder, newName);
  if (QFileInfo::exists(target)) return failure(QStringLiteral("复制的新工程[") + newName + QStringLiteral("]已存在！"));
  const QString source = fileIn(folder, item);
  if (item.isEmpty() || !QFileInfo(source).isFile()) return failure(QStringLiteral("复制工程[") + item + QStringLiteral("]没有存在！"));
  if (!copyfile(source, target)) return failure(kSorry + QStringLiteral("\n不能复制当前工程！"));
  return success(target);
}

}  // namespace ostrel::manager
