/*
 * Runs the register of working copies against real, empty files in a temporary folder. A path is
 * added when its copy comes into use and released when that use ends; cleanup() then deletes the
 * released files and returns their paths. Forgetting a path takes it out of the register but
 * leaves the file, so a later release cannot lead to its deletion.
 */
#include "document/files/workcopies.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace ostrel {
namespace {

QString touch(const QTemporaryDir& dir, const QString& name) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  return path;
}

TEST(WorkCopies, CleanUpDeletesOnlyThisInstancesClosedCopies) {
  QTemporaryDir dir;
  const QString mine = touch(dir, QStringLiteral("~$路基.qzgl"));
  const QString open = touch(dir, QStringLiteral("~$桥梁.qzgl"));
  const QString otherInstance = touch(dir, QStringLiteral("~$隧道.qzgl"));
  const QString leftByCrash = touch(dir, QStringLiteral("~$旧工程.qzgl"));
  const QString project = touch(dir, QStringLiteral("路基.qzgl"));

  WorkCopies copies;
  copies.add(mine);
  copies.add(open);
  EXPECT_TRUE(copies.cleanup().isEmpty()) << "copies in use stay";
  copies.release(mine);
  copies.release(otherInstance);  // never made here: releasing it does nothing
  EXPECT_EQ(copies.cleanup(), QStringList{mine});
  EXPECT_FALSE(QFile::exists(mine));
  for (const QString& kept : {open, otherInstance, leftByCrash, project}) EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();
  EXPECT_FALSE(copies.contains(mine));
  EXPECT_TRUE(copies.inUse(open));
}

TEST(WorkCopies, AReopenedCopyIsInUseAgainAndAMovedCopyIsForgotten) {
  QTemporaryDir dir;
  const QString a = touch(dir, QStringLiteral("~$a.qzgl"));
  const QString b = touch(dir, QStringLiteral("~$b.qzgl"));
  WorkCopies copies;
  copies.add(a);
  copies.release(a);
  // Spelled with "/./", the path still has to match the entry released above. Taken for a second
  // file, it would leave that entry released, and cleanup() would delete a copy that is open
  // again.
  copies.add(dir.path() + QStringLiteral("/./~$a.qzgl"));  // the same file, reopened before the clean-up
  copies.add(b);
  copies.release(b);
  ASSERT_TRUE(QFile::rename(b, dir.filePath(QStringLiteral("backup.qzgl"))));  // kept as a backup
  // b no longer exists under its old path, so there is nothing to delete or report, yet its entry
  // goes.
  EXPECT_TRUE(copies.cleanup().isEmpty());
  EXPECT_TRUE(QFile::exists(a));
  EXPECT_FALSE(copies.contains(b));
}

TEST(WorkCopies, ACopyKeptForRecoveryIsNeverDeleted) {
  QTemporaryDir dir;
  const QString kept = touch(dir, QStringLiteral("~$未备份.qzgl"));
  WorkCopies copies;
  copies.add(kept);
  copies.forget(kept);
  copies.release(kept);  // a later release of the forgotten copy changes nothing
  EXPECT_TRUE(copies.cleanup().isEmpty());
  EXPECT_TRUE(QFile::exists(kept));
  EXPECT_FALSE(copies.contains(kept));
}

}  // namespace
}  // namespace ostrel
