/*
 * Runs the commands that act on a folder of .qzgl projects (list, create, rename, copy, delete)
 * and compares each returned FileCommandResult with what is then on disk. Every test builds its
 * own Folder, plants files through project() and reads them back through listed() or contentOf().
 * A refusal has ok false; a cancelled dialog or an unchanged name also leaves the message empty,
 * so nothing needs to be shown. The disk carries the state from step to step, so the order inside
 * a test matters: one step renames or deletes what an earlier one made.
 */
#include "base/programfolder.h"
#include "shell/manager/projectfolder.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

using namespace ostrel;
using namespace ostrel::manager;
using ostrel::test::TestHome;

namespace {

// home must stay above dir: members are initialised in declaration order, and dir's initialiser
// already calls home.path(). The folder itself has to exist once home is built, because QFile
// creates files but no directories.
struct Folder {
  TestHome home;
  QString dir = home.path() + QStringLiteral("/我的工程文件");

  // Takes the name without its extension and returns the full path. WriteOnly truncates, so a
  // second call with the same name replaces the content, and the file is closed on return, before
  // a command touches it.
  QString project(const QString& name, const QByteArray& content = "project") {
    QFile f(dir + QLatin1Char('/') + name + QStringLiteral(".qzgl"));
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return f.fileName();
  }
  QStringList listed() const {
    QStringList out;
    for (const ProjectFileEntry& e : listgcfile(dir)) out << e.name;
    return out;
  }
  // A file that cannot be opened reads as empty, so compare the result with content that is not
  // empty; a missing file then fails the comparison.
  static QByteArray contentOf(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
};

}  // namespace

TEST(ProjectFolder, ListsProjectFilesButNotWorkingCopies) {
  Folder f;
  f.project(QStringLiteral("乙"));
  // 3000 bytes are about 2.9 units of 1024, so the 3KB expected below rules out plain truncation,
  // which would give 2KB.
  f.project(QStringLiteral("甲"), QByteArray(3000, 'x'));
  // This file has the .qzgl extension as well, so only the ~$ prefix can keep it off the list.
  f.project(QStringLiteral("~$甲"));
  QFile(f.dir + QStringLiteral("/说明.txt")).open(QIODevice::WriteOnly);
  EXPECT_EQ(f.listed(), (QStringList{QStringLiteral("乙"), QStringLiteral("甲")}));
  EXPECT_EQ(listgcfile(f.dir).at(1).size, QStringLiteral("3KB"));
  EXPECT_TRUE(listgcfile(QString()).isEmpty());
}

// Every command that takes a typed name refuses one that cannot be a file or folder name, and
// touches nothing.
TEST(ProjectFolder, TypedNamesAreChecked) {
  Folder f;
  f.project(QStringLiteral("路基"));
  QDir(f.dir).mkdir(QStringLiteral("子目录"));
  const QString bad[] = {QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral(".."), QStringLiteral("../上级"),
                         QStringLiteral("名称.."), QStringLiteral("a:b"), QStringLiteral("a*b"), QStringLiteral("a?b"),
                         QStringLiteral("a\"b"), QStringLiteral("a<b"), QStringLiteral("a>b"), QStringLiteral("a|b"),
                         QStringLiteral("a\tb"), QStringLiteral("   ")};
  for (const QString& name : bad) {
    SCOPED_TRACE(name.toStdString());
    // The commands run while this list is being built. 路基 and 子目录 must survive each round, or a
    // later name would be refused for a missing source and not for its characters; comparing the
    // message with unsafeNameMessage() tells the two apart.
    QList<FileCommandResult> results = {
        newFolder(f.dir, name),
        renameFolder(f.dir + QStringLiteral("/子目录"), name),
        renameProjectFile(f.dir, QStringLiteral("路基"), name),
        copyProject(f.dir, QStringLiteral("路基"), QString(), name),
    };
    // A number of blanks between brackets makes a good name.
    if (!name.trimmed().isEmpty()) results << copyProject(f.dir, QStringLiteral("路基"), name, QStringLiteral("副本"));
    for (const FileCommandResult& r : results) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.message, unsafeNameMessage());
      EXPECT_TRUE(r.warning);
    }
  }
  // The 14 names make 69 calls, five for each name and four for the blank one, and the folder must
  // still hold just what was planted.
  EXPECT_EQ(f.listed(), QStringList{QStringLiteral("路基")});
  EXPECT_EQ(QDir(f.dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("子目录")});
  // Joined to the folder, "../上级" would land one level up in the test home, where the check of the
  // folder's own entries cannot see it.
  EXPECT_FALSE(QFileInfo::exists(f.home.path() + QStringLiteral("/上级")));

  const QString good[] = {QStringLiteral("K0+000~K5+300"), QStringLiteral("[A1]路基(一)"), QStringLiteral("二期 工程"),
                          QStringLiteral("v1.2")};
  for (const QString& name : good) {
    SCOPED_TRACE(name.toStdString());
    const FileCommandResult r = newFolder(f.dir, name);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(QFileInfo(r.path).isDir());
  }
}

TEST(ProjectFolder, NewRenameAndDeleteFolders) {
  Folder f;
  FileCommandResult r = newFolder(f.dir, QStringLiteral("二标段"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.path, f.dir + QStringLiteral("/二标段"));
  EXPECT_FALSE(newFolder(f.dir, QString()).ok) << "a cancelled dialog makes nothing";
  EXPECT_TRUE(newFolder(f.dir, QString()).message.isEmpty());
  EXPECT_EQ(newFolder(f.dir, QStringLiteral("二标段")).message, QStringLiteral("对不起！\n不能新建文件夹！"));

  EXPECT_EQ(renameFolder(r.path, QString()).message, QStringLiteral("对不起！输入名称不能为空！"));
  EXPECT_FALSE(renameFolder(r.path, QStringLiteral("二标段")).ok);
  EXPECT_TRUE(renameFolder(r.path, QStringLiteral("二标段")).message.isEmpty()) << "an unchanged name does nothing";
  // r now carries the path of the renamed folder, which the deletion steps below work on.
  r = renameFolder(r.path, QStringLiteral("三标段"));
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(QFileInfo(f.dir + QStringLiteral("/三标段")).isDir());

  // The new name is valid and free, so the refusal can only come from which folder this is.
  const FileCommandResult mine = renameFolder(f.dir, QStringLiteral("别的"));
  EXPECT_FALSE(mine.ok);
  EXPECT_TRUE(mine.message.isEmpty()) << "我的工程文件 is never renamed";
  EXPECT_TRUE(QFileInfo(f.dir).isDir());

  QFile(r.path + QStringLiteral("/占用.qzgl")).open(QIODevice::WriteOnly);
  EXPECT_EQ(deleteFolder(r.path).message, QStringLiteral("对不起！\n不能删除当前项目！")) << "a folder that is not empty stays";
  QFile::remove(r.path + QStringLiteral("/占用.qzgl"));
  const FileCommandResult gone = deleteFolder(r.path);
  ASSERT_TRUE(gone.ok);
  EXPECT_EQ(gone.path, f.dir) << "the parent is shown next";
  EXPECT_FALSE(QFileInfo::exists(r.path));
}

TEST(ProjectFolder, DeletedProjectsGoToTheBackupFolderUnderNamesOfTheirOwn) {
  Folder f;
  const QString backups = f.home.path() + QStringLiteral("/备份文件");
  QStringList kept;
  // Each round deletes a project of the same name, so the second and third meet a backup that
  // already has it. The differing contents prove which project went into which backup.
  for (const char* content : {"first", "second", "third"}) {
    f.project(QStringLiteral("路基"), content);
    const FileCommandResult r = deleteProjectFile(f.dir, QStringLiteral("路基"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.dir + QStringLiteral("/路基.qzgl")));
    EXPECT_EQ(QFileInfo(r.path).absolutePath(), backups);
    EXPECT_EQ(Folder::contentOf(r.path), QByteArray(content));
    kept << r.path;
  }
  EXPECT_EQ(kept.first(), backups + QStringLiteral("/路基.qzgl"));
  EXPECT_EQ(QSet<QString>(kept.begin(), kept.end()).size(), 3) << "no backup replaces an earlier one";
  EXPECT_EQ(deleteProjectFile(f.dir, QStringLiteral("没有")).message, QStringLiteral("对不起！\n不能删除当前文件！"));

  // Inside a backup folder a project is deleted for good.
  EXPECT_TRUE(isBackupFolder(backups));
  EXPECT_TRUE(isBackupFolder(backups + QStringLiteral("/打开前备份/")));
  EXPECT_FALSE(isBackupFolder(f.dir));
  // The name merely begins with 备份文件, so comparing path prefixes would wrongly accept it.
  EXPECT_FALSE(isBackupFolder(f.home.path() + QStringLiteral("/备份文件夹")));
  const int before = int(QDir(backups).entryList(QDir::Files).size());
  // The second backup's name was chosen by the command, so it is taken from the returned path;
  // completeBaseName() strips only the last suffix and keeps other dots in the name.
  const FileCommandResult r = deleteProjectFile(backups, QFileInfo(kept[1]).completeBaseName());
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(QFileInfo::exists(kept[1]));
  EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), before - 1) << "no further copy is made";
}

TEST(ProjectFolder, RenameAndCopyProjects) {
  Folder f;
  f.project(QStringLiteral("路基"), "road");
  f.project(QStringLiteral("桥梁"), "bridge");

  EXPECT_FALSE(renameProjectFile(f.dir, QStringLiteral("路基"), QString()).ok);
  EXPECT_FALSE(renameProjectFile(f.dir, QStringLiteral("路基"), QStringLiteral("路基")).ok);
  const FileCommandResult taken = renameProjectFile(f.dir, QStringLiteral("路基"), QStringLiteral("桥梁"));
  EXPECT_EQ(taken.message, QStringLiteral("对不起！"));
  EXPECT_EQ(Folder::contentOf(f.dir + QStringLiteral("/桥梁.qzgl")), QByteArray("bridge")) << "never replaced";
  ASSERT_TRUE(renameProjectFile(f.dir, QStringLiteral("路基"), QStringLiteral("路基工程")).ok);
  EXPECT_EQ(f.listed(), (QStringList{QStringLiteral("桥梁"), QStringLiteral("路基工程")}));

  // The missing new name alone means cancelled, even though a number for the brackets was given.
  const FileCommandResult cancelled = copyProject(f.dir, QStringLiteral("桥梁"), QStringLiteral("A1"), QString());
  EXPECT_FALSE(cancelled.ok);
  EXPECT_TRUE(cancelled.message.isEmpty());
  FileCommandResult r = copyProject(f.dir, QStringLiteral("桥梁"), QStringLiteral("A1"), QStringLiteral("桥梁副本"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.path, f.dir + QStringLiteral("/[A1]桥梁副本.qzgl"));
  EXPECT_EQ(Folder::contentOf(r.path), QByteArray("bridge"));
  r = copyProject(f.dir, QStringLiteral("桥梁"), QString(), QStringLiteral("桥梁二"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.path, f.dir + QStringLiteral("/桥梁二.qzgl"));
  EXPECT_EQ(copyProject(f.dir, QStringLiteral("桥梁"), QString(), QStringLiteral("桥梁二")).message,
            QStringLiteral("复制的新工程[桥梁二]已存在！"));
  EXPECT_EQ(copyProject(f.dir, QStringLiteral("没有"), QString(), QStringLiteral("新")).message, QStringLiteral("复制工程[没有]没有存在！"));
}
