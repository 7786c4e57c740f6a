/*
 * Keeps the recently opened projects in the filelist table of the settings database. recordRecent
 * stamps a project's row with the time or adds the row, loadRecent reads the rows newest first and
 * adds the present state of each file, and menuEntries and menuCaption shape that list for a menu.
 */
#include "shell/manager/recentlist.h"

#include "base/compute.h"
#include "base/programfolder.h"
#include "document/files/recovery.h"

#include <QDir>
#include <QFileInfo>

namespace ostrel::manager {

namespace {

constexpr int kMenuEntries = 4;
// Fixed width with the year first makes text order equal time order, which the ORDER BY on timer
// in loadRecent relies on.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The one form a path is recorded in: absolute, "/" separators, no "." or ".." parts.
QString recordedPath(const QString& path) {
  // Rows are found by comparing path text, so two spellings of one path would otherwise become two
  // entries.
  return QDir::cleanPath(QFileInfo(normalizePath(path)).absoluteFilePath());
}

}  // namespace

void recordRecent(const store::Database& setdb, const QString& projectPath, int& saveCounter, const QDateTime& when) {
  const QString path = recordedPath(projectPath);
  const QString name = getfname(path);
  const QString time = when.toString(kTimeFormat);
  store::Transaction tx(setdb);
  bool added = false;
  if (setdb.execute(QStringLiteral("UPDATE filelist SET timer=? WHERE path=?"), {time, path}) == 0) {
    // An unnamed project gets no new row. Returning without a commit loses nothing, as the UPDATE
    // matched no row.
    if (name.contains(QStringLiteral("未命名"))) return;
    setdb.execute(QStringLiteral("INSERT INTO filelist (id, mc, path, timer) VALUES (?, ?, ?, ?)"),
                  {saveCounter, name, path, time});
    // The counter is stored at once, so that a run that ends abruptly never hands an id out twice.
    setdb.execute(QStringLiteral("UPDATE \"set\" SET \"set\"=? WHERE mc=?"), {QString::number(saveCounter + 1), QStringLiteral("保存编号")});
    added = true;
  }
  tx.commit();
  // The caller's counter moves only after the commit, so a failed write leaves it unchanged. With
  // 12 the row gets id 12, and 13 is both stored and handed back.
  if (added) ++saveCounter;
}

QList<RecentEntry> loadRecent(const store::Database& setdb) {
  QList<RecentEntry> entries;
  if (!setdb.isOpen()) return entries;
  // Times are kept to the second, so id decides between projects recorded in the same one.
  for (const store::Row& row : setdb.query(QStringLiteral("SELECT mc, path, timer FROM filelist ORDER BY timer DESC, id DESC"))) {
    RecentEntry e;
    e.mc = row[0].toString();
    e.path = row[1].toString();
    if (!e.path.contains(QLatin1String("qzgl"))) continue;
    e.opened = QDateTime::fromString(row[2].toString(), kTimeFormat);
    const QString file = normalizePath(e.path);
    // A missing file stays in the list, flagged and without size or date.
    e.missing = !fileexist(file);
    if (!e.missing) {
      const QFileInfo info(file);
      e.size = document::sizeText(info.size());
      e.modified = info.lastModified();
    }
    entries << e;
  }
  return entries;
}

QList<RecentEntry> menuEntries(const QList<RecentEntry>& entries) {
  QList<RecentEntry> menu;
  for (const RecentEntry& e : entries) {
    // A missing file takes up no place: if the first of six is gone, the menu shows the second to
    // the fifth.
    if (e.missing) continue;
    menu << e;
    if (menu.size() == kMenuEntries) break;
  }
  return menu;
}

QString menuCaption(int n, const QString& path) {
  // A path of 30 characters is shown whole; a longer one shrinks to 12 + 3 + 14 = 29, keeping its
  // start and the end with the file name.
  const QString shown = path.size() > 30 ? path.left(12) + QStringLiteral("...") + path.right(14) : path;
  // The "&" makes the digit the entry's access key in Qt menus, as in "&1 D:/a.qzgl".
  return QLatin1Char('&') + QString::number(n) + QLatin1Char(' ') + shown;
}

}  // namespace ostrel::manager
