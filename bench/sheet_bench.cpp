// The estimate sheet at 20,000 rows: the full rebuild from tjb (layouts of the shipped template,
// resource-line look-ups included), the value refresh after a recalculation, and inserting a row.
#include "sheet/grids/estimatetree.h"
#include "sheet/rows/insrow.h"

#include "shell/appstate.h"
#include "base/keys.h"
#include "store/database.h"
#include "support/testhome.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

using namespace ostrel;

namespace {

constexpr int kChapters = 20;
constexpr int kItemsPerChapter = 50;
constexpr int kSubItemsPerItem = 19;  // 1 + 20 + 1,000 + 19,000 rows
constexpr int kLinesPerSubItem = 4;

QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "sheet_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// A template project with a generated unit project 2 of about 20,000 rows, open in slot 0.
struct LargeProject {
  test::TestHome home;
  // The slot belongs to AppState and is only borrowed, which is why the destructor has to clear
  // it.
  DocSlot& doc = AppState::instance().slot(0);

  LargeProject() {
    doc.gcdb = store::Database::open(home.file(QStringLiteral("模板文件/公路工程概预算2007.qzgl")),
                                     Keys::current().project, store::OpenMode::ReadWrite);
    doc.dqsy = 2;
    doc.zblx = 2;
    const store::Database& db = doc.gcdb;
    store::Transaction tx(db);
    store::Statement row = db.prepare(QStringLiteral(
        "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl, dj, hj, rgf, clf, jxf, glf) "
        "VALUES (?, 2, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    store::Statement line = db.prepare(
        QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl) VALUES (?, 2, ?, ?, ?, ?, ?, ?)"));
    qint64 id = 0;
    // Ids and syid rise in the order of creation, each parent before its children. The quantity
    // varies with the id over seven values, from 12.5 to 18.5: id 9 gives 14.5.
    const auto add = [&](qint64 parent, int lbid, const QString& lb, const QString& code, const QString& name) {
      ++id;
      row.bindAll({id, parent, id, lbid, lb, code, name, QStringLiteral("m3"), 12.5 + double(id % 7), 35.25,
                   440.625, 10.5, 20.25, 4.5, 0.75});
      row.execute();
      row.reset();
      return id;
    };
    // The total is id 1, the first chapter 2, its first item 3, and that item's sub-items 4 to 22.
    // An item with its sub-items takes 20 ids and a chapter 1,001; BM_SheetInsert relies on this
    // numbering.
    const qint64 total = add(0, 1, QStringLiteral("合计"), QString(), QStringLiteral("第一合同段"));
    for (int c = 1; c <= kChapters; ++c) {
      const qint64 chapter = add(total, 2, QStringLiteral("分部"), QString::number(c), QStringLiteral("路基工程"));
      for (int i = 1; i <= kItemsPerChapter; ++i) {
        const qint64 item = add(chapter, 3, QStringLiteral("分项"), QStringLiteral("%1-%2").arg(c).arg(i),
                                QStringLiteral("挖方路基"));
        for (int s = 1; s <= kSubItemsPerItem; ++s) {
          const qint64 sub = add(item, 4, QStringLiteral("子目"), QStringLiteral("1-1-%1").arg(s),
                                 QStringLiteral("挖掘机挖装土方 斗容量2.0m3以内"));
          for (int k = 1; k <= kLinesPerSubItem; ++k) {
            // Four lines for each of the 19,000 sub-items make 76,000 lines for the look-ups of
            // the rebuild.
            line.bindAll({sub, QString::number(830 + k), QStringLiteral("材料"), QStringLiteral("t"), 300.0,
                          320.0, 0.25 * k});
            line.execute();
            line.reset();
          }
        }
      }
    }
    tx.commit();
  }
  ~LargeProject() {
    // Closed before the slot is replaced and before home, a member, is destroyed with the folder
    // of the database file.
    doc.gcdb.close();
    doc = DocSlot{};
  }
};

// One project serves all the benchmarks here, since building it is costly. Each must therefore
// leave tjb as it was.
LargeProject& project() {
  app();
  static LargeProject p;
  return p;
}

void BM_SheetRebuild(benchmark::State& state) {
  LargeProject& p = project();
  sheet::SheetGrid sheet(1);
  // The layout and formats are set before the loop, so only the rebuild of the rows is timed.
  sheet.setLayout(sheet::readSheetLayout(p.doc.gcdb, 1));
  sheet::formatSheet(sheet, p.doc.xsfmt);
  for (auto _ : state) {
    benchmark::DoNotOptimize(sheet::rexmb(p.doc, sheet, 0));
  }
  state.counters["rows"] = sheet.grid().dataRowCount();
}
BENCHMARK(BM_SheetRebuild)->Unit(benchmark::kMillisecond);

void BM_SheetSettjb(benchmark::State& state) {
  LargeProject& p = project();
  for (auto _ : state) {
    // New grids in every iteration, so that settjb never meets rows from the run before; their
    // construction is part of the measured time.
    sheet::SheetGrid sheet1(1), sheet10(10);
    benchmark::DoNotOptimize(sheet::settjb(p.doc, sheet1, sheet10));
  }
}
BENCHMARK(BM_SheetSettjb)->Unit(benchmark::kMillisecond);

void BM_SheetValueRefresh(benchmark::State& state) {
  LargeProject& p = project();
  sheet::SheetGrid sheet(1);
  sheet.setLayout(sheet::readSheetLayout(p.doc.gcdb, 1));
  // The full build, mode 0, supplies the rows whose values mode 2 then refreshes in the loop.
  // Without it the refresh would have an empty sheet to work on.
  sheet::rexmb(p.doc, sheet, 0);
  for (auto _ : state) {
    sheet::rexmb(p.doc, sheet, 2);
  }
}
BENCHMARK(BM_SheetValueRefresh)->Unit(benchmark::kMillisecond);

// A sub-item inserted beside a sub-item, and a section item beside a section item (placed past that
// item's subtree); each insert is taken back outside the timing.
void BM_SheetInsert(benchmark::State& state) {
  LargeProject& p = project();
  sheet::SheetGrid sheet(1);
  sheet.setLayout(sheet::readSheetLayout(p.doc.gcdb, 1));
  sheet::rexmb(p.doc, sheet, 0);
  GridModel& g = sheet.grid();
  // With 20 ids to an item, the 50th item of chapter 1 has id 3 + 49 × 20 = 983, so id 1000 is its
  // 17th sub-item; id 3 is the first item. The row is looked up once and stays valid because each
  // insert lands below it and is removed again.
  const int current = sheet.findRow(state.range(0) == 5 ? 1000 : 3);  // a sub-item, a bill item
  for (auto _ : state) {
    g.revealRow(current);
    // insrow is given no row, only the sheet and the code, so the cursor is put back on the same
    // row before each insert.
    g.setRow(current);
    int code = int(state.range(0));
    const sheet::InsertResult r = sheet::insrow(p.doc, sheet, code);
    state.PauseTiming();
    // Row 0 is taken as a refusal, which must not count as a fast insert.
    if (r.row == 0) state.SkipWithError("insert refused");
    // The new row is taken out of tjb by id and out of the grid by position; both are needed for
    // the next insert to start from the same sheet.
    p.doc.gcdb.execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {r.id});
    g.removeDataRows(r.row);
    state.ResumeTiming();
  }
}
// Argument 5 inserts beside the sub-item and 3 beside the item; the value is both the code passed
// to insrow and the choice of the starting row.
BENCHMARK(BM_SheetInsert)->Arg(5)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
