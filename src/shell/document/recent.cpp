/*
 * Refreshes or adds a project's row in the recent list within one transaction.
 */
#include "shell/document/recent.h"

#include "shell/common/compute.h"
#include "shell/common/programfolder.h"

namespace ostrel::document {

void recordRecent(const store::Database& setdb, const QString& projectPath, int& saveCounter, const QDateTime& when) {
  const QString name = Compute::getfname(normalizePath(projectPath));
  const QString time = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  store::Transaction tx(setdb);
  // No row updated means the name is new.
  if (setdb.execute(QStringLiteral("UPDATE filelist SET timer=? WHERE mc=?"), {time, name}) == 0) {
    // Leaving without a commit loses nothing, since the update matched no row.
    if (name.contains(QStringLiteral("未命名"))) return;
    setdb.execute(QStringLiteral("INSERT INTO filelist (id, mc, path, timer) VALUES (?, ?, ?, ?)"),
                  {saveCounter, name, projectPath, time});
    // The counter moves only when a row was added.
    ++saveCounter;
  }
  tx.commit();
}

}  // namespace ostrel::document
