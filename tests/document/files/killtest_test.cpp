// The kill test, run by hand: OSTREL_KILL_ROUNDS=N build/tests/ostrel_tests --gtest_filter='KillTest.*'
// Each round starts a second program that saves, saves under another name, or recalculates and
// saves in a loop, kills it at a random moment, and then checks every file it may have touched:
// both project files open as whole project files, the crash copy left in the program folder too,
// and once the leftovers are swept no temporary file remains. A second test kills commands that
// change figures (导入 of a bill, 应用价格文件, 引用费率文件, cut and paste of a chapter), N rounds
// each: the crash copy holds the project as before or as after a command, and once its opening has
// computed what it holds stale, 造价计算 of every unit changes nothing. Skipped in ordinary runs.

#include "shell/documentfixture.h"

#include "calc/references/unitmap.h"
#include "calc/uptodate.h"
#include "document/files/leftovers.h"
#include "document/files/workingcopy.h"
#include "document/projectfile.h"
#include "library/documentlibrary.h"
#include "store/temporaryfiles.h"
#include "support/shipped.h"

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

// Every figure of the project (the rows' amounts, the units' information and the fee tables' results).
QStringList figuresOf(const store::Database& db) {
  QStringList out;
  for (const char* sql : {"SELECT id, dj, hj FROM tjb ORDER BY id", "SELECT sy, bl, nr FROM gcxx ORDER BY sy, bl, rowid",
                          "SELECT sy, id, je FROM hzb ORDER BY sy, id"}) {
    for (const store::Row& r : db.query(QString::fromLatin1(sql))) {
      QStringList cells;
      for (const QVariant& v : r.values()) cells << v.toString();
      out << cells.join(u'|');
    }
  }
  return out;
}

// The crash copy opened as the next start opens it (what the file holds stale computed), checked by
// `whole` (the project as before or as after a command), then every figure of every unit computed
// again: nothing moves.
void expectFixedPoint(const QString& crashCopy, const std::function<void(const store::Database&)>& whole) {
  Documents docs;
  docs.bindLibrary = [](DocSlot& doc) { return library::bindDocumentLibrary(doc, library::libraryPath(doc.dekmc)); };
  // The standards and settings the program computes with, as the child had them.
  docs.xtdb = store::Database::open(ProgramFolder::path(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::ReadOnly);
  docs.setdb = store::Database::open(ProgramFolder::path(QStringLiteral("glzj.sys")), QString(), store::OpenMode::ReadOnly);
  const auto opened = openfile(docs, 0, crashCopy, [](ProjectPassword&) { return false; });
  ASSERT_EQ(opened.status, OpenStatus::Opened);
  DocSlot& doc = docs.slot(0);
  calc::markOpened(doc);
  calc::bringEveryUnitUpToDate(doc, false);
  whole(doc.gcdb);
  const QStringList opening = figuresOf(doc.gcdb);
  for (const int unit : calc::projectUnits(doc.gcdb)) calc::markUnitRecalculation(doc, unit);
  calc::bringEveryUnitUpToDate(doc, false);
  const QStringList again = figuresOf(doc.gcdb);
  QStringList moved;
  for (qsizetype i = 0; i < std::max(again.size(), opening.size()) && moved.size() < 10; ++i) {
    if (again.value(i) != opening.value(i)) moved << opening.value(i) + QStringLiteral(" → ") + again.value(i);
  }
  EXPECT_TRUE(moved.isEmpty()) << "造价计算 after the opening moved a figure:\n" << moved.join(u'\n').toStdString();
  doc.gcdb.close();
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

TEST(KillTest, CommandsLeaveTheProjectAsBeforeOrAsAfter) {
  const int rounds = qEnvironmentVariableIntValue("OSTREL_KILL_ROUNDS");
  if (rounds <= 0) GTEST_SKIP() << "set OSTREL_KILL_ROUNDS to run the kill test";
  TestHome home;
  const QString path = home.file(QStringLiteral("我的工程文件/命令.qzgl"));
  ASSERT_TRUE(QFile::copy(test::builtPath(QStringLiteral("我的工程文件/示例公路工程.qzgl")), path));
  QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
  const QString prices = QStringLiteral("价格文件/2026年%1季度信息价.qzjg");
  const QString rates = QStringLiteral("费用文件/公路工程概预算%1.qzfl");
  const struct {
    const char* task;
    QStringList files;
    std::function<void(const store::Database&)> whole;
  } tasks[] = {
      {"import-loop", {},
       [](const store::Database& db) {
         // One round's bill: both its items of one quantity.
         EXPECT_EQ(db.query(QStringLiteral("SELECT DISTINCT gcl FROM tjb WHERE mc = '导入挖方'")).size(), 1u);
         EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE mc = '导入挖方'")).toInt(), 2);
       }},
      {"pricefile-loop", {home.file(prices.arg(3)), home.file(prices.arg(4))}, {}},
      {"ratefile-loop", {home.file(rates.arg(QStringLiteral("2007"))), home.file(rates.arg(QStringLiteral("2019增值税")))}, {}},
      {"cutpaste-loop", {},
       [](const store::Database& db) {
         // Every chapter once: none left in both places, none lost.
         EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT sy, mc FROM tjb WHERE lb = '分部' GROUP BY sy, mc HAVING count(*) > 1)")).toInt(), 0);
       }},
  };
  for (const auto& t : tasks) {
    const QString task = QString::fromLatin1(t.task);
    const int chapters = t.files.isEmpty() ? store::Database::open(path, Keys::current().project, store::OpenMode::ReadOnly)
                                                 .scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '分部'")).toInt()
                                           : 0;
    for (int round = 0; round < rounds; ++round) {
      SCOPED_TRACE(task.toStdString() + " round " + std::to_string(round));
      auto child = test::startChild(QStringLiteral("DocumentChild.*"), task, QStringList{path} + t.files);
      QString line;
      ASSERT_TRUE(test::waitForLine(*child, QStringLiteral("OSTREL-"), &line, 120000)) << task.toStdString();
      ASSERT_TRUE(line.startsWith(QStringLiteral("OSTREL-COMMITTED"))) << line.toStdString();
      QThread::msleep(QRandomGenerator::global()->bounded(600));
      child->kill();
      child->waitForFinished(10000);

      removeLeftoverTemporaryFiles();
      const QString crashCopy = workingCopyPath(path);
      ASSERT_TRUE(QFileInfo::exists(crashCopy));
      expectWhole(crashCopy);
      expectFixedPoint(crashCopy, [&](const store::Database& db) {
        if (t.whole) t.whole(db);
        if (task == QLatin1String("cutpaste-loop")) {
          EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '分部'")).toInt(), chapters);
        }
      });
      discardWorkingCopy(crashCopy);  // the next round opens the project afresh
      if (HasFatalFailure()) return;
    }
  }
}
