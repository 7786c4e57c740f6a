// 合并相同定额编号 over a sheet of about 50,000 rows: 50 chapters of 10 items with 99 sub-items
// each, every item repeating 50 quotas (about 24,000 rows absorbed), one resource line per
// sub-item. Measured: the merge itself (formulas summed, absorbed rows deleted with their lines in
// one transaction, the grid updated); the sheet is rebuilt outside the timing.
#include "sheet/rows/mergequotas.h"

#include "calc/projectfixture.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace ostrel;

namespace {

constexpr int kChapters = 50;
constexpr int kItems = 10;
constexpr int kSubItems = 99;
constexpr int kQuotas = 50;

// QCoreApplication keeps references to argc and argv, so both are static and live as long as the
// instance. The instance is created on the first call and shared afterwards.
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "mergequotas_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

void fill(const store::Database& db) {
  store::Transaction tx(db);
  db.execute(QStringLiteral("DELETE FROM tjb"));
  db.execute(QStringLiteral("DELETE FROM hlb"));
  store::Statement row = db.prepare(QStringLiteral(
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, jsgs, gcl) VALUES (?, 2, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  store::Statement line = db.prepare(QStringLiteral(
      "INSERT INTO hlb (id, lb, cjid, mc, cjlb, dedj, scdj, shl, xs) VALUES (?, 2, '1', '人工', 1, 49.2, 92.8, 10, 1)"));
  qint64 id = 0;
  // Numbers the rows itself: id and syid both take the next number, and the returned id is what
  // the caller passes as the parent of the level below.
  const auto add = [&](qint64 parent, int lbid, const QString& lb, const QString& deh, const QString& mc, const QString& jsgs,
                       double gcl) {
    row.reset();
    row.bindAll({++id, parent, id, lbid, lb, deh, mc, QStringLiteral("100m3"), jsgs, gcl});
    row.execute();
    return id;
  };
  // The first row after the reset of id gets number 1, which is why the chapters can name 1 as
  // their parent.
  add(0, 1, QStringLiteral("合计"), {}, QStringLiteral("合计"), {}, 0);
  for (int c = 0; c < kChapters; ++c) {
    const qint64 chapter = add(1, 2, QStringLiteral("分部"), {}, QStringLiteral("第%1章").arg(c + 1), {}, 0);
    for (int i = 0; i < kItems; ++i) {
      const qint64 item = add(chapter, 3, QStringLiteral("分项"), {}, QStringLiteral("分项%1").arg(i + 1), {}, 0);
      for (int s = 0; s < kSubItems; ++s) {
        // 99 sub-items over 50 codes leave one code single and 49 doubled: s = 0 and s = 50 both
        // give 1-1-1, while 1-1-50 comes only from s = 49. That makes 49 repeats per item and
        // 24,500 in the sheet.
        const int q = s % kQuotas;
        // The formula text and the stored quantity must agree: s = 50 gives "(51)/100" and 0.51.
        const qint64 sub = add(item, 4, QStringLiteral("子目"), QStringLiteral("1-1-%1").arg(q + 1), QStringLiteral("定额%1").arg(q + 1),
                               QStringLiteral("(%1)/100").arg(s + 1), (s + 1) / 100.0);
        line.reset();
        line.bindInteger(1, sub);
        line.execute();
      }
    }
  }
  tx.commit();
}

void BM_MergeOverFiftyThousandRows(benchmark::State& state) {
  app();
  test::ProjectFixture project;
  sheet::SheetGrid s1(1), s10(10);
  size_t removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The merge deletes rows, so each iteration needs the full sheet again, in the tables and then
    // in the grids.
    fill(project.doc.gcdb);
    sheet::settjb(project.doc, s1, s10);
    state.ResumeTiming();
    removed = sheet::hbde(project.doc, s1).removed.size();
  }
  // 1 + 50 × (1 + 10 × 100) = 50,051 rows before the merge.
  state.counters["rows"] = double(1 + kChapters * (1 + kItems * (1 + kSubItems)));
  state.counters["absorbed"] = double(removed);
}
BENCHMARK(BM_MergeOverFiftyThousandRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
