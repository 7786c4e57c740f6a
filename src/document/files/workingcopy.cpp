/*
 * Gives each opened project a private, locked copy and keeps enough on the disk to tell, after a
 * crash, what a leftover copy is worth. prepareWorkingCopy drives it: it checks the path and the
 * program's own slots, takes the lock, and only then looks at a copy already there, to reuse,
 * refuse or remake it. The state that outlives a run lies in the origin record and the copying
 * mark beside the copy, so both are written before the copy itself is made. The caller either
 * keeps the returned lock for as long as the copy is in use or hands the result to
 * abandonWorkingCopy.
 */
#include "document/files/workingcopy.h"

#include "base/compute.h"
#include "base/keys.h"
#include "base/programfolder.h"
#include "document/projectfile.h"
#include "store/files.h"
#include "store/keyedcopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace ostrel::document {

namespace {

const QString kPrefix = QStringLiteral("~$");
const QString kSuffix = QStringLiteral(".qzgl");

QString originPath(const QString& workfile) { return workfile + QStringLiteral(".origin"); }
QString lockPath(const QString& workfile) { return workfile + QStringLiteral(".lock"); }
QString copyingPath(const QString& workfile) { return workfile + QStringLiteral(".copying"); }

// Marks a working copy as possibly incomplete: on the disk before the copy takes its name.
void markCopying(const QString& workfile) {
  QFile mark(copyingPath(workfile));
  if (!mark.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw store::StoreError(QStringLiteral("cannot write ") + mark.fileName());
  mark.close();
  store::syncFolderOf(workfile);
}

// The canonical path resolves links, but Qt answers it empty for a file that does not exist; the
// cleaned absolute path then stands in, so missing files can still be compared.
QString cleanAbsolute(const QString& path) {
  const QFileInfo info(normalizePath(path));
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

QString workingCopyPath(const QString& projectPath) {
  return ProgramFolder::path(kPrefix + getfname(normalizePath(projectPath)) + kSuffix);
}

// The size test demands at least one character between the two parts: "~$.qzgl" has 7 characters,
// just 2 + 5, and is turned down.
bool isWorkingCopyName(const QString& fileName) {
  return fileName.startsWith(kPrefix) && fileName.endsWith(kSuffix, Qt::CaseInsensitive) &&
         fileName.size() > kPrefix.size() + kSuffix.size();
}

QString workingCopyName(const QString& workfile) {
  const QString name = QFileInfo(workfile).fileName();
  if (!isWorkingCopyName(name)) return QString();
  // For "~$road.qzgl", 11 characters, this takes 11 - 2 - 5 = 4 characters from position 2:
  // "road".
  return name.mid(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
}

QString workingCopyOrigin(const QString& workfile) {
  QFile f(originPath(workfile));
  if (!f.open(QIODevice::ReadOnly)) return QString();
  // Trimming drops the newline that recordOrigin puts after the path.
  return QString::fromUtf8(f.readAll()).trimmed();
}

void recordOrigin(const QString& workfile, const QString& projectPath) {
  const QString target = originPath(workfile);
  // The text goes to a temporary file first, so a failure before replaceFile leaves an earlier
  // record as it was.
  const QString temp = store::temporaryPathFor(target);
  QFile f(temp);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw store::StoreError(QStringLiteral("cannot write ") + temp);
  const QByteArray text = cleanAbsolute(projectPath).toUtf8() + '\n';
  const bool written = f.write(text) == text.size();
  f.close();
  if (!written) {
    QFile::remove(temp);
    throw store::StoreError(QStringLiteral("cannot write ") + temp);
  }
  try {
    store::replaceFile(temp, target);
  } catch (...) {
    QFile::remove(temp);
    throw;
  }
}

std::shared_ptr<QLockFile> lockWorkingCopy(const QString& workfile) {
  auto lock = std::make_shared<QLockFile>(lockPath(workfile));
  lock->setStaleLockTime(0);  // a lock is stale only when its program is gone, however long it is held
  // A wait of 0 answers at once instead of holding up the opening. The lock lasts as long as its
  // last shared owner, because QLockFile unlocks when it is destroyed.
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

bool discardWorkingCopy(const QString& workfile) {
  // SQLite's side files are found by name alone, so one left behind would be taken for part of the
  // next copy made under this name.
  for (const char* beside : {"-journal", "-wal", "-shm"}) QFile::remove(workfile + QLatin1String(beside));
  const bool gone = !QFileInfo::exists(workfile) || QFile::remove(workfile);
  // A copy that could not be deleted keeps its origin and its mark; without them it could no
  // longer be matched to its project or known as incomplete.
  if (gone) {
    QFile::remove(originPath(workfile));
    QFile::remove(copyingPath(workfile));
  }
  return gone;
}

bool copyIncomplete(const QString& workfile) { return QFileInfo::exists(copyingPath(workfile)); }

bool sameFile(const QString& a, const QString& b) {
  // An empty path stands for no record or no project and must match nothing, not even another
  // empty one.
  if (a.isEmpty() || b.isEmpty()) return false;
  return cleanAbsolute(a) == cleanAbsolute(b);
}

bool copyOver(const QString& source, const QString& target) {
  if (!QDir().mkpath(QFileInfo(target).absolutePath())) return false;
  const QString temp = store::temporaryPathFor(target);
  // QFile::copy does not overwrite an existing file, so the copy takes a temporary name and
  // replaceFile puts it over the target.
  if (!QFile::copy(source, temp)) {
    QFile::remove(temp);
    return false;
  }
  try {
    store::replaceFile(temp, target);
  } catch (const store::StoreError&) {
    QFile::remove(temp);
    return false;
  }
  return true;
}

QString backupFolder(const QString& sub) {
  const QString folder = ProgramFolder::path(sub.isEmpty() ? QStringLiteral("备份文件") : QStringLiteral("备份文件/") + sub);
  QDir().mkpath(folder);
  return folder;
}

bool backupBeforeOpening(const QString& projectPath) {
  if (normalizePath(projectPath).contains(QStringLiteral("备份文件/"))) return false;
  const QString target = backupFolder(QStringLiteral("打开前备份")) + QLatin1Char('/') +
                         getfname(normalizePath(projectPath)) + kSuffix;
  return copyOver(projectPath, target);
}

PreparedCopy prepareWorkingCopy(const Documents& app, const QString& projectPath, bool backupFirst) {
  using Status = PreparedCopy::Status;
  PreparedCopy r;
  const QFileInfo info(projectPath);
  if (info.exists() && !info.isFile()) {  // a folder, a pipe or a device is no project file
    r.status = Status::Failed;
    r.message = formatMessage();
    return r;
  }
  if (!fileexist(projectPath)) {
    r.status = Status::Missing;
    r.message = missingFileMessage();
    return r;
  }
  const QString name = getfname(normalizePath(projectPath));
  r.workfile = workingCopyPath(projectPath);
  // The answer is not used: a failed backup does not stop the opening.
  if (backupFirst) backupBeforeOpening(projectPath);

  // This comes before the lock is tried: the slot holding the project also holds its lock, and the
  // answer would be InUse instead of AlreadyOpen.
  for (int s = 0; s < kSlotCount; ++s) {
    const DocSlot& slot = app.docslots[static_cast<size_t>(s)];
    if (slot.isTaken() && sameFile(slot.gcfile, projectPath)) {
      r.status = Status::AlreadyOpen;
      r.slot = s;
      return r;
    }
  }
  // Dropping the lock here keeps a refused result from blocking the copy for others.
  auto refuse = [&] {
    r.status = Status::InUse;
    r.message = inUseMessage(name);
    r.lock.reset();
    return r;
  };
  // Two projects with one base name share a copy path: a/road.qzgl and b/road.qzgl both lead to
  // "~$road.qzgl". The second is refused while the first is open here.
  for (const DocSlot& slot : app.docslots) {
    if (slot.worklock && sameFile(slot.workfile, r.workfile)) return refuse();
  }
  r.lock = lockWorkingCopy(r.workfile);
  if (!r.lock) return refuse();

  // A copy left marked incomplete is made again.
  if (QFileInfo::exists(r.workfile) && copyIncomplete(r.workfile)) discardWorkingCopy(r.workfile);
  // With the lock held, a copy found here is in use by no other program that takes this lock.
  if (QFileInfo::exists(r.workfile)) {
    // Left by a run that ended without closing the project: reuse it only for the same project.
    if (!sameFile(workingCopyOrigin(r.workfile), projectPath)) return refuse();
    // fresh stays false and db stays closed, so openfile opens the file itself and
    // abandonWorkingCopy will not delete it.
    r.status = Status::Ready;
    return r;
  }
  try {
    // The record comes before the copy: after a crash, a copy without an origin would match no
    // project and be refused.
    recordOrigin(r.workfile, projectPath);
    // The copy is used while it is flushed to the disk; its mark goes once it is there.
    markCopying(r.workfile);
    // The callback owns its copy of the mark's path because it may run after this function has
    // returned.
    r.db = store::openKeyedCopy(projectPath, Keys::current().project, r.workfile, store::OpenMode::ReadWrite,
                                checkProjectTables, [mark = copyingPath(r.workfile)] {
                                  QFile::remove(mark);
                                  store::syncFolderOf(mark);
                                });
  } catch (const store::StoreError&) {
    // The remains are deleted while the lock is still held, so no other program can start on them
    // in between.
    discardWorkingCopy(r.workfile);
    r.status = Status::Failed;
    r.message = formatMessage();
    r.lock.reset();
    return r;
  }
  r.status = Status::Ready;
  r.fresh = true;
  return r;
}

void abandonWorkingCopy(PreparedCopy& prepared) {
  // The order matters: the database is closed before its file is deleted, and the lock goes last
  // so that nobody else takes the copy meanwhile.
  prepared.db.close();
  if (prepared.status == PreparedCopy::Status::Ready && prepared.fresh) discardWorkingCopy(prepared.workfile);
  prepared.lock.reset();
  prepared.status = PreparedCopy::Status::Failed;
}

}  // namespace ostrel::document
