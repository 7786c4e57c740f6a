// The commands on the estimate as a whole at size: 查找 over a 50,000-row sheet grid (the text
// only in the last row, searched from the top), and the chapter rows of a 20,000-row bill sheet
// made again (the earlier ones removed first, as every run after the first does): ten runs of bill
// items, one per chapter of the sheet.
#include "generatedproject.h"

#include "grid/gridmodel.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/rows/chapterrows.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FindInFiftyThousandRows(benchmark::State& state) {
  ostrel::GridModel grid(50000 + ostrel::sheet::kFirstDataRow, 16, ostrel::sheet::kFirstDataRow, 1);
  for (int r = ostrel::sheet::kFirstDataRow; r < grid.rows(); ++r) {
    grid.setText(r, ostrel::sheet::kNameCol, QStringLiteral("浆砌片石边沟 M7.5砂浆 第%1段").arg(r));
    grid.setText(r, ostrel::sheet::kCodeCol, QStringLiteral("1-2-3-%1").arg(r % 9));
  }
  grid.setText(grid.rows() - 1, ostrel::sheet::kNameCol, QStringLiteral("现浇C30混凝土墩身"));
  for (auto _ : state) {
    const int found = grid.findRow(QStringLiteral("C30"), ostrel::sheet::kFirstDataRow, ostrel::sheet::kNameCol, true, false);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindInFiftyThousandRows)->Unit(benchmark::kMillisecond);

void BM_ChapterRowsOfTwentyThousandRows(benchmark::State& state) {
  bench::Project& p = bench::project(20000);
  const ostrel::store::Database& db = p.fixture.doc.gcdb;
  // Bill numbers over seven chapters (203-… to 703-…).
  db.execute(QStringLiteral("UPDATE tjb SET mc = '子目' || id WHERE lb = '子目'"));
  db.execute(QStringLiteral("UPDATE tjb SET deh = (2 + id % 6) || '03-' || id, debh = (2 + id % 6) || '03-' || id WHERE lb = '清单'"));
  for (auto _ : state) {
    const ostrel::sheet::ChapterRowsResult r = ostrel::sheet::generateChapterRows(p.fixture.doc, 1, true);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ChapterRowsOfTwentyThousandRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
