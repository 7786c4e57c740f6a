#include "shell/documentfixture.h"

#include "document/files/saving.h"
#include "document/files/workingcopy.h"
#include "document/projectfile.h"
#include "document/roworder.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QThread>

using namespace ostrel;
using namespace ostrel::document;
using ostrel::test::TestHome;
using ostrel::test::digest;

namespace {

double quantity(const QString& path) {
  return test::openKeyed(path).scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id=1")).toDouble();
}

}  // namespace

// A file written before the sheets' trees had their index is opened as it is (opening writes
// nothing to it) and gets the index, as a new project has it, when it is saved.
TEST(Saving, AFileWithoutTheTreeIndexGetsItWhenSaved) {
  TestHome home;
  AppState app;
  const QString index = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'tjb_tree'");
  const QString made = test::openKeyed(test::makeProject(home.file(QStringLiteral("新.qzgl")))).scalar(index).toString();
  ASSERT_FALSE(made.isEmpty());
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/旧.qzgl")), QStringLiteral("DROP INDEX tjb_tree"));
  ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
  EXPECT_TRUE(app.slot(0).gcdb.scalar(index).isNull()) << "opening leaves the working copy as the file was";
  ASSERT_TRUE(save(app, 0, 0).ok);
  EXPECT_EQ(test::openKeyed(path).scalar(index).toString(), made);
}

TEST(Saving, AFailedSaveLeavesTheOldFileWholeAndSaysSo) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/坏副本.qzgl")));
  AppState app;
  ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
  const QByteArray before = digest(path);

  // The working copy is damaged mid-session: what would be written is no project file.
  app.slot(0).gcdb.execute(QStringLiteral("DROP TABLE zjb"));
  for (const int mode : {1, 2}) {
    const SaveResult r = save(app, 0, mode);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("保存[坏副本]文件失败,原文件未改动!"));
    EXPECT_EQ(digest(path), before) << "the real file is untouched";
  }
  const CloseResult closing = closeDocument(app, 0, CloseAnswer::Yes, true);
  EXPECT_FALSE(closing.closed) << "a document whose write-back failed stays open";
  EXPECT_FALSE(closing.message.isEmpty());
  EXPECT_TRUE(app.slot(0).gcdb.isOpen());
  EXPECT_TRUE(QFileInfo::exists(workingCopyPath(path)));
  EXPECT_EQ(digest(path), before);
  QStringList names = QDir(home.file(QStringLiteral("我的工程文件"))).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(names, QStringList{QStringLiteral("坏副本.qzgl")}) << "no temporary file is left";

  // A folder that has gone: nothing is written anywhere.
  app.slot(0).gcdb.execute(QStringLiteral("CREATE TABLE zjb (fy TEXT)"));
  app.slot(0).gcfile = home.file(QStringLiteral("不存在/坏副本.qzgl"));
  EXPECT_FALSE(save(app, 0, 1).ok);
}

TEST(Saving, KillingTheProgramWhileItSavesNeverLeavesABrokenFile) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/连续保存.qzgl")));
  double lastSeen = 12.5;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    auto child = test::startChild(QStringLiteral("DocumentChild.*"), QStringLiteral("save-loop"), {path});
    QString line;
    ASSERT_TRUE(test::waitForLine(*child, QStringLiteral("OSTREL-SAVED 3"), &line));
    QThread::msleep(QRandomGenerator::global()->bounded(60));
    child->kill();
    child->waitForFinished(10000);
    while (child->canReadLine()) {
      const QString l = QString::fromUtf8(child->readLine()).trimmed();
      if (l.startsWith(QStringLiteral("OSTREL-SAVED "))) line = l;
    }
    const double reported = line.section(QLatin1Char(' '), 1).toDouble();

    ASSERT_TRUE(isProjectFile(path)) << "the project file is whole";
    store::Database db = test::openKeyed(path);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    const double q = db.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id=1")).toDouble();
    db.close();
    EXPECT_GE(q, reported) << "every save reported as done is in the file";
    EXPECT_LE(q, reported + 1) << "at most the save under way when it was killed";
    lastSeen = q;
  }
  EXPECT_GT(lastSeen, 0.0);
}

TEST(Saving, SaveAsGivesTheDocumentItsNewPath) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/原名.qzgl")));
  const QString copy = home.file(QStringLiteral("我的工程文件/新名.qzgl"));
  AppState app;
  ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
  app.slot(0).gcdb.execute(QStringLiteral("UPDATE tjb SET gcl=2 WHERE id=1"));

  const SaveResult r = saveAs(app, 0, copy);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.message, QStringLiteral("保存当前[新名]文件成功!"));
  EXPECT_EQ(app.slot(0).gcfile, copy);
  EXPECT_EQ(quantity(copy), 2.0);
  EXPECT_EQ(quantity(path), 12.5) << "the file saved before keeps its last saved state";
  // The working copy keeps its changes in a log; what is saved is a rollback file every reader opens.
  EXPECT_EQ(app.slot(0).gcdb.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
  EXPECT_EQ(test::openKeyed(copy).scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
  EXPECT_TRUE(sameFile(workingCopyOrigin(app.slot(0).workfile), copy)) << "a crash copy now belongs to the new path";

  // Save-as to the current path saves in place.
  app.slot(0).gcdb.execute(QStringLiteral("UPDATE tjb SET gcl=3 WHERE id=1"));
  EXPECT_TRUE(saveAs(app, 0, copy).ok);
  EXPECT_EQ(quantity(copy), 3.0);

  // A failed save-as keeps the old path.
  EXPECT_FALSE(saveAs(app, 0, home.file(QStringLiteral("没有的文件夹/x.qzgl"))).ok);
  EXPECT_EQ(app.slot(0).gcfile, copy);
  // The working copies of the program folder are no save target.
  const SaveResult refused = saveAs(app, 0, home.file(QStringLiteral("~$别的工程.qzgl")));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, QStringLiteral("不能另存为工作文件[~$别的工程.qzgl]，请换一个文件名！"));
  EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("~$别的工程.qzgl"))));
  EXPECT_EQ(app.slot(0).gcfile, copy);

  // The document still works on the copy named after the old name: the old file cannot open beside
  // it (it would share that copy), the new one is recognised as open.
  EXPECT_EQ(test::openInto(app, 1, path).status, ProjectOpening::Status::Refused);
  const auto again = test::openInto(app, 1, copy);
  EXPECT_EQ(again.status, ProjectOpening::Status::AlreadyOpen);
  EXPECT_EQ(again.slot, 0);
}

TEST(Saving, ProgramDefaultsRowOrderAndUntitledNames) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/默认.qzgl")));
  AppState app;
  ASSERT_EQ(test::openInto(app, 0, path).status, ProjectOpening::Status::Opened);
  ASSERT_TRUE(save(app, 0, 2).ok);
  EXPECT_EQ(app.sgdw, QStringLiteral("第一工程公司"));
  EXPECT_EQ(app.bzr, QStringLiteral("王工"));

  const store::Database& db = app.slot(0).gcdb;
  storeRowOrder(db, {3, 2, 1, 999});
  const auto order = db.query(QStringLiteral("SELECT id, syid FROM tjb WHERE sy=2 ORDER BY syid"));
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0][0].toInt(), 3);
  EXPECT_EQ(order[1][0].toInt(), 2);
  EXPECT_EQ(order[2][0].toInt(), 1);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT syid FROM tjb WHERE id=4")).toInt(), 1) << "rows not listed keep their place";

  EXPECT_TRUE(isUntitled(QStringLiteral("/home/我的工程文件/未命名工程1.qzgl")));
  EXPECT_FALSE(isUntitled(QStringLiteral("/home/我的工程文件/工程1.qzgl")));
}
