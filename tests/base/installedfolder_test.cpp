// The installed program's folders: the shipped program folder found beside the program, and the
// user's own program folder made from it at the first start and brought up to date after a new
// installation without touching what the user made or keeps.

#include "base/installedfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// Makes the parent folders first, since QFile creates a file but not the folders above it.
// WriteOnly empties an existing file, so a later write to the same path replaces the contents
// instead of adding to them.
void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A file that cannot be opened reads as "<missing>", so a failed comparison tells an absent file
// from an empty one.
QByteArray read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

// The second argument is relative to the program's folder: bin with ../share/ostrel/home must give
// share/ostrel/home under the prefix, with the ".." resolved. An empty relative path gives an
// empty answer even when the folder exists.
TEST(InstalledFolder, TheShippedFolderIsFoundBesideTheProgram) {
  QTemporaryDir prefix;
  const QString bin = prefix.filePath(QStringLiteral("bin"));
  QDir().mkpath(bin);
  EXPECT_EQ(shippedProgramFolder(bin, QStringLiteral("../share/ostrel/home")), QString()) << "run from a build folder";
  write(prefix.filePath(QStringLiteral("share/ostrel/home/.user-files")), "glzj.sys");
  EXPECT_EQ(shippedProgramFolder(bin, QStringLiteral("../share/ostrel/home")), prefix.filePath(QStringLiteral("share/ostrel/home")));
  EXPECT_EQ(shippedProgramFolder(bin, QString()), QString());
}

TEST(InstalledFolder, TheUsersFolderIsMadeOnceAndUpdatedAfterANewInstallation) {
  QTemporaryDir dir;
  const QString shipped = dir.filePath(QStringLiteral("shipped"));
  const QString home = dir.filePath(QStringLiteral("home"));
  // Paths here are relative to the shipped folder, one to a line. This list ends without a line
  // break and the later one ends with it, so the last entry must be read either way.
  write(shipped + QStringLiteral("/.user-files"), "glzj.sys\n我的工程文件/示例.qzgl");
  write(shipped + QStringLiteral("/定额文件/库.gde"), "library 1");
  write(shipped + QStringLiteral("/glzj.sys"), "settings 1");
  write(shipped + QStringLiteral("/我的工程文件/示例.qzgl"), "sample 1");
  // An empty folder has no file that would bring it along, so this shows that folders are made for
  // their own sake.
  QDir().mkpath(shipped + QStringLiteral("/备份文件"));
  // QFile::copy carries permissions over, so a plain copy of this file would be read-only and the
  // user could not maintain the library.
  QFile::setPermissions(shipped + QStringLiteral("/定额文件/库.gde"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

  QString error;
  ASSERT_TRUE(prepareUserProgramFolder(shipped, home, &error)) << error.toStdString();
  EXPECT_EQ(read(home + QStringLiteral("/定额文件/库.gde")), "library 1");
  EXPECT_EQ(read(home + QStringLiteral("/glzj.sys")), "settings 1");
  EXPECT_TRUE(QFileInfo(home + QStringLiteral("/备份文件")).isDir());
  EXPECT_TRUE(QFile::permissions(home + QStringLiteral("/定额文件/库.gde")) & QFile::WriteOwner) << "the user's copy of a read-only file";
  EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.user-files")));

  // The user's work: settings changed, a project of their own, a library maintained.
  write(home + QStringLiteral("/glzj.sys"), "settings of the user");
  write(home + QStringLiteral("/我的工程文件/高速.qzgl"), "a project");
  write(home + QStringLiteral("/定额文件/库.gde"), "library maintained");
  ASSERT_TRUE(prepareUserProgramFolder(shipped, home, &error));
  EXPECT_EQ(read(home + QStringLiteral("/定额文件/库.gde")), "library maintained") << "the same installation: nothing copied";

  // A new installation: shipped files replaced, the user's state and work kept.
  write(shipped + QStringLiteral("/定额文件/库.gde"), "library 2");
  write(shipped + QStringLiteral("/glzj.sys"), "settings 2");
  write(shipped + QStringLiteral("/.user-files"), "glzj.sys\n我的工程文件/示例.qzgl\n");
  ASSERT_TRUE(prepareUserProgramFolder(shipped, home, &error));
  EXPECT_EQ(read(home + QStringLiteral("/定额文件/库.gde")), "library 2");
  // glzj.sys is named in .user-files, so the new "settings 2" must not replace the user's copy.
  // The project checked next is kept for another reason: the shipped folder has no file of that
  // name.
  EXPECT_EQ(read(home + QStringLiteral("/glzj.sys")), "settings of the user");
  EXPECT_EQ(read(home + QStringLiteral("/我的工程文件/高速.qzgl")), "a project");
  EXPECT_EQ(read(home + QStringLiteral("/我的工程文件/示例.qzgl")), "sample 1");
}

TEST(InstalledFolder, AFolderThatCannotBeWrittenIsReported) {
  QTemporaryDir dir;
  const QString shipped = dir.filePath(QStringLiteral("shipped"));
  write(shipped + QStringLiteral("/.user-files"), "");
  write(shipped + QStringLiteral("/glzj.sys"), "settings");
  write(dir.filePath(QStringLiteral("file")), "not a folder");
  QString error;
  // "file" is a plain file, so no folder can be made below it, whatever rights the test runs with.
  // The shipped side is complete, which leaves the target as the cause of the failure.
  EXPECT_FALSE(prepareUserProgramFolder(shipped, dir.filePath(QStringLiteral("file/home")), &error));
  EXPECT_FALSE(error.isEmpty());
}
