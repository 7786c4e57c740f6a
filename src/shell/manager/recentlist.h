#pragma once
// The recent-project list: table filelist of the settings database, one row per project file
// (keyed by its full path). Rows of files that cannot be reached (a removed disk, a project not
// saved yet) are kept and shown as missing, never deleted by the list.

#include "store/database.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace ostrel::manager {

struct RecentEntry {
  QString mc;          // base name of the project file
  QString path;        // full path as recorded
  QDateTime opened;    // last opening
  bool missing = false;  // the file cannot be opened for reading
  QString size;        // "<kilobytes>KB"; empty when missing
  QDateTime modified;  // the file's date and time; invalid when missing
};

// Records that a project file was opened: its row gets the time; a path not listed yet is added
// with id = saveCounter (then raised by 1 and stored as 保存编号 when that row exists), unless its
// base name contains "未命名". Two files of the same base name in different folders are two rows.
void recordRecent(const store::Database& setdb, const QString& projectPath, int& saveCounter,
                  const QDateTime& when = QDateTime::currentDateTime());

// The listed projects, newest first. Rows whose path does not name a project file (no "qzgl" in it)
// are neither shown nor deleted.
QList<RecentEntry> loadRecent(const store::Database& setdb);

// The File-menu entries: the newest four projects that can be opened.
QList<RecentEntry> menuEntries(const QList<RecentEntry>& entries);
// Caption of File-menu entry n (1..4): "&" + n + " " + the path, a path longer than 30 characters
// shown as its first 12 characters, "..." and its last 14.
QString menuCaption(int n, const QString& path);

}  // namespace ostrel::manager
