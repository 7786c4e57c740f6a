// The child side of the tests that need a second running program: run by those tests through
// test::startChild with a task; skipped when run on its own.

#include "documentfixture.h"

#include "calc/engine.h"
#include "calc/operation.h"
#include "calc/prices/marketprice.h"
#include "calc/prices/pricefile.h"
#include "calc/references/feereference.h"
#include "document/files/saving.h"
#include "exchange/import/importrows.h"
#include "exchange/import/projectrows.h"
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"
#include "shell/mainload.h"
#include "shell/manager/settings.h"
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

// A bill of two chapters, each with a bill item over two quota sub-items, its quantities taken
// from round i, as 导入 writes it in place of the rows below the sheet's total row.
exchange::ImportData billOfRound(int i) {
  exchange::ImportData data;
  data.fields = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("数量")};
  data.roles = {exchange::Role::Code, exchange::Role::Name, exchange::Role::Unit, exchange::Role::Quantity};
  const QString q = QString::number(1000 + i);
  const auto row = [&data](const QString& kind, int level, const QStringList& cells) {
    data.rows.push_back({kind, level, cells});
  };
  for (const char* chapter : {"200", "300"}) {
    row(exchange::kChapterKind, exchange::kChapterLevel, {QString::fromLatin1(chapter), QStringLiteral("第%1章").arg(QLatin1String(chapter)), {}, {}});
    row(QString(), exchange::kItemLevel, {QString::fromLatin1(chapter) + QStringLiteral("-1"), QStringLiteral("导入挖方"), QStringLiteral("m3"), q});
    row(exchange::kSubItemKind, exchange::kSubItemLevel, {QStringLiteral("1-1-9-5"), QStringLiteral("挖掘机挖装"), QStringLiteral("1000m3"), {}});
    row(exchange::kSubItemKind, exchange::kSubItemLevel, {QStringLiteral("1-1-11-9"), QStringLiteral("自卸汽车运土"), QStringLiteral("1000m3"), {}});
  }
  return data;
}

// The last chapter of the unit's estimate cut and pasted after the first chapter's rows, as one
// command: the chapter moves, its sums with it.
void moveLastChapter(DocSlot& doc) {
  sheet::SheetGrid s1(1), s10(10);
  sheet::settjb(doc, s1, s10);
  s1.grid().outline(-1);
  int first = -1, last = -1;
  for (int r = sheet::kFirstDataRow; r < s1.grid().rows(); ++r) {
    if (s1.kind(r) != QStringLiteral("分部") || s1.grid().outlineLevel(r) != 1) continue;
    if (first < 0) first = r;
    last = r;
  }
  if (first < 0 || last == first) return;
  s1.grid().setRow(last);
  const sheet::RowClipboard clip = sheet::copyRows(doc, s1, true);
  s1.grid().setRow(first);
  calc::Operation op(doc);
  const sheet::PasteResult pasted = sheet::drzm(doc, s1, clip, &doc);
  sheet::recalculatePasted(doc, s1, pasted.newIds);
  sheet::removeCutRows(doc, s1, clip);
  op.commit();
}

}  // namespace

TEST(DocumentChild, RunsTheTaskOfItsParent) {
  const QString task = qEnvironmentVariable("OSTREL_CHILD_TASK");
  if (task.isEmpty()) GTEST_SKIP() << "runs only as the child of another test";
  ProgramFolder::setHome(qEnvironmentVariable("OSTREL_CHILD_HOME"));
  Keys::reload();
  const QStringList args = qEnvironmentVariable("OSTREL_CHILD_ARGS").split(QLatin1Char('\n'));
  AppState app;
  // The standards and settings the program opens at its start: the figures are computed with them.
  openStandards(app);
  manager::openSettingsDatabase(app);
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
  } else if (task == QLatin1String("import-loop")) {
    // 导入 of a bill over the estimate, again and again, each round with other quantities.
    DocSlot& doc = app.slot(0);
    for (int i = 1; i < 100000; ++i) {
      calc::Operation op(doc);
      exchange::importRows(doc, billOfRound(i), {});
      op.commit();
      say(QStringLiteral("OSTREL-COMMITTED %1").arg(i));
    }
  } else if (task == QLatin1String("pricefile-loop")) {
    // 应用价格文件 of two price files in turn (the second and third arguments).
    DocSlot& doc = app.slot(0);
    for (int i = 1; i < 100000; ++i) {
      const calc::PriceFile file = calc::readPriceFile(args.value(1 + i % 2), Keys::current().price);
      const calc::PricePlan plan = calc::planPriceFile(doc, doc.dqsy, file);
      calc::Operation op(doc);
      calc::savescdj(doc, calc::chosenPrices(plan, {}));
      calc::Operation::Commit how;
      how.withSummary = true;
      op.commit(how);
      say(QStringLiteral("OSTREL-COMMITTED %1").arg(i));
    }
  } else if (task == QLatin1String("ratefile-loop")) {
    // 引用费率文件 of two rate files in turn (the second and third arguments).
    DocSlot& doc = app.slot(0);
    for (int i = 1; i < 100000; ++i) {
      if (!calc::yyflwj(doc, args.value(1 + i % 2)).done) return;
      say(QStringLiteral("OSTREL-COMMITTED %1").arg(i));
    }
  } else if (task == QLatin1String("cutpaste-loop")) {
    // A chapter cut and pasted elsewhere in the unit, again and again.
    DocSlot& doc = app.slot(0);
    for (int i = 1; i < 100000; ++i) {
      moveLastChapter(doc);
      say(QStringLiteral("OSTREL-COMMITTED %1").arg(i));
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
