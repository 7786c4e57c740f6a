// The row clipboard at 5,000 rows: five chapters of about 1,000 rows with 8 resource lines per
// sub-item copied from one project and pasted into another (rows, lines, grid); each paste is taken
// back outside the timing.
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/rows/delrow.h"

#include "base/keys.h"
#include "shell/appstate.h"
#include "store/database.h"
#include "support/testhome.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace ostrel;

namespace {

constexpr int kChapters = 5;
constexpr int kItemsPerChapter = 40;
constexpr int kSubItemsPerItem = 24;  // 5 × (1 + 40 × 25) = 5,005 rows
constexpr int kLinesPerSubItem = 8;

QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "rowclipboard_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// Gives each project its own copy of the template, so that the paste writes to one file and leaves
// the other alone.
void openTemplate(const test::TestHome& home, DocSlot& doc, const QString& name) {
  const QString path = home.file(QStringLiteral("我的工程文件/") + name + QStringLiteral(".qzgl"));
  QFile::copy(home.file(QStringLiteral("模板文件/公路工程概预算2007.qzgl")), path);
  // QFile::copy carries over the permissions of the template; owner write access is added so that
  // a read-only template still gives a copy that opens for writing.
  QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
  doc.gcdb = store::Database::open(path, Keys::current().project, store::OpenMode::ReadWrite);
  doc.ckslot = QStringLiteral("0");
  doc.dqsy = 2;
  doc.zblx = 2;
}

struct TwoProjects {
  test::TestHome home;
  DocSlot& source = AppState::instance().slot(0);
  DocSlot& target = AppState::instance().slot(1);
  sheet::SheetGrid from{1}, from10{10}, to{1}, to10{10};

  TwoProjects() {
    openTemplate(home, source, QStringLiteral("源工程"));
    openTemplate(home, target, QStringLiteral("目标工程"));
    // Both projects start with a total row, id 1, and one chapter, id 2. In the target that
    // chapter is the place of the paste; in the source it stays outside the copy.
    for (DocSlot* doc : {&source, &target}) {
      const store::Database& db = doc->gcdb;
      store::Transaction tx(db);
      db.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc) VALUES (1, 2, 1, 0, 1, 1, '合计', '合计')"));
      db.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc) VALUES (2, 2, 1, 1, 2, 2, '分部', '章')"));
      tx.commit();
    }
    const store::Database& db = source.gcdb;
    store::Transaction tx(db);
    // Rows 1 and 2 exist already, so the first generated chapter gets id 3, the row where the
    // benchmark starts its selection.
    qint64 id = 2;
    const auto add = [&](qint64 parent, int lbid, const QString& lb) {
      ++id;
      db.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl) "
                                "VALUES (?, 2, 1, ?, ?, ?, ?, '1-1-1', '挖掘机挖装土方', 'm3', 12.5)"),
                 {id, parent, id, lbid, lb});
      return id;
    };
    for (int c = 0; c < kChapters; ++c) {
      const qint64 chapter = add(1, 2, QStringLiteral("分部"));
      for (int i = 0; i < kItemsPerChapter; ++i) {
        const qint64 item = add(chapter, 3, QStringLiteral("分项"));
        for (int s = 0; s < kSubItemsPerItem; ++s) {
          const qint64 sub = add(item, 4, QStringLiteral("子目"));
          for (int k = 1; k <= kLinesPerSubItem; ++k) {
            // Codes 831 to 838 with quantities from 0.25 to 2.0, the same for each sub-item.
            db.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, cjlb) VALUES (?, 2, ?, '材料', 't', 300, 320, ?, 2)"),
                       {sub, QString::number(830 + k), 0.25 * k});
          }
        }
      }
    }
    tx.commit();
    // The grids are filled only after the commit, from the finished tables.
    sheet::settjb(source, from, from10);
    sheet::settjb(target, to, to10);
    from.grid().outline(-1);
    to.grid().outline(-1);
  }
};

// app() comes first because the projects are built on the first call and need the application
// object. Later calls return the same pair, so a run must leave the target as it found it.
TwoProjects& projects() {
  app();
  static TwoProjects p;
  return p;
}

void BM_CopyAndPaste5000Rows(benchmark::State& state) {
  TwoProjects& p = projects();
  GridModel& from = p.from.grid();
  GridModel& to = p.to.grid();
  for (auto _ : state) {
    from.setRow(p.from.findRow(3));
    // The selection runs from the row of id 3 to the last row: the five generated chapters, 5,005
    // rows, without the two starting rows.
    from.setSelection(from.rows() - 1, 2);
    const sheet::RowClipboard clip = sheet::copyRows(p.source, p.from, false);
    to.setRow(p.to.findRow(2));
    const sheet::PasteResult pasted = sheet::drzm(p.target, p.to, clip, nullptr);
    state.PauseTiming();
    // A refused or partial paste would otherwise be reported as a very fast one. The limit is a
    // little under the 5,005 rows expected.
    if (pasted.newIds.size() < 5000) state.SkipWithError("paste refused");
    state.counters["rows"] = double(pasted.newIds.size());
    store::Transaction tx(p.target.gcdb);
    // The paste is undone in both places, the records in the database by their ids and the rows in
    // the grid by position. Undoing only one would leave the grid and tjb apart and make the next
    // paste start from a larger sheet.
    sheet::deleteRowRecords(p.target.gcdb, pasted.newIds, 2);
    tx.commit();
    // Relies on the pasted rows standing together from firstRow on, one grid row for each new id.
    to.removeDataRows(pasted.firstRow, int(pasted.newIds.size()));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyAndPaste5000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
