#include "document/files/recovery.h"

#include "base/keys.h"
#include "base/programfolder.h"
#include "document/files/saving.h"
#include "document/files/workingcopy.h"
#include "document/projectfile.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cmath>

namespace ostrel::document {

QList<LeftoverCopy> findLeftoverCopies() {
  QList<LeftoverCopy> copies;
  const QDir home(ProgramFolder::home());
  const QFileInfoList files = home.entryInfoList({QStringLiteral("*.qzgl")}, QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo& info : files) {
    // A copy marked incomplete holds no work that was on the disk: its project makes it afresh.
    if (!isWorkingCopyName(info.fileName()) || copyIncomplete(info.absoluteFilePath())) continue;
    // A copy whose lock a running program holds is in use, not left over.
    if (!lockWorkingCopy(info.absoluteFilePath())) continue;
    LeftoverCopy c;
    c.workfile = info.absoluteFilePath();
    c.name = workingCopyName(c.workfile);
    c.size = info.size();
    c.modified = info.lastModified();
    c.origin = workingCopyOrigin(c.workfile);
    c.target = recoveryTarget(c.name, c.origin);
    copies << c;
  }
  return copies;
}

QString sizeText(qint64 bytes) {
  return QString::number(static_cast<qint64>(std::llround(static_cast<double>(bytes) / 1024.0))) + QStringLiteral("KB");
}

QString recoveryTarget(const QString& name, const QString& origin) {
  if (!origin.isEmpty() && QFileInfo(QFileInfo(origin).absolutePath()).isDir()) return origin;
  return ProgramFolder::path(QStringLiteral("我的工程文件/") + name + QStringLiteral(".qzgl"));
}

RecoveryResult recoverCopy(const LeftoverCopy& copy) {
  RecoveryResult result;
  result.target = copy.target;
  const QString failed = QStringLiteral("恢复[") + copy.name + QStringLiteral("]文件失败!");
  const auto lock = lockWorkingCopy(copy.workfile);
  if (!lock) {
    result.message = inUseMessage(copy.name);
    return result;
  }
  if (!QDir().mkpath(QFileInfo(copy.target).absolutePath())) {
    result.message = failed;
    return result;
  }
  if (QFileInfo::exists(copy.target)) {
    // Each file a recovery replaces is kept under a name of its own: an earlier one is never lost.
    const QString kept = uniqueBackupPath(copy.name, QStringLiteral("恢复前备份"));
    if (!copyOver(copy.target, kept)) {
      result.message = failed;
      return result;
    }
  }
  try {
    // Opening the copy first rolls back a write the crash interrupted.
    store::Database source = openProjectFile(copy.workfile, store::OpenMode::ReadWrite);
    // A crash is where damage can arise: a damaged copy replaces nothing.
    const QString verdict = source.scalar(QStringLiteral("PRAGMA quick_check")).toString();
    if (verdict != QLatin1String("ok")) throw store::StoreError(QStringLiteral("crash copy is damaged: ") + verdict);
    writeProjectCopy(source, copy.target);
    source.close();
  } catch (const store::StoreError& e) {
    qWarning().noquote() << "recovery of" << copy.workfile << "failed:" << e.message();
    result.message = failed;
    return result;
  }
  discardWorkingCopy(copy.workfile);
  result.ok = true;
  return result;
}

}  // namespace ostrel::document
