// Opening and saving generated projects of 5k and 50k sub-items (about 5 and 50 MB): the working
// copy made from the project file (a checked byte copy) and opened with the key, and the save of
// the open working copy over the project file (a checked byte copy beside it, fsynced and renamed).
// Counters: seconds (median), the ratio to a plain file copy of the same file, the file's size and
// peak memory.

#include "generatedproject.h"
#include "measure.h"
#include "store/database.h"
#include "support/shipped.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>

namespace {

using bench::Project;
using ostrel::store::Database;
using ostrel::store::OpenMode;

double plainCopySeconds(const QString& source, const QString& target) {
  QFile::remove(target);
  const double s = bench::seconds([&] { QFile::copy(source, target); });
  QFile::remove(target);
  return s;
}

void report(benchmark::State& state, const std::vector<double>& times, double copy, const QString& file) {
  const double median = bench::median(times);
  state.counters["s_median"] = median;
  state.counters["x_copy"] = copy > 0 ? median / copy : 0;
  state.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
  state.counters["peak_MB"] = bench::peakMegabytes();
}

void BM_OpenProject(benchmark::State& state) {
  Project& p = bench::project(int(state.range(0)));
  // The project file as saved: the generated one is open with its changes partly in its log.
  const QString source = p.fixture.folder() + QStringLiteral("/saved.qzgl");
  p.fixture.doc.gcdb.copyFileTo(source);
  const QString work = p.fixture.folder() + QStringLiteral("/~$open.qzgl");
  const QString key = ostrel::test::builtKeys().project;
  std::vector<double> times, copies;
  bench::resetPeakMemory();
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(work);
    copies.push_back(plainCopySeconds(source, work + QStringLiteral(".plain")));
    state.ResumeTiming();
    times.push_back(bench::seconds([&] {
      ostrel::store::copyKeyedFile(source, key, work);
      Database db = Database::open(work, key, OpenMode::ReadWrite);
      benchmark::DoNotOptimize(db.scalar(QStringLiteral("select count(*) from gcxx")));
      db.close();
    }));
  }
  QFile::remove(work);
  report(state, times, bench::median(copies), source);
}

void BM_SaveProject(benchmark::State& state) {
  Project& p = bench::project(int(state.range(0)));
  const Database& db = p.fixture.doc.gcdb;
  const QString target = p.fixture.folder() + QStringLiteral("/saved.qzgl");
  std::vector<double> times, copies;
  bench::resetPeakMemory();
  for (auto _ : state) {
    state.PauseTiming();
    copies.push_back(plainCopySeconds(db.path(), target + QStringLiteral(".plain")));
    db.execute(QStringLiteral("update gcxx set nr=nr where rowid=1"));  // an edit since the last save
    state.ResumeTiming();
    times.push_back(bench::seconds([&] { db.copyFileTo(target); }));
  }
  QFile::remove(target);
  report(state, times, bench::median(copies), db.path());
}

BENCHMARK(BM_OpenProject)->ArgName("rows")->Arg(5000)->Arg(50000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->ArgName("rows")->Arg(5000)->Arg(50000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
