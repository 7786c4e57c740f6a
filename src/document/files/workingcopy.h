#pragma once
// Working copies. A project file is never edited in place: opening it makes a keyed copy
// "~$" + base name + ".qzgl" in the program folder, and the document works on that copy until it
// closes. Beside each copy lie two small records: "<copy>.origin" holds the real path of the
// project (so that a crash copy can be put back where it came from, and two projects with the same
// base name are never confused), and "<copy>.lock" is held by the program that has the copy in use
// (a copy whose holder is gone is a crash copy). A fresh copy is used before it is on the disk;
// until it is, "<copy>.copying" marks it as possibly incomplete after a crash, and a marked copy is
// never taken for a crash copy: it holds no change that was on the disk (its log is not copied into
// it before the mark goes), and it is made afresh from the project.

#include "document/documents.h"

#include <QString>

#include <memory>

class QLockFile;

namespace ostrel::document {

// Program folder + "/~$" + base name of projectPath + ".qzgl".
QString workingCopyPath(const QString& projectPath);
// True for a file name of the form "~$" + name + ".qzgl".
bool isWorkingCopyName(const QString& fileName);
// The project name a working copy stands for: its file name without "~$" and ".qzgl".
QString workingCopyName(const QString& workfile);

// The real project path recorded for a working copy; empty when none is recorded.
QString workingCopyOrigin(const QString& workfile);
// Records the real project path of a working copy (written whole or not at all).
void recordOrigin(const QString& workfile, const QString& projectPath);

// Takes the lock of a working copy for this program. Null when a running program (this one or
// another) holds it; a lock left by a program that is gone is taken over.
std::shared_ptr<QLockFile> lockWorkingCopy(const QString& workfile);

// Deletes a working copy and the records beside it. Answers false when the copy is still there.
bool discardWorkingCopy(const QString& workfile);
// Whether a working copy is marked as possibly incomplete (not known to be on the disk whole).
bool copyIncomplete(const QString& workfile);

// True when both paths name the same file (the files need not exist).
bool sameFile(const QString& a, const QString& b);

// Copies source over target: written beside target and renamed into place, so target is whole at
// every moment. Missing folders of target are made. Answers false on failure (target unchanged).
bool copyOver(const QString& source, const QString& target);

// A folder below the program folder's 备份文件 ("" for 备份文件 itself), made when missing.
QString backupFolder(const QString& sub = QString());

// The copy of a project as it was before opening: 备份文件/打开前备份/ + base name + ".qzgl",
// replacing an older one. Not made for a file that lies in a 备份文件 folder. Answers true when
// the backup was made.
bool backupBeforeOpening(const QString& projectPath);

// The outcome of preparing the working copy of a project before it is opened into a slot.
struct PreparedCopy {
  enum class Status {
    Ready,        // workfile is ready to be opened (lock held)
    AlreadyOpen,  // the project is open in slot `slot` of this program
    Missing,      // the project file cannot be read (message)
    InUse,        // the copy belongs to another running program or another project (message)
    Failed,       // not a file at all, or the copy could not be made (message)
  };
  Status status = Status::Failed;
  QString workfile;
  bool fresh = false;  // Ready: made now, an exact copy of the project; otherwise a crash copy reused
  int slot = -1;
  QString message;
  std::shared_ptr<QLockFile> lock;
  // Ready and fresh: the working copy, already open for writing and checked to be a project file, for
  // the opening to take over (openfile) instead of opening the file a second time.
  store::Database db;
};

// Prepares the working copy of a project file. With backupFirst the project is first copied to
// 备份文件/打开前备份/. A project already open in a slot of app is reported with its slot. A copy
// in use by another running program, or left by another project with the same base name, is
// refused with inUseMessage. A crash copy of the same project is reused as it is, so its work is
// not lost. Otherwise (a copy left marked incomplete too) a fresh copy is made from the project,
// answered while it is still being flushed to the disk.
PreparedCopy prepareWorkingCopy(const Documents& app, const QString& projectPath, bool backupFirst);

// Gives up a Ready copy that was not opened: a fresh copy is deleted, a reused one kept for
// recovery; the lock is released.
void abandonWorkingCopy(PreparedCopy& prepared);

}  // namespace ostrel::document
