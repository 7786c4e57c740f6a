#pragma once
// The project files of a folder and the file commands of the project manager's "现存" tab: new
// folder, delete (a project file goes to the program's 备份文件 under a name no other backup has),
// rename and copy. Names typed by the user are checked before anything is touched.

#include <QDateTime>
#include <QList>
#include <QString>

namespace ostrel::manager {

struct ProjectFileEntry {
  QString name;        // file name without ".qzgl"
  QString size;        // "<kilobytes>KB"
  QDateTime modified;
};

// The project files (*.qzgl) of a folder in name order; working copies ("~$" names) are left out.
QList<ProjectFileEntry> listgcfile(const QString& folder);

// The message for a typed name that cannot be a file or folder name (isSafeFileName).
QString unsafeNameMessage();

// Outcome of a file command. Nothing happened when ok is false and message is empty (a cancelled
// or unchanged name).
struct FileCommandResult {
  bool ok = false;
  QString message;
  bool warning = false;  // the message takes the warning icon (else the information icon)
  QString path;          // the folder or file made, renamed or copied; the folder to show after a folder delete
};

// 新建: a subfolder of parent named name.
FileCommandResult newFolder(const QString& parent, const QString& name);
// 删除 on a folder: removes it when it is empty; the result's path is its parent.
FileCommandResult deleteFolder(const QString& folder);
// True when a folder lies under a 备份文件 folder: a project deleted there is deleted for good.
bool isBackupFolder(const QString& folder);
// 删除 on a project file folder/name.qzgl: in a backup folder it is deleted for good; elsewhere it
// is first copied into the program's 备份文件 under a name no earlier backup has, then deleted;
// result's path is the backup copy.
FileCommandResult deleteProjectFile(const QString& folder, const QString& name);
// 更名 on a folder: the folder 我的工程文件 is never renamed.
FileCommandResult renameFolder(const QString& folder, const QString& newName);
// 更名 on a project file: folder/oldName.qzgl becomes folder/newName.qzgl.
FileCommandResult renameProjectFile(const QString& folder, const QString& oldName, const QString& newName);
// 复制: a plain copy of folder/item.qzgl as "[" + number + "]" + name (only name when number is
// empty) in the same folder. An empty name copies nothing. The copy keeps its inner project name.
FileCommandResult copyProject(const QString& folder, const QString& item, const QString& number, const QString& name);

}  // namespace ostrel::manager
