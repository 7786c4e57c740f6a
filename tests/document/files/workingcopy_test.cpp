/*
 * Takes documents through opening, editing, saving, closing and recovery, and checks which file
 * holds which state. An opened project is edited in a copy named "~$" plus its file name in the
 * program folder, with its origin and lock kept in files beside it; a save writes the copy back to
 * the project. The tests change one cell, gcl of row 1 in tjb, which starts at 12.5, so the number
 * found in a file tells which state it came from. Crashes are played by killing a child process. A
 * slot is released after closeDocument before it is opened again.
 */
#include "shell/documentfixture.h"

#include "document/files/recovery.h"
#include "document/files/saving.h"
#include "document/files/workingcopy.h"
#include "document/projectfile.h"
#include "store/cipherkey.h"

#include <gtest/gtest.h>

#include <QDirIterator>

using namespace ostrel;
using namespace ostrel::document;
using ostrel::test::TestHome;

namespace {

// Reads through a connection of its own, so it sees what was committed to that file and not what
// an open document holds in its copy. A missing row or a null gives 0.0, a value no test here
// expects.
double quantity(const QString& path) {
  return test::openKeyed(path).scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id=1")).toDouble();
}

// Hidden files are listed too: the temporary files of a save begin with a dot, and on Unix they
// would otherwise escape the checks that none is left.
QStringList filesIn(const QString& folder) {
  QStringList names;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) names << info.fileName();
  return names;
}

// Kills a child the way a crash ends a program.
void crash(QProcess& child) {
  // A killed process runs no destructors, so its copy, the copy's log and its lock stay on the
  // disk. Waiting for its end matters: while it still runs, its lock counts as held.
  child.kill();
  child.waitForFinished(10000);
}

}  // namespace

TEST(WorkingCopy, LivesFromOpeningToClosing) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/高速.qzgl")));
  const QString wc = home.file(QStringLiteral("~$高速.qzgl"));
  // The project's own folder plays no part in the copy's path, which is why projects of the same
  // name in different folders compete for one copy.
  EXPECT_EQ(workingCopyPath(path), wc);
  EXPECT_EQ(workingCopyName(wc), QStringLiteral("高速"));

  AppState app;
  ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
  DocSlot& s = app.slot(0);
  EXPECT_EQ(s.gcfile, path) << "the slot records the real file";
  EXPECT_EQ(s.workfile, wc);
  EXPECT_EQ(s.gcdb.path(), wc) << "the document edits the working copy";
  EXPECT_TRUE(QFileInfo::exists(wc));
  EXPECT_TRUE(sameFile(workingCopyOrigin(wc), path));
  EXPECT_TRUE(QFileInfo::exists(wc + QStringLiteral(".lock")));

  s.gcdb.execute(QStringLiteral("UPDATE tjb SET gcl=20 WHERE id=1"));
  EXPECT_EQ(quantity(path), 12.5) << "the real file changes only when saved";

  const SaveResult saved = save(app, 0, 1);
  EXPECT_TRUE(saved.ok);
  EXPECT_EQ(saved.message, QStringLiteral("保存当前[高速]文件成功!"));
  EXPECT_EQ(quantity(path), 20.0);
  EXPECT_TRUE(s.gcdb.isOpen()) << "saving keeps the document open on its copy";
  EXPECT_TRUE(QFileInfo::exists(wc));

  s.gcdb.execute(QStringLiteral("UPDATE tjb SET gcl=30 WHERE id=1"));
  EXPECT_EQ(closeQuestion(s), QStringLiteral("退出本系统，请保存[高速]工程文件！"));
  EXPECT_EQ(closeQuestion(s, false), QStringLiteral("关闭工程，请保存[高速]工程文件！"));
  // Cancel must leave the document fully usable, since the same slot is closed with Yes right
  // after.
  EXPECT_FALSE(closeDocument(app, 0, CloseAnswer::Cancel, true).closed);
  EXPECT_TRUE(s.gcdb.isOpen());
  const CloseResult closed = closeDocument(app, 0, CloseAnswer::Yes, true);
  EXPECT_TRUE(closed.closed);
  EXPECT_FALSE(s.gcdb.isOpen());
  // 30 was set after the last explicit save, which wrote 20, so it can only have come from the
  // save that Yes makes while closing.
  EXPECT_EQ(quantity(path), 30.0);
  EXPECT_FALSE(QFileInfo::exists(wc));
  EXPECT_FALSE(QFileInfo::exists(wc + QStringLiteral(".origin")));
  EXPECT_FALSE(QFileInfo::exists(wc + QStringLiteral(".lock")));
  EXPECT_EQ(filesIn(home.file(QStringLiteral("我的工程文件"))), QStringList{QStringLiteral("高速.qzgl")}) << "no temporary file stays";
}

TEST(WorkingCopy, TheKeyOfAFileIsDerivedOnceForItsCopiesOpeningsAndSaves) {
  TestHome home;
  const QString made = test::makeProject(home.file(QStringLiteral("我的工程文件/模板副本.qzgl")));
  const QString path = home.file(QStringLiteral("我的工程文件/一次.qzgl"));
  const QString key = Keys::current().project;
  // The counter covers the whole process and may already have been raised by other tests, so only
  // differences from a value taken here mean anything.
  const int before = store::cipherKeysDerived();
  store::copyDatabase(made, key, path, key);  // a file of its own salt, its key derived as it is checked
  ASSERT_EQ(store::cipherKeysDerived() - before, 1);

  // The first opening may derive the keys of the libraries the document opens besides; from then on
  // the working copy, the saves and the next opening derive none.
  AppState app;
  ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
  ASSERT_TRUE(closeDocument(app, 0, CloseAnswer::No, false).closed);
  test::releaseSlot(app, 0);
  // The new baseline is taken after one full opening and closing, so that keys derived for other
  // libraries are not counted against the steps below.
  const int opened = store::cipherKeysDerived();
  ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
  app.slot(0).gcdb.execute(QStringLiteral("UPDATE tjb SET gcl=20 WHERE id=1"));
  ASSERT_TRUE(save(app, 0, 1).ok);
  ASSERT_TRUE(closeDocument(app, 0, CloseAnswer::Yes, true).closed);
  test::releaseSlot(app, 0);
  ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
  // Reading back 20 shows that this opening worked on the file just saved; the unchanged counter
  // would mean little if the content were old.
  EXPECT_EQ(app.slot(0).gcdb.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id=1")).toDouble(), 20.0);
  EXPECT_EQ(store::cipherKeysDerived(), opened) << "the copies, openings and saves reuse the keys";
  // A wrong passphrase still refuses the file.
  EXPECT_THROW(store::Database::open(path, key + QStringLiteral("x"), store::OpenMode::ReadOnly), store::StoreError);
  EXPECT_TRUE(closeDocument(app, 0, CloseAnswer::Yes, true).closed);
}

TEST(WorkingCopy, ClosingWithoutSavingKeepsEachLastStateAsItsOwnBackup) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/隧道.qzgl")));
  AppState app;
  QStringList backups;
  // Both rounds start from the project's 12.5, as nothing is ever saved to it. The first backup,
  // with 41, gets the plain name; the second, with 42, finds that name taken and gets another one
  // that begins the same way.
  for (const double q : {41.0, 42.0}) {
    ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
    app.slot(0).gcdb.execute(QStringLiteral("UPDATE tjb SET gcl=? WHERE id=1"), {q});
    const CloseResult closed = closeDocument(app, 0, CloseAnswer::No, true);
    test::releaseSlot(app, 0);
    ASSERT_TRUE(closed.closed);
    EXPECT_TRUE(closed.backup.startsWith(home.file(QStringLiteral("备份文件/隧道"))));
    EXPECT_EQ(quantity(closed.backup), q);
    // A copy left here would be taken for a crash copy, and the next round would continue with it
    // instead of starting from the project.
    EXPECT_FALSE(QFileInfo::exists(workingCopyPath(path)));
    backups << closed.backup;
  }
  EXPECT_EQ(backups.at(0), home.file(QStringLiteral("备份文件/隧道.qzgl")));
  EXPECT_NE(backups.at(0), backups.at(1)) << "an earlier backup is never replaced";
  EXPECT_EQ(quantity(backups.at(0)), 41.0);
  EXPECT_EQ(quantity(path), 12.5) << "the project itself is as it was";
}

TEST(WorkingCopy, BackupBeforeOpeningUnlessTheFileIsABackup) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/桥.qzgl")));
  const QString backup = home.file(QStringLiteral("备份文件/打开前备份/桥.qzgl"));
  AppState app;
  ASSERT_EQ(test::openInto(app, 0, path, {}, true).status, ProjectOpening::Status::Opened);
  EXPECT_TRUE(isProjectFile(backup));

  // This project already lies in the backup folder, so opening it must not make a backup of a
  // backup. It goes into slot 1 because the first document stays open in slot 0; their names
  // differ, so their copies do too.
  const QString fromBackups = test::makeProject(home.file(QStringLiteral("备份文件/旧桥.qzgl")));
  ASSERT_EQ(test::openInto(app, 1, fromBackups, {}, true).status, ProjectOpening::Status::Opened);
  EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("备份文件/打开前备份/旧桥.qzgl"))));
}

TEST(WorkingCopy, OneProjectIsNeverOpenTwiceAndNamesakesNeverShareACopy) {
  TestHome home;
  const QString first = test::makeProject(home.file(QStringLiteral("我的工程文件/甲/路基.qzgl")));
  const QString second = test::makeProject(home.file(QStringLiteral("我的工程文件/乙/路基.qzgl")),
                                           QStringLiteral("UPDATE tjb SET gcl=77 WHERE id=1;"));
  // Cut at its first dot, this name is 路基 as well, as the message expected below shows, so it is
  // refused like a true namesake.
  const QString sameBase = test::makeProject(home.file(QStringLiteral("我的工程文件/乙/路基.备份.qzgl")));
  AppState app;
  ASSERT_EQ(test::openInto(app, 0, first).status, ProjectOpening::Status::Opened);
  app.slot(0).gcdb.execute(QStringLiteral("UPDATE tjb SET gcl=55 WHERE id=1"));

  // The detour through ".." names the same file in another way. Comparing the paths as text would
  // miss that it is open; the answer gives the slot that holds it, and slot 1 stays free.
  auto again = test::openInto(app, 1, home.file(QStringLiteral("我的工程文件/甲/../甲/路基.qzgl")));
  EXPECT_EQ(again.status, ProjectOpening::Status::AlreadyOpen);
  EXPECT_EQ(again.slot, 0);
  EXPECT_FALSE(app.slot(1).isTaken());

  for (const QString& namesake : {second, sameBase}) {
    const auto r = test::openInto(app, 1, namesake);
    EXPECT_EQ(r.status, ProjectOpening::Status::Refused);
    EXPECT_EQ(r.message, QStringLiteral("对不起![路基]的文件不能直接打开,可能此文件已打开"));
  }
  EXPECT_EQ(app.slot(0).gcdb.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id=1")).toDouble(), 55.0)
      << "the open document's copy is not overwritten";
  EXPECT_EQ(quantity(second), 77.0);

  // After the first closes, the namesake opens with its own content.
  ASSERT_TRUE(closeDocument(app, 0, CloseAnswer::Yes, true).closed);
  test::releaseSlot(app, 0);
  ASSERT_EQ(test::openInto(app, 0, second).status, ProjectOpening::Status::Opened);
  // 77 and not 55: closing with Yes wrote 55 to the first project and removed the shared copy, so
  // this opening had to make a new one from the second project.
  EXPECT_EQ(app.slot(0).gcdb.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id=1")).toDouble(), 77.0);
}

TEST(WorkingCopy, ACopyInUseByAnotherRunningProgramIsRefused) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/共享.qzgl")));
  auto child = test::startChild(QStringLiteral("DocumentChild.*"), QStringLiteral("edit-and-wait"), {path, QStringLiteral("66")});
  // The child reports once its copy is in place. Without this wait the opening below could come
  // first, and the child would be the one refused.
  ASSERT_TRUE(test::waitForLine(*child, QStringLiteral("OSTREL-READY")));

  AppState app;
  // No slot of this AppState is taken, so the refusal cannot come from its own list of open
  // documents; it has to come from the lock the child holds.
  const auto r = test::openInto(app, 0, path);
  EXPECT_EQ(r.status, ProjectOpening::Status::Refused);
  EXPECT_EQ(r.message, QStringLiteral("对不起![共享]的文件不能直接打开,可能此文件已打开"));
  EXPECT_TRUE(findLeftoverCopies().isEmpty()) << "a copy in use is not offered for recovery";
  crash(*child);
}

TEST(WorkingCopy, WorkOfAProgramThatWasKilledIsRecovered) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("工地/互通立交.qzgl")));
  const QString untouched = test::makeProject(home.file(QStringLiteral("我的工程文件/其他.qzgl")));
  {
    // The block closes this connection before the child opens the project. The value 5 sets the
    // project's saved state apart from both the initial 12.5 and the child's 123.45.
    store::Database db = test::openKeyed(path);
    db.execute(QStringLiteral("UPDATE tjb SET gcl=5 WHERE id=1"));
  }
  auto child = test::startChild(QStringLiteral("DocumentChild.*"), QStringLiteral("edit-and-wait"), {path, QStringLiteral("123.45")});
  ASSERT_TRUE(test::waitForLine(*child, QStringLiteral("OSTREL-READY")));
  crash(*child);
  EXPECT_EQ(quantity(path), 5.0) << "unsaved work is not in the project";
  // The killed child never merged its log into the copy. Recovery therefore has to read the copy
  // together with its "-wal" file; the main file alone could lack the 123.45.
  EXPECT_GT(QFileInfo(workingCopyPath(path) + QStringLiteral("-wal")).size(), 0) << "the unsaved edit waits in the copy's log";

  // The next start offers the copy; other project files of the program folder are not offered.
  QFile::copy(untouched, home.file(QStringLiteral("普通.qzgl")));
  const QList<LeftoverCopy> left = findLeftoverCopies();
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left[0].name, QStringLiteral("互通立交"));
  EXPECT_TRUE(sameFile(left[0].origin, path));
  EXPECT_TRUE(sameFile(left[0].target, path)) << "restored into the project's own folder";
  EXPECT_TRUE(sizeText(left[0].size).endsWith(QStringLiteral("KB")));

  // Three states move here: the project's 5 goes to the backup folder, the copy's 123.45 takes its
  // place, and the copy is deleted with the files beside it.
  const RecoveryResult recovered = recoverCopy(left[0]);
  ASSERT_TRUE(recovered.ok) << recovered.message.toStdString();
  EXPECT_EQ(quantity(path), 123.45) << "the work is back, intact";
  EXPECT_TRUE(isProjectFile(path));
  EXPECT_EQ(quantity(home.file(QStringLiteral("备份文件/恢复前备份/互通立交.qzgl"))), 5.0) << "the file it replaced is kept";
  EXPECT_FALSE(QFileInfo::exists(workingCopyPath(path)));
  EXPECT_TRUE(QDir(home.file(QString())).entryList({QStringLiteral("~$*")}, QDir::Files | QDir::Hidden).isEmpty()) << "nor its log";
  EXPECT_TRUE(findLeftoverCopies().isEmpty());
}

TEST(WorkingCopy, ReopeningAfterACrashContinuesWithTheCrashCopy) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/服务区.qzgl")));
  auto child = test::startChild(QStringLiteral("DocumentChild.*"), QStringLiteral("edit-and-wait"), {path, QStringLiteral("8.5")});
  ASSERT_TRUE(test::waitForLine(*child, QStringLiteral("OSTREL-READY")));
  crash(*child);

  AppState app;
  // The lock file left by the killed child must not block this opening, because its holder is
  // gone. The copy is then taken over as it is, giving 8.5; a fresh copy of the project would give
  // 12.5.
  ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
  EXPECT_EQ(app.slot(0).gcdb.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id=1")).toDouble(), 8.5);
}

TEST(WorkingCopy, CopiesOfUnknownOriginAreRecoveredIntoMyProjects) {
  TestHome home;
  const QString wc = home.file(QStringLiteral("~$旧版.qzgl"));
  // Made directly under a copy's name and without recordOrigin(), so nothing tells which project
  // it belongs to. The target is then built from the name alone: "~$旧版.qzgl" goes to 旧版.qzgl in
  // 我的工程文件.
  test::makeProject(wc, QStringLiteral("UPDATE tjb SET gcl=3 WHERE id=1;"));
  const QString mine = home.file(QStringLiteral("我的工程文件/旧版.qzgl"));
  test::makeProject(mine);

  const QList<LeftoverCopy> left = findLeftoverCopies();
  ASSERT_EQ(left.size(), 1);
  EXPECT_TRUE(left[0].origin.isEmpty());
  EXPECT_EQ(left[0].target, mine);
  ASSERT_TRUE(recoverCopy(left[0]).ok);
  EXPECT_EQ(quantity(mine), 3.0);
  EXPECT_EQ(quantity(home.file(QStringLiteral("备份文件/恢复前备份/旧版.qzgl"))), 12.5);

  // A second recovery of the same name keeps the file it replaces beside the first backup.
  test::makeProject(wc, QStringLiteral("UPDATE tjb SET gcl=4 WHERE id=1;"));
  // By now the project holds 3 from the first recovery. The second puts 4 there and moves the 3 to
  // a backup of its own, beside the one with 12.5.
  ASSERT_EQ(findLeftoverCopies().size(), 1);
  ASSERT_TRUE(recoverCopy(findLeftoverCopies().at(0)).ok);
  EXPECT_EQ(quantity(mine), 4.0);
  const QStringList kept = filesIn(home.file(QStringLiteral("备份文件/恢复前备份")));
  ASSERT_EQ(kept.size(), 2) << kept.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(quantity(home.file(QStringLiteral("备份文件/恢复前备份/旧版.qzgl"))), 12.5) << "the earlier backup is not replaced";
  // What follows "旧版(" is not fixed by the test, so the newer backup is found as the one without
  // the plain name.
  const QString second = kept.at(0) == QStringLiteral("旧版.qzgl") ? kept.at(1) : kept.at(0);
  EXPECT_TRUE(second.startsWith(QStringLiteral("旧版("))) << second.toStdString();
  EXPECT_EQ(quantity(home.file(QStringLiteral("备份文件/恢复前备份/")) + second), 3.0);

  // A copy that cannot be restored is never deleted.
  const QString broken = home.file(QStringLiteral("~$坏.qzgl"));
  {
    QFile f(broken);
    f.open(QIODevice::WriteOnly);
    // These bytes are no database, yet the file is listed below: copies are found without their
    // content being proved good, and a bad one shows itself only when it is recovered.
    f.write(QByteArray(4096, 'x'));
  }
  const QList<LeftoverCopy> bad = findLeftoverCopies();
  ASSERT_EQ(bad.size(), 1);
  const RecoveryResult failed = recoverCopy(bad[0]);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.message, QStringLiteral("恢复[坏]文件失败!"));
  EXPECT_TRUE(QFileInfo::exists(broken));
  EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("我的工程文件/坏.qzgl"))));
}

TEST(WorkingCopy, ACrashCopyThatIsRefusedOnOpeningIsKeptForRecovery) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/收费站.qzgl")));
  // Left by a crash: edited, and its settings table is gone, so the opening refuses it.
  const QString wc = workingCopyPath(path);
  test::makeProject(wc, QStringLiteral("UPDATE tjb SET gcl=7 WHERE id=1; DROP TABLE xtxx;"));
  // With the origin recorded, the copy looks like one left by a crash of this very project, so the
  // opening tries to continue with it and recovery knows where to put it.
  recordOrigin(wc, path);

  AppState app;
  const ProjectOpening refused = test::openInto(app, 0, path);
  EXPECT_EQ(refused.status, ProjectOpening::Status::Refused);
  EXPECT_EQ(refused.message, formatMessage());
  ASSERT_TRUE(QFileInfo::exists(wc)) << "the unsaved work is not deleted";
  EXPECT_EQ(quantity(wc), 7.0);

  const QList<LeftoverCopy> left = findLeftoverCopies();
  ASSERT_EQ(left.size(), 1);
  // Recovery accepts a copy that the opening refuses for its missing table: saving the user's 7
  // counts for more than a file that opens at once.
  ASSERT_TRUE(recoverCopy(left[0]).ok);
  EXPECT_EQ(quantity(path), 7.0);

  // A copy made now from a file the opening refuses is deleted.
  test::openKeyed(path).execute(QStringLiteral("DROP TABLE IF EXISTS xtxx"));
  EXPECT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Refused);
  // This copy was made from the project a moment ago and holds no work of its own, so nothing is
  // lost with it. The earlier one held an edit found nowhere else.
  EXPECT_FALSE(QFileInfo::exists(wc));
}

TEST(WorkingCopy, ACopyLeftBeforeItReachedTheDiskIsMadeAfresh) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/隧道.qzgl")));
  AppState app;
  ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
  const QString wc = app.slot(0).workfile;
  // An opened copy is marked until its flush to the disk has ended; a commit waits for that.
  app.slot(0).gcdb.execute(QStringLiteral("UPDATE tjb SET gcl=9 WHERE id=1"));
  EXPECT_FALSE(copyIncomplete(wc));
  // Closing the database and dropping the lock by hand ends the use of the copy but leaves its
  // file in place; closeDocument() would delete it.
  app.slot(0).gcdb.close();
  app.slot(0).worklock.reset();

  // A crash before the flush ended leaves the mark (and whatever the copy holds): never offered for
  // recovery, and the next opening copies the project again.
  { QFile mark(wc + QStringLiteral(".copying")); ASSERT_TRUE(mark.open(QIODevice::WriteOnly)); }
  EXPECT_TRUE(findLeftoverCopies().isEmpty());
  // A second AppState stands for the next run, since slot 0 of the first still counts the document
  // as its own.
  AppState again;
  ASSERT_EQ(test::openInto(again, 0, path).status, ProjectOpening::Status::Opened);
  // The marked copy holds a committed 9, but the mark outweighs its content: the copy is made
  // again and shows the project's 12.5.
  EXPECT_EQ(again.slot(0).gcdb.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id=1")).toDouble(), 12.5);
}
