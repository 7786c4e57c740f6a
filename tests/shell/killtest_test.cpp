// The kill test, run by hand: OSTREL_KILL_ROUNDS=N build/tests/ostrel_tests --gtest_filter='KillTest.*'
// Each round starts a second program that saves, saves under another name, or recalculates and
// saves in a loop, kills it at a random moment, and then checks every file it may have touched:
// both project files open as whole project files, the crash copy left in the program folder too,
// and once the leftovers are swept no temporary file remains. Skipped in ordinary runs.

#include "documentfixture.h"

#include "document/leftovers.h"
#include "document/projectfile.h"
#include "document/workingcopy.h"
#include "store/temporaryfiles.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QThread>

using namespace ostrel;
using namespace ostrel::document;
using ostrel::test::TestHome;

namespace {

void expectWhole(const QString& path) {
  ASSERT_TRUE(isProjectFile(path)) << path.toStdString();
  store::Database db = test::openKeyed(path);
  EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << path.toStdString();
  db.close();
}

}  // namespace

TEST(KillTest, SavingAndRecalculationSurviveKills) {
  const int rounds = qEnvironmentVariableIntValue("OSTREL_KILL_ROUNDS");
  if (rounds <= 0) GTEST_SKIP() << "set OSTREL_KILL_ROUNDS to run the kill test";
  TestHome home;
  const QString folder = home.file(QStringLiteral("我的工程文件"));
  const QString path = test::makeProject(folder + QStringLiteral("/压力.qzgl"));
  const QString other = folder + QStringLiteral("/压力另存.qzgl");
  const QStringList tasks{QStringLiteral("save-loop"), QStringLiteral("saveas-loop"), QStringLiteral("recalc-loop")};
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    const QString task = tasks[round % tasks.size()];
    auto child = test::startChild(QStringLiteral("DocumentChild.*"), task, {path, other, path});
    QString line;
    ASSERT_TRUE(test::waitForLine(*child, QStringLiteral("OSTREL-"), &line)) << task.toStdString();
    ASSERT_TRUE(line.startsWith(QStringLiteral("OSTREL-SAVED")) || line.startsWith(QStringLiteral("OSTREL-RECALCULATED"))) << line.toStdString();
    QThread::msleep(QRandomGenerator::global()->bounded(400));
    child->kill();
    child->waitForFinished(10000);

    // What the next start finds: the leftovers swept, the files whole.
    removeLeftoverTemporaryFiles();
    store::removeLeftoverTemporaryFiles(folder);
    expectWhole(path);
    if (QFileInfo::exists(other)) expectWhole(other);
    const QString crashCopy = workingCopyPath(path);
    if (QFileInfo::exists(crashCopy)) expectWhole(crashCopy);
    discardWorkingCopy(crashCopy);  // the next round opens the project afresh
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
      EXPECT_FALSE(store::isTemporaryName(name)) << name.toStdString();
    }
    if (HasFatalFailure()) return;
  }
}
