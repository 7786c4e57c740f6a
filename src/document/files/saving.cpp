/*
 * Writes open documents back to their project files, under the same or a new path, and closes
 * them. Saves and backups both go through writeProjectCopy; saveAs and the Yes answer of
 * closeDocument go through save, which turns a failed write into a message. Closing follows a
 * fixed order: engine state, database connection, working copy, then its lock.
 */
#include "document/files/saving.h"

#include "base/compute.h"
#include "base/keys.h"
#include "base/programfolder.h"
#include "document/files/leftovers.h"
#include "document/files/workingcopy.h"
#include "document/projectfile.h"
#include "document/setup.h"
#include "store/files.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace ostrel::document {

QString saveSuccessMessage(const QString& name) {
  return QStringLiteral("保存当前[") + name + QStringLiteral("]文件成功!");
}

QString saveFailureMessage(const QString& name) {
  return QStringLiteral("保存[") + name + QStringLiteral("]文件失败,原文件未改动!");
}

bool isUntitled(const QString& gcfile) { return gcfile.contains(QStringLiteral("未命名工程")); }

void writeProjectCopy(const store::Database& db, const QString& target) {
  store::removeLeftoverTemporaryFiles(QFileInfo(target).absolutePath());
  // checkProjectTables is handed over as the check on the copy, so that a file that fails it
  // raises an error.
  db.copyFileTo(target, checkProjectTables);
}

void takeProgramDefaults(Documents& app, const store::Database& db) {
  const QString sql = QStringLiteral("SELECT nr FROM gcxx WHERE bl=? ORDER BY rowid");
  if (const auto row = db.queryOne(sql, {QStringLiteral("tbr")})) app.sgdw = (*row)[0].toString();
  if (const auto row = db.queryOne(sql, {QStringLiteral("bjy")})) app.bzr = (*row)[0].toString();
}

SaveResult save(Documents& app, int slot, int mode) {
  DocSlot& s = app.slot(slot);
  const QString name = getfname(normalizePath(s.gcfile));
  // Refused before anything is touched: without an open database or a real path there is nothing
  // to copy or nowhere to put it.
  if (!s.gcdb.isOpen() || s.gcfile.isEmpty()) return {false, saveFailureMessage(name)};
  try {
    // Trouble here is only logged, because the defaults for new projects must not keep the user's
    // work from being saved.
    takeProgramDefaults(app, s.gcdb);
  } catch (const store::StoreError& e) {
    qWarning().noquote() << "program defaults not taken:" << e.message();
  }
  try {
    // A file from before the sheets' tree index gets it once, with its first save: made on opening
    // it would cost every opening a pass over the rows until the file is saved.
    addTreeIndex(s.gcdb);
  } catch (const store::StoreError& e) {
    qWarning().noquote() << "tree index not made:" << e.message();
  }
  try {
    writeProjectCopy(s.gcdb, normalizePath(s.gcfile));
  } catch (const store::StoreError& e) {
    qWarning().noquote() << "save failed:" << e.message();
    return {false, saveFailureMessage(name)};
  }
  // Reached only after the project file has been written. The connection is closed before the file
  // under it is deleted, and the lock is released last, so that findLeftoverCopies in another
  // running program does not take the copy for a leftover in between.
  if (mode == 0) {
    s.engineState.reset();  // the engine's kept rows hold statements that would keep the connection open
    s.gcdb.close();
    discardWorkingCopy(s.workfile);
    s.workfile.clear();
    s.worklock.reset();
    return {true, QString()};
  }
  return {true, mode == 1 ? saveSuccessMessage(name) : QString()};
}

SaveResult saveAs(Documents& app, int slot, const QString& path) {
  // The "~$" files of the program folder are the working copies of open documents.
  const QFileInfo target(path);
  // Both conditions must hold: such a name is allowed in another folder, and other names are
  // allowed in the program folder.
  if (isWorkingCopyName(target.fileName()) && sameFile(target.absolutePath(), ProgramFolder::home())) {
    return {false, QStringLiteral("不能另存为工作文件[") + target.fileName() + QStringLiteral("]，请换一个文件名！")};
  }
  DocSlot& s = app.slot(slot);
  const QString previous = s.gcfile;
  // save takes its target from gcfile, so the new path is set first and put back if the save
  // fails.
  s.gcfile = path;
  const SaveResult result = save(app, slot, 1);
  if (!result.ok) {
    s.gcfile = previous;
    return result;
  }
  try {
    // recoveryTarget prefers this recorded path, so after a crash the work returns to the new
    // file. The project is already saved here, so a failure is only logged.
    recordOrigin(s.workfile, path);
  } catch (const store::StoreError& e) {
    qWarning().noquote() << "working copy origin not recorded:" << e.message();
  }
  return result;
}

QString closeQuestion(const DocSlot& slot, bool exiting) {
  return (exiting ? QStringLiteral("退出本系统，请保存[") : QStringLiteral("关闭工程，请保存[")) + getfname(normalizePath(slot.gcfile)) +
         QStringLiteral("]工程文件！");
}

QString uniqueBackupPath(const QString& name, const QString& sub) {
  const QString folder = backupFolder(sub) + QLatin1Char('/');
  QString path = folder + name + QStringLiteral(".qzgl");
  if (!QFileInfo::exists(path)) return path;
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  path = folder + name + QLatin1Char('(') + stamp + QStringLiteral(").qzgl");
  // Handles a second backup within the same second: after "A(20240131-101500).qzgl" comes
  // "A(20240131-101500-2).qzgl", then "-3".
  for (int n = 2; QFileInfo::exists(path); ++n) {
    path = folder + name + QLatin1Char('(') + stamp + QLatin1Char('-') + QString::number(n) + QStringLiteral(").qzgl");
  }
  return path;
}

CloseResult closeDocument(Documents& app, int slot, CloseAnswer answer, bool windowShown) {
  DocSlot& s = app.slot(slot);
  CloseResult result;
  switch (answer) {
    case CloseAnswer::Cancel:
      return result;
    case CloseAnswer::Yes: {
      const SaveResult saved = save(app, slot, 0);
      if (!saved.ok) {
        result.message = saved.message;
        return result;
      }
      // save has already closed the project database in mode 0; the quota library is still open
      // and is closed here.
      s.dedb.close();
      result.closed = true;
      return result;
    }
    case CloseAnswer::No:
      break;
  }
  // Stays true unless a backup was really written, so a window never shown or a failed backup
  // leaves the working copy on the disk.
  bool keepCopy = true;
  if (windowShown && s.gcdb.isOpen()) {
    const QString name = getfname(normalizePath(s.gcfile));
    const QString backup = uniqueBackupPath(name);
    try {
      writeProjectCopy(s.gcdb, backup);
      result.backup = backup;
      keepCopy = false;
      // Runs after the new backup exists, so that one counts too: with 10 kept and 10 already
      // there, the oldest goes.
      pruneBackups(name, app.backupsKept);
    } catch (const store::StoreError& e) {
      qWarning().noquote() << "backup of the working copy failed, the copy is kept:" << e.message();
    }
  }
  s.engineState.reset();  // the engine's kept rows hold statements that would keep the connection open
  s.gcdb.close();
  s.dedb.close();
  if (!keepCopy) discardWorkingCopy(s.workfile);
  // Forgets the path even when the file was kept. Once the lock below is released,
  // findLeftoverCopies can offer that file for recovery.
  s.workfile.clear();
  s.worklock.reset();
  result.closed = true;
  return result;
}

}  // namespace ostrel::document
