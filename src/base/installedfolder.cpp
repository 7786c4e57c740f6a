/*
 * Copies a read-only folder into a writable one and skips the work when nothing has changed. The
 * stamp kept in the copy decides: if it equals the one computed from the shipped list, nothing is
 * touched. Otherwise the shipped tree is walked and copied, and the stamp is written last, so a
 * run that fails midway is repeated at the next call.
 */
#include "base/installedfolder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace ostrel {

namespace {

QString userFilesList(const QString& shipped) { return shipped + QLatin1Char('/') + QLatin1String(kUserFilesList); }

// What identifies one shipped folder: its user-file list is written anew whenever it is built.
QString stampOf(const QString& shipped) {
  // Modification time in milliseconds and size, as in "1700000000000 42"; a change in either makes
  // the stamps differ.
  const QFileInfo list(userFilesList(shipped));
  return QString::number(list.lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ') + QString::number(list.size());
}

bool fail(QString* error, const QString& message) {
  if (error) *error = message;
  return false;
}

}  // namespace

QString shippedProgramFolder(const QString& programDir, const QString& relativeToProgram) {
  if (relativeToProgram.isEmpty()) return {};
  const QString folder = QDir::cleanPath(programDir + QLatin1Char('/') + relativeToProgram);
  return QFileInfo::exists(userFilesList(folder)) ? folder : QString();
}

QString userProgramFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ostrel");
}

bool updateProgramFolder(const QString& shipped, const QString& home, QString* error) {
  QStringList userFiles;
  QFile list(userFilesList(shipped));
  if (list.open(QIODevice::ReadOnly)) userFiles = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  const QDir from(shipped);
  QDirIterator it(shipped, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString src = it.next();
    // With shipped "/s", the file "/s/a/b.ini" has the relative path "a/b.ini" and goes to home +
    // "/a/b.ini"; a line of the list must have this same form to match.
    const QString rel = from.relativeFilePath(src);
    const QString dst = home + QLatin1Char('/') + rel;
    if (it.fileInfo().isDir()) {
      if (!QDir().mkpath(dst)) return fail(error, QStringLiteral("不能建立文件夹：") + dst);
      continue;
    }
    // The list itself is not copied: stampOf reads it from the shipped folder.
    if (rel == QLatin1String(kUserFilesList) || (userFiles.contains(rel) && QFileInfo::exists(dst))) continue;
    QDir().mkpath(QFileInfo(dst).absolutePath());
    // QFile::copy refuses to overwrite, so the old copy has to go first.
    QFile::remove(dst);
    // Installed files are read-only; the user's copies must be writable.
    if (!QFile::copy(src, dst)) return fail(error, QStringLiteral("不能写入文件：") + dst);
    QFile::setPermissions(dst, QFile::permissions(dst) | QFile::WriteOwner | QFile::ReadOwner);
  }
  return true;
}

bool prepareUserProgramFolder(const QString& shipped, const QString& home, QString* error) {
  const QString stamp = stampOf(shipped);
  const QString stampPath = home + QLatin1Char('/') + QLatin1String(kShippedStamp);
  QFile kept(stampPath);
  if (kept.open(QIODevice::ReadOnly) && QString::fromUtf8(kept.readAll()) == stamp) return true;
  kept.close();
  if (!QDir().mkpath(home)) return fail(error, QStringLiteral("不能建立程序文件夹：") + home);
  if (!updateProgramFolder(shipped, home, error)) return false;
  // QSaveFile replaces the stamp only on commit, so a failed write leaves no half-written one.
  QSaveFile out(stampPath);
  if (!out.open(QIODevice::WriteOnly) || out.write(stamp.toUtf8()) < 0 || !out.commit())
    return fail(error, QStringLiteral("不能写入文件：") + stampPath);
  return true;
}

}  // namespace ostrel
