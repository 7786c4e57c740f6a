#pragma once
// Saving and closing a document. The real project file changes only here, and always whole: a
// complete copy of the working copy is written beside it, verified, and renamed over it, so the
// real file is never deleted first and a failure at any moment leaves the old file as it was.
// Success is reported only once the new file has been verified to open as a project file.

#include "document/documents.h"

#include <QList>
#include <QString>

namespace ostrel::document {

struct SaveResult {
  bool ok = false;
  QString message;  // success text of mode 1, or why the save failed
};

// "保存当前[" + name + "]文件成功!" and the failure text.
QString saveSuccessMessage(const QString& name);
QString saveFailureMessage(const QString& name);

// True when a real path is still the untitled name of a new project ("未命名工程").
bool isUntitled(const QString& gcfile);

// Writes a copy of db's file to target: a byte copy beside target, checked by size, hash and key,
// then renamed over it. Raises store::StoreError; target is unchanged then.
void writeProjectCopy(const store::Database& db, const QString& target);

// The contractor (gcxx bl 'tbr') and compiler (bl 'bjy') of the project become the program's
// defaults for new projects (sgdw, bzr); a missing row leaves the default as it was.
void takeProgramDefaults(Documents& app, const store::Database& db);

// Fortb.save: mode 1 saves and reports success, mode 2 saves without a message, both keeping the
// document open on its working copy; mode 0 writes the project back and closes it (the project
// database is closed, the working copy deleted and its lock released). A failed save changes
// nothing: the real file, the working copy and the open document stay as they were.
SaveResult save(Documents& app, int slot, int mode);

// MDIForm1.saveas after the path is chosen: the document's real path becomes path and it is saved
// (mode 1). The working copy now stands for the new path. When the save fails the document keeps
// its old path. A working-copy name ("~$" ... ".qzgl") in the program folder is refused.
SaveResult saveAs(Documents& app, int slot, const QString& path);

// The close question: "退出本系统，请保存[" + name + "]工程文件！" while the program exits, and
// "关闭工程，请保存[" + name + "]工程文件！" when only the document closes.
QString closeQuestion(const DocSlot& slot, bool exiting = true);

enum class CloseAnswer { Yes, No, Cancel };

struct CloseResult {
  bool closed = false;  // false: the document stays open (Cancel, or a failed write-back)
  QString message;      // why the write-back failed
  QString backup;       // No: where the working copy was kept
};

// Closes the document of a slot after the close question (Fortb.Form_QueryUnload, data side).
// Yes writes the project back (save mode 0); if that fails the document stays open. No keeps the
// last working copy as a backup under 备份文件 with a name of its own (an earlier backup is never
// replaced) and then deletes the working copy; if the backup cannot be made the working copy is
// kept for recovery; of a project's backups only the newest app.backupsKept stay. A window that was never shown (windowShown false) closes as No without a
// backup and leaves its working copy. The slot's bookkeeping (ckslot, gcfile) is the caller's.
CloseResult closeDocument(Documents& app, int slot, CloseAnswer answer, bool windowShown);

// 备份文件/ + name + ".qzgl" (in the folder sub of 备份文件 when given), or, when that exists, name +
// "(yyyyMMdd-HHmmss).qzgl" (with a running number when needed).
QString uniqueBackupPath(const QString& name, const QString& sub = QString());

}  // namespace ostrel::document
