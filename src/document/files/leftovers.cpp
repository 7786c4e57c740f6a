/*
 * Clears away files that earlier work left on the disk. One function sweeps temporary files and
 * stale locks through the store helpers; the other thins out one project's backups by age.
 */
#include "document/files/leftovers.h"

#include "base/programfolder.h"
#include "document/files/workingcopy.h"
#include "store/temporaryfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace ostrel::document {

int removeLeftoverTemporaryFiles() {
  const QString home = ProgramFolder::home();
  int removed = store::removeLeftoverTemporaryFiles(home);
  QDirIterator folders(home, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (folders.hasNext()) removed += store::removeLeftoverTemporaryFiles(folders.next());
  // The copies of other projects read for an import lie in the system's temporary folder (shared
  // with other runs, so not counted).
  store::removeLeftoverTemporaryFiles(QDir::tempPath(), QStringLiteral("ostrel-"));
  store::removeStaleLocks();
  return removed;
}

int pruneBackups(const QString& name, int keep) {
  const QDir folder(backupFolder());
  // The name is escaped and the pattern anchored, so brackets or dots in a name are taken
  // literally. For "A" it matches "A.qzgl" and "A(20240131-101500-2).qzgl" but not "AB.qzgl".
  const QRegularExpression backupName(QStringLiteral("^") + QRegularExpression::escape(name) +
                                      QStringLiteral(R"((\(\d{8}-\d{6}(-\d+)?\))?\.qzgl$)"));
  QFileInfoList backups;
  for (const QFileInfo& f : folder.entryInfoList(QDir::Files)) {
    if (backupName.match(f.fileName()).hasMatch()) backups << f;
  }
  std::sort(backups.begin(), backups.end(), [](const QFileInfo& a, const QFileInfo& b) {
    if (a.lastModified() != b.lastModified()) return a.lastModified() > b.lastModified();
    return a.fileName() > b.fileName();  // the later stamp first
  });
  int removed = 0;
  // The list runs from newest to oldest, so deletion starts at the index equal to the number kept:
  // with keep 3 and five backups, items 3 and 4 go. A keep of 0 or less still spares the newest.
  for (qsizetype i = std::max(keep, 1); i < backups.size(); ++i) {
    if (QFile::remove(backups[i].filePath())) ++removed;
  }
  return removed;
}

}  // namespace ostrel::document
