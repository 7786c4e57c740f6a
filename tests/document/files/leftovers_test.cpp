// Temporary files of runs that ended in the middle of their work, and the backups that "close
// without saving" piles up.

#include "shell/documentfixture.h"

#include "document/files/leftovers.h"
#include "document/files/saving.h"
#include "document/projectfile.h"
#include "store/temporaryfiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>

using namespace ostrel;
using namespace ostrel::document;
using ostrel::test::TestHome;

namespace {

QStringList filesIn(const QString& folder) {
  QStringList names;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) names << info.fileName();
  names.sort();
  return names;
}

void touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

}  // namespace

// A temporary file stays while the program that writes it runs, and goes once that program is
// gone; so do those of earlier builds. Other hidden files are not ours and stay.
TEST(Leftovers, TemporaryFilesGoOnceNoRunningProgramHoldsThem) {
  TestHome home;
  const QString folder = home.file(QStringLiteral("我的工程文件"));
  const QString path = test::makeProject(folder + QStringLiteral("/桥梁.qzgl"));
  auto child = test::startChild(QStringLiteral("DocumentChild.*"), QStringLiteral("hold-temporary"), {path, path});
  QString line;
  ASSERT_TRUE(test::waitForLine(*child, QStringLiteral("OSTREL-TEMP "), &line));
  const QString theirs = line.section(QLatin1Char(' '), 1);
  const QString ours = store::temporaryPathFor(path);
  touch(ours);
  const QString earlier = folder + QStringLiteral("/.桥梁.qzgl.0123456789ab.tmp");
  touch(earlier);
  touch(earlier + QStringLiteral("-journal"));
  touch(folder + QStringLiteral("/.桥梁.qzgl.tmp"));
  touch(folder + QStringLiteral("/.profile"));
  touch(folder + QStringLiteral("/账目.tmp"));
  EXPECT_TRUE(store::isTemporaryName(QFileInfo(ours).fileName()));

  EXPECT_EQ(store::removeLeftoverTemporaryFiles(folder), 2);
  EXPECT_TRUE(QFileInfo::exists(theirs)) << "the other program still runs";
  EXPECT_TRUE(QFileInfo::exists(ours));
  EXPECT_FALSE(QFileInfo::exists(earlier));

  child->kill();
  child->waitForFinished(10000);
  EXPECT_EQ(store::removeLeftoverTemporaryFiles(folder), 1);
  EXPECT_FALSE(QFileInfo::exists(theirs));
  QStringList expected{QFileInfo(ours).fileName(), QStringLiteral(".profile"), QStringLiteral(".桥梁.qzgl.tmp"),
                       QStringLiteral("桥梁.qzgl"), QStringLiteral("账目.tmp")};
  expected.sort();
  EXPECT_EQ(filesIn(folder), expected);
  QFile::remove(ours);
}

// The lock of a program that was killed is removed at the next start; a running program keeps its own.
TEST(Leftovers, LocksOfKilledProgramsGoAtStartUp) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/锁.qzgl")));
  auto child = test::startChild(QStringLiteral("DocumentChild.*"), QStringLiteral("hold-temporary"), {path, path});
  QString line;
  ASSERT_TRUE(test::waitForLine(*child, QStringLiteral("OSTREL-TEMP "), &line));
  // The temporary file's name carries the program's tag: "." + target + "." + tag + "-" + random + ".tmp".
  const QString tag = QFileInfo(line.section(QLatin1Char(' '), 1)).fileName().section(QLatin1Char('.'), -2, -2).section(QLatin1Char('-'), 0, 0);
  ASSERT_EQ(tag.size(), 16);
  const QString theirs = QDir::tempPath() + QStringLiteral("/ostrel-") + tag + QStringLiteral(".lock");
  const QString ours = QDir::tempPath() + QStringLiteral("/ostrel-") +
                       QFileInfo(store::temporaryPathFor(path)).fileName().section(QLatin1Char('.'), -2, -2).section(QLatin1Char('-'), 0, 0) +
                       QStringLiteral(".lock");
  ASSERT_TRUE(QFileInfo::exists(theirs));
  ASSERT_TRUE(QFileInfo::exists(ours));

  removeLeftoverTemporaryFiles();
  EXPECT_TRUE(QFileInfo::exists(theirs)) << "the other program still runs";
  child->kill();
  child->waitForFinished(10000);
  ASSERT_TRUE(QFileInfo::exists(theirs)) << "a killed program leaves its lock";
  // Most killed programs leave no temporary file that would lead to their lock.
  ASSERT_TRUE(QFile::remove(line.section(QLatin1Char(' '), 1)));
  removeLeftoverTemporaryFiles();
  EXPECT_FALSE(QFileInfo::exists(theirs));
  EXPECT_TRUE(QFileInfo::exists(ours));
}

// Start-up sweeps the program folder and every folder below it; a save sweeps the project's folder.
TEST(Leftovers, StartUpAndSavingSweepTheirFolders) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("工程/甲/涵洞.qzgl")));
  const QStringList left = {home.file(QStringLiteral(".~$涵洞.qzgl.0123456789ab.tmp")),
                            home.file(QStringLiteral("备份文件/打开前备份/.涵洞.qzgl.00112233445566aa-0a0b0c0d.tmp"))};
  for (const QString& f : left) touch(f);
  const QString besideProject = home.file(QStringLiteral("工程/甲/.涵洞.qzgl.00112233445566aa-0a0b0c0d.tmp"));
  touch(besideProject);

  EXPECT_EQ(removeLeftoverTemporaryFiles(), 3);
  for (const QString& f : left) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();

  touch(besideProject);
  AppState app;
  ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
  ASSERT_TRUE(save(app, 0, 2).ok);
  EXPECT_EQ(filesIn(home.file(QStringLiteral("工程/甲"))), QStringList{QStringLiteral("涵洞.qzgl")});
}

// The copy of another project that 导入公路工程文件 reads lies in the system's temporary folder while
// the program runs, and goes at the next start once the program was killed.
TEST(Leftovers, TheCopyOfAProjectReadForAnImportGoesAtTheNextStart) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/来源.qzgl")));
  auto child = test::startChild(QStringLiteral("DocumentChild.*"), QStringLiteral("read-source"), {path, path});
  QString line;
  ASSERT_TRUE(test::waitForLine(*child, QStringLiteral("OSTREL-SOURCE "), &line));
  const QString copy = line.section(QLatin1Char(' '), 1);
  ASSERT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
  removeLeftoverTemporaryFiles();
  EXPECT_TRUE(QFileInfo::exists(copy)) << "the program still runs";
  child->kill();
  child->waitForFinished(10000);
  removeLeftoverTemporaryFiles();
  EXPECT_FALSE(QFileInfo::exists(copy));
}

// Killing the program while it saves leaves no temporary file once the next run has started.
TEST(Leftovers, NoTemporaryFileOfAKilledSaveSurvivesTheNextStart) {
  TestHome home;
  const QString folder = home.file(QStringLiteral("我的工程文件"));
  const QString path = test::makeProject(folder + QStringLiteral("/连续.qzgl"));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto child = test::startChild(QStringLiteral("DocumentChild.*"), QStringLiteral("save-loop"), {path});
    ASSERT_TRUE(test::waitForLine(*child, QStringLiteral("OSTREL-SAVED 2")));
    QThread::msleep(QRandomGenerator::global()->bounded(40));
    child->kill();
    child->waitForFinished(10000);
    store::removeLeftoverTemporaryFiles(folder);
    removeLeftoverTemporaryFiles();
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("连续.qzgl")});
    ASSERT_TRUE(isProjectFile(path));
  }
}

// "Close without saving" keeps the newest backups of a project, as many as the setting says.
TEST(Leftovers, OnlyTheNewestBackupsOfAProjectAreKept) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/隧道.qzgl")));
  const QString other = home.file(QStringLiteral("备份文件/隧道二.qzgl"));
  touch(other);
  AppState app;
  app.backupsKept = 2;
  QStringList backups;
  for (const double q : {41.0, 42.0, 43.0, 44.0}) {
    ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
    app.slot(0).gcdb.execute(QStringLiteral("UPDATE tjb SET gcl=? WHERE id=1"), {q});
    const CloseResult closed = closeDocument(app, 0, CloseAnswer::No, true);
    test::releaseSlot(app, 0);
    ASSERT_TRUE(closed.closed);
    backups << closed.backup;
    QThread::msleep(20);
  }
  // The plain name, free again once its backup went, serves a later one.
  QStringList kept = QDir(home.file(QStringLiteral("备份文件"))).entryList({QStringLiteral("隧道*.qzgl")}, QDir::Files);
  kept.removeAll(QStringLiteral("隧道二.qzgl"));
  EXPECT_EQ(kept.size(), 2) << kept.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(test::openKeyed(backups[2]).scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id=1")).toDouble(), 43.0);
  EXPECT_EQ(test::openKeyed(backups[3]).scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id=1")).toDouble(), 44.0);
  EXPECT_TRUE(QFileInfo::exists(other)) << "another project's backup";
  EXPECT_EQ(pruneBackups(QStringLiteral("隧道"), 1), 1);
  EXPECT_TRUE(QFileInfo::exists(backups[3]));
}

// A lock file whose holder is gone goes even when the process id written in it belongs to a running
// program again (here this one: ids are soon given to other processes); an empty one without a holder
// is a lock being created and stays.
TEST(Leftovers, ALockGoesWithItsHolderWhateverRunsUnderItsProcessId) {
  const QString scratch = QDir::tempPath() + QStringLiteral("/ostrel-lock-contents-%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
  QByteArray contents;
  {
    QLockFile lock(scratch);
    ASSERT_TRUE(lock.tryLock(0));
    QFile f(scratch);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    contents = f.readAll();
  }
  ASSERT_TRUE(contents.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
  const auto lockFile = [](const char* tag) { return QDir::tempPath() + QStringLiteral("/ostrel-") + QLatin1String(tag) + QStringLiteral(".lock"); };
  const QString orphan = lockFile("0f1e2d3c4b5a6978");
  const QString beingMade = lockFile("8796a5b4c3d2e1f0");
  for (const auto& [path, bytes] : {std::pair{orphan, contents}, std::pair{beingMade, QByteArray()}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  removeLeftoverTemporaryFiles();
  EXPECT_FALSE(QFileInfo::exists(orphan));
  EXPECT_TRUE(QFileInfo::exists(beingMade));
  QFile::remove(orphan);
  QFile::remove(beingMade);
}
