// The child side of the tests that need a second running program: run by those tests through
// test::startChild with a task; skipped when run on its own.

#include "documentfixture.h"

#include "calc/engine.h"
#include "document/saving.h"
#include "exchange/projectrows.h"
#include "store/temporaryfiles.h"
#include "store/writeaheadlog.h"

#include <gtest/gtest.h>

#include <QThread>

#include <cstdio>

using namespace ostrel;
using namespace ostrel::document;

namespace {

void say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

}  // namespace

TEST(DocumentChild, RunsTheTaskOfItsParent) {
  const QString task = qEnvironmentVariable("OSTREL_CHILD_TASK");
  if (task.isEmpty()) GTEST_SKIP() << "runs only as the child of another test";
  ProgramFolder::setHome(qEnvironmentVariable("OSTREL_CHILD_HOME"));
  Keys::reload();
  const QStringList args = qEnvironmentVariable("OSTREL_CHILD_ARGS").split(QLatin1Char('\n'));
  AppState app;
  const auto opened = test::openInto(app, 0, args.value(0));
  if (opened.status != ProjectOpening::Status::Opened) {
    say(QStringLiteral("OSTREL-REFUSED ") + opened.message);
    return;
  }
  const store::Database& db = app.slot(0).gcdb;
  if (task == QLatin1String("edit-and-wait")) {
    // Edits the working copy, says so, and waits to be killed.
    db.execute(QStringLiteral("UPDATE tjb SET gcl=? WHERE id=1"), {args.value(1).toDouble()});
    say(QStringLiteral("OSTREL-READY"));
    QThread::sleep(120);
  } else if (task == QLatin1String("read-source")) {
    // Opens the project named second as 导入公路工程文件 reads another project, says where its copy
    // lies, and waits to be killed.
    const store::Database source = exchange::openSourceProject(args.value(1));
    say(QStringLiteral("OSTREL-SOURCE ") + source.path());
    QThread::sleep(120);
  } else if (task == QLatin1String("hold-temporary")) {
    // Writes a temporary file beside the target named second, says where, and waits to be killed.
    const QString temp = store::temporaryPathFor(args.value(1));
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly) || file.write("half a save") < 0) return;
    file.close();
    say(QStringLiteral("OSTREL-TEMP ") + temp);
    QThread::sleep(120);
  } else if (task == QLatin1String("recalc-loop")) {
    // Changes a quantity and recalculates the unit again and again, saving every third time; each
    // commit starts a copy of the log into the file, so that kills land in those copies too.
    store::copyLogInBackground(db, 1);
    for (int i = 1; i < 100000; ++i) {
      db.execute(QStringLiteral("UPDATE tjb SET gcl=? WHERE id=1"), {i});
      calc::recalculateUnit(app.slot(0), 1);
      if (i % 3 == 0 && !save(app, 0, 2).ok) return;
      say(QStringLiteral("OSTREL-RECALCULATED %1").arg(i));
    }
  } else if (task == QLatin1String("saveas-loop")) {
    // Saves the project under the second path and back again, again and again.
    for (int i = 1; i < 100000; ++i) {
      db.execute(QStringLiteral("UPDATE tjb SET gcl=? WHERE id=1"), {i});
      if (!saveAs(app, 0, args.value(i % 2)).ok) return;
      say(QStringLiteral("OSTREL-SAVED %1").arg(i));
    }
  } else if (task == QLatin1String("save-loop")) {
    // Saves again and again, each time with the next number, until it is killed.
    for (int i = 1; i < 100000; ++i) {
      db.execute(QStringLiteral("UPDATE tjb SET gcl=? WHERE id=1"), {i});
      const SaveResult saved = save(app, 0, 2);
      if (!saved.ok) {
        say(QStringLiteral("OSTREL-FAILED ") + saved.message);
        return;
      }
      say(QStringLiteral("OSTREL-SAVED %1").arg(i));
    }
  }
}
