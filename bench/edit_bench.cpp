// Single edits in generated unit projects of 1k / 10k / 50k sub-items, as the estimate sheet runs
// them after the engineer presses Enter: the row's fee build-up (calc::jsfy) and the row with
// its ancestors and the unit's totals (calc::jszj, Recalc::BranchAndTotals). A quota edit changes a resource line
// of the row first; a quantity edit its gcl. Counters: milliseconds per edit (median; wall clock,
// which includes the two commits' waits for the disk, and CPU), the ratio of each to the same edit at
// 1k (an edit should not grow with the unit), the estimate rows it read and peak memory. The rows
// read follow the children of the row's ancestors: a chapter of these projects holds a tenth of the
// bill items, so they grow with the unit.

#include "calc/engine.h"
#include "generatedproject.h"
#include "measure.h"

#include <benchmark/benchmark.h>

using ostrel::calc::Recalc;
using ostrel::calc::RowCosting;

namespace {

using bench::kUnit;
using bench::Project;

std::map<std::pair<int, int>, std::pair<double, double>> medians;  // (kind, rows) -> wall and CPU seconds

void edit(benchmark::State& state, int kind) {
  const int rows = int(state.range(0));
  Project& p = bench::project(rows);
  ostrel::DocSlot& doc = p.fixture.doc;
  const auto& db = doc.gcdb;
  ostrel::calc::recalculateUnit(doc, 1);  // as after opening: computed once
  std::vector<double> times, cpu;
  size_t next = 0;
  int read = 0;
  bench::resetPeakMemory();
  for (auto _ : state) {
    state.PauseTiming();
    const qint64 id = p.items[(next += 7919) % p.items.size()];
    const double step = times.size() % 2 ? 0.5 : -0.5;
    if (kind == 0) {
      db.execute(QStringLiteral("update hlb set dedj=dedj+? where id=? and cjid='c3'"), {step, id});
    } else {
      db.execute(QStringLiteral("update tjb set gcl=gcl+? where id=?"), {step, id});
    }
    state.ResumeTiming();
    times.push_back(bench::seconds([&] {
      cpu.push_back(bench::cpuSeconds([&] {
        read = ostrel::calc::jsfy(doc, kUnit, 1, id, RowCosting::Costed).rowsRead +
               ostrel::calc::jszj(doc, kUnit, 1, Recalc::BranchAndTotals, id).rowsRead;
      }));
    }));
  }
  const double median = bench::median(times);
  const double cpuMedian = bench::median(cpu);
  medians[{kind, rows}] = {median, cpuMedian};
  state.counters["ms_median"] = median * 1000;
  state.counters["cpu_ms_median"] = cpuMedian * 1000;
  state.counters["peak_MB"] = bench::peakMegabytes();
  state.counters["rows_read"] = read;  // the row, its ancestors with their children, the top and formula rows
  const auto small = medians.find({kind, 1000});
  if (small != medians.end() && small->second.first > 0) {
    state.counters["x_1k"] = median / small->second.first;
    state.counters["cpu_x_1k"] = cpuMedian / small->second.second;
  }
}

void BM_EditQuota(benchmark::State& state) { edit(state, 0); }
void BM_EditQuantity(benchmark::State& state) { edit(state, 1); }

BENCHMARK(BM_EditQuota)->ArgName("rows")->Arg(1000)->Arg(10000)->Arg(50000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditQuantity)->ArgName("rows")->Arg(1000)->Arg(10000)->Arg(50000)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
