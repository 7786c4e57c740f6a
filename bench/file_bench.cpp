// Opening and saving generated projects of 5k and 50k sub-items (about 5 and 50 MB): the working
// copy made from the project file (a checked byte copy) and opened with the key once, checked to be
// a project on the connection the document then uses, and the save of the open working copy over
// the project file (a checked byte copy beside it, fsynced and renamed). Each opening is of a file
// with a salt of its own, so its key is derived as on the first opening of a file in a run.
// Counters: seconds (median), the ratio to a plain file copy of the same file, the keys derived
// per opening or save, the file's size and peak memory. BM_DeriveKey times one derivation of a key
// from the passphrase, what each opening or save saves for every key it no longer derives.

#include "document/projectfile.h"
#include "generatedproject.h"
#include "measure.h"
#include "store/cipherkey.h"
#include "store/database.h"
#include "store/keyedcopy.h"
#include "support/shipped.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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

// The project as a new file under a salt of its own, written by the cipher (attached while empty)
// so that no key of it is known to the process yet.
void saveWithNewSalt(const Database& db, const QString& target, const QString& key) {
  QFile::remove(target);
  QFile empty(target);
  empty.open(QIODevice::WriteOnly);
  empty.close();
  const QString alias = QStringLiteral("fresh");
  db.attach(target, key, alias);
  db.executeScript(QStringLiteral("PRAGMA fresh.kdf_iter = 64000;"));
  db.scalar(QStringLiteral("SELECT sqlcipher_export('fresh')"));
  db.detach(alias);
}

void BM_OpenProject(benchmark::State& state) {
  Project& p = bench::project(int(state.range(0)));
  const QString source = p.fixture.folder() + QStringLiteral("/saved.qzgl");
  const QString work = p.fixture.folder() + QStringLiteral("/~$open.qzgl");
  const QString key = ostrel::test::builtKeys().project;
  std::vector<double> times, copies;
  int derived = 0;
  bench::resetPeakMemory();
  for (auto _ : state) {
    state.PauseTiming();
    saveWithNewSalt(p.fixture.doc.gcdb, source, key);
    QFile::remove(work);
    copies.push_back(plainCopySeconds(source, work + QStringLiteral(".plain")));
    const int before = ostrel::store::cipherKeysDerived();
    state.ResumeTiming();
    times.push_back(bench::seconds([&] {
      Database db = ostrel::store::openKeyedCopy(source, key, work, OpenMode::ReadWrite, ostrel::document::checkProjectTables);
      benchmark::DoNotOptimize(db.scalar(QStringLiteral("select count(*) from gcxx")));
      db.close();
    }));
    derived += ostrel::store::cipherKeysDerived() - before;
  }
  QFile::remove(work);
  report(state, times, bench::median(copies), source);
  state.counters["keys_derived"] = double(derived) / double(state.iterations());
}

void BM_SaveProject(benchmark::State& state) {
  Project& p = bench::project(int(state.range(0)));
  const Database& db = p.fixture.doc.gcdb;
  const QString target = p.fixture.folder() + QStringLiteral("/saved.qzgl");
  std::vector<double> times, copies;
  int derived = 0;
  bench::resetPeakMemory();
  for (auto _ : state) {
    state.PauseTiming();
    copies.push_back(plainCopySeconds(db.path(), target + QStringLiteral(".plain")));
    db.execute(QStringLiteral("update gcxx set nr=nr where rowid=1"));  // an edit since the last save
    const int before = ostrel::store::cipherKeysDerived();
    state.ResumeTiming();
    times.push_back(bench::seconds([&] { db.copyFileTo(target, ostrel::document::checkProjectTables); }));
    derived += ostrel::store::cipherKeysDerived() - before;
  }
  QFile::remove(target);
  report(state, times, bench::median(copies), db.path());
  state.counters["keys_derived"] = double(derived) / double(state.iterations());
}

void BM_DeriveKey(benchmark::State& state) {
  const QString key = ostrel::test::builtKeys().project;
  const QString file = QDir::temp().filePath(QStringLiteral("ostrel-salt-%1").arg(QCoreApplication::applicationPid()));
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    QFile salt(file);
    salt.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray bytes(16, '\0');
    for (char& b : bytes) b = char(QRandomGenerator::global()->bounded(256));
    salt.write(bytes);
    salt.close();
    state.ResumeTiming();
    times.push_back(bench::seconds([&] { benchmark::DoNotOptimize(ostrel::store::cipherKey(file, key)); }));
  }
  QFile::remove(file);
  state.counters["s_median"] = bench::median(times);
}

BENCHMARK(BM_DeriveKey)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->ArgName("rows")->Arg(5000)->Arg(50000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->ArgName("rows")->Arg(5000)->Arg(50000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
