// The visible open of a generated project of 10,000, 50,000 or 200,000 costed sub-items (bill items
// of 10 sub-items with 8 resource lines each; about 11,000, 55,000 and 220,000 sheet rows), as 打开
// runs it: the working copy made and opened, the
// document window with its project, information and resource trees, both estimate sheets built and
// the window painted. The document is closed again outside the timing.
// Counters: seconds (median), the ratio to the 1 s target, the sheet's rows, peak memory and the
// memory in use before the first open (the program, its main window and the generated project).
// BM_HeldProjectMemory: the peak memory of a process of its own (this program started again,
// holding nothing else) that opens a generated project of 10,000, 50,000 or 200,000 sub-items and
// recalculates the unit once, as the user's first 造价计算: with window 1 through the program's
// main window (the document window and its sheets too), with window 0 the document alone (its
// working copy opened as the program opens it, and the engine); with window 2 through the main
// window's 造价计算 of every figure with the summary (the menu's command) and then 报表输出.
// BM_RateChangedMemory: the same process through the main window, but the unit's management-fee
// rate is changed after opening, so that its first 造价计算 gives every row new figures and writes
// them all.

#include "base/freememory.h"
#include "calc/engine.h"
#include "calc/rates/feerates.h"
#include "document/projectfile.h"
#include "generatedproject.h"
#include "measure.h"
#include "sheet/ui/estimatesheetview.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "shell/slottable.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/openproject.h"
#include "store/keyedcopy.h"
#include "store/writeaheadlog.h"
#include "support/shipped.h"
#include "support/testhome.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTabWidget>
#include <QTimer>

namespace {

using namespace ostrel;

constexpr double kTargetSeconds = 1;

// The generated project as a project file of the program folder, left as 造价计算 and 保存 leave it.
QString projectFile(const test::TestHome& home, int subItems) {
  const QString path = home.file(QStringLiteral("我的工程文件/大型工程.qzgl"));
  bench::saveCostedProject(subItems, path);
  return path;
}

// Runs the event loop until the predicate holds (at most a minute).
template <typename F>
bool waitFor(F&& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

void BM_VisibleOpen(benchmark::State& state) {
  test::TestHome home;
  const QString path = projectFile(home, int(state.range(0)));
  MDIForm1 main(loadBranding());
  main.resize(1400, 900);
  main.show();
  waitFor([] { return true; });
  AppState& app = AppState::instance();
  std::vector<double> times;
  int rows = 0;
  bench::resetPeakMemory();
  const double before = bench::residentMegabytes();
  for (auto _ : state) {
    OpenedProject opened;
    times.push_back(bench::seconds([&] {
      opened = opengcfile(main, path);
      QApplication::processEvents();  // layouts and the first paint
    }));
    state.PauseTiming();
    Fortb* window = opened.status == OpenedProject::Status::Opened ? main.gcform(opened.slot) : nullptr;
    if (!window || !window->mstj(1)) {
      state.SkipWithError("the project did not open");
      break;
    }
    rows = window->mstj(1)->sheet().grid().dataRowCount();
    window->closeQuery = [] { return true; };
    window->unload();
    if (!waitFor([&] { return !SlotTable(app).anyOpen() && !main.Timer2->isActive(); })) {
      state.SkipWithError("the document did not close");
      break;
    }
    // The closed window is deleted as the program's event loop would delete it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  const double median = bench::median(times);
  state.counters["s_median"] = median;
  state.counters["x_target"] = median / kTargetSeconds;
  state.counters["rows"] = rows;
  state.counters["peak_MB"] = bench::peakMegabytes();
  state.counters["before_MB"] = before;
  state.counters["after_MB"] = bench::residentMegabytes();
}
BENCHMARK(BM_VisibleOpen)->ArgName("rows")->Arg(10000)->Arg(50000)->Arg(200000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(5);

void printMemory() {
  printf("%f %f\n", bench::peakMegabytes(), bench::residentMegabytes());
  fflush(stdout);
}

// A changed management-fee rate of the document's unit, as the benchmarks of the engine change it:
// every content row and every parent gets new figures.
void changeRates(DocSlot& doc) {
  doc.gcdb.execute(QStringLiteral("update fl set glf=glf+0.25 where sy=?"), {doc.dqsy});
  calc::rereadRates(doc);
}

// The document alone: the working copy opened as the program opens it, the unit recalculated.
int holdDocument(const QString& path, bool ratesChanged) {
  DocSlot doc;
  const QString work = path + QStringLiteral(".work");
  doc.gcdb = store::openKeyedCopy(path, test::builtKeys().project, work, store::OpenMode::ReadWrite, document::checkProjectTables);
  store::useWriteAheadLog(doc.gcdb);
  doc.dqsy = bench::kUnit;
  doc.xsfmt = QStringLiteral("0.00");
  if (ratesChanged) changeRates(doc);
  calc::recalculateUnit(doc, 1);
  printMemory();
  doc.gcdb.close();
  QFile::remove(work);
  return 0;
}

// The process started by BM_HeldProjectMemory and BM_RateChangedMemory: opens the project,
// recalculates its unit (its rates changed first if asked) and prints its peak and present memory in
// MB ("peak rss"). Answers the exit code.
int holdProject(const QString& path, int withWindow, int rateChanges) {
  if (withWindow == 0) return holdDocument(path, rateChanges > 0);
  test::TestHome home;
  MDIForm1 main(loadBranding());
  main.resize(1400, 900);
  main.show();
  const OpenedProject opened = opengcfile(main, path);
  Fortb* window = opened.status == OpenedProject::Status::Opened ? main.gcform(opened.slot) : nullptr;
  if (!window) return 1;
  QApplication::processEvents();
  if (withWindow == 2) {
    // The menu's 造价计算 (every figure of the unit with its summary), then the report page.
    window->recalculateAll();
    QApplication::processEvents();
    window->SSTab1_0->setCurrentIndex(Fortb::kReportPage);
    QApplication::processEvents();
  }
  // Each change of the rates is followed by its 造价计算; without one, 造价计算 once.
  for (int i = 0; withWindow == 1 && i < std::max(rateChanges, 1); ++i) {
    if (rateChanges > 0) changeRates(AppState::instance().slot(opened.slot));
    window->recalculateUnit(1);
    QApplication::processEvents();
  }
  printMemory();
  window->closeQuery = [] { return true; };
  window->unload();
  return 0;
}

constexpr char kHoldVariable[] = "OSTREL_BENCH_HOLD_PROJECT";
constexpr char kWindowVariable[] = "OSTREL_BENCH_HOLD_WINDOW";
constexpr char kRatesVariable[] = "OSTREL_BENCH_HOLD_RATES_CHANGED";

// Runs holdProject in a process of its own and reports its figures.
void measureHeldProject(benchmark::State& state, int rateChanges) {
  test::TestHome home;
  const QString path = projectFile(home, int(state.range(0)));
  double peak = 0, resident = 0;
  for (auto _ : state) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kHoldVariable), path);
    env.insert(QString::fromLatin1(kWindowVariable), QString::number(state.range(1)));
    env.insert(QString::fromLatin1(kRatesVariable), QString::number(rateChanges));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
      state.SkipWithError("the program did not hold the project");
      break;
    }
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    peak = figures.value(0).toDouble();
    resident = figures.value(1).toDouble();
  }
  state.counters["peak_MB"] = peak;
  state.counters["held_MB"] = resident;
}

void BM_HeldProjectMemory(benchmark::State& state) { measureHeldProject(state, 0); }
BENCHMARK(BM_HeldProjectMemory)
    ->ArgNames({"rows", "window"})
    ->ArgsProduct({{10000, 50000, 200000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Window 2: the main window's 造价计算 of every figure, with the summary, and then 报表输出.
BENCHMARK(BM_HeldProjectMemory)
    ->ArgNames({"rows", "window"})
    ->ArgsProduct({{10000, 50000, 200000, 500000}, {2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// state.range(2): how many times the rates change, each followed by 造价计算.
void BM_RateChangedMemory(benchmark::State& state) { measureHeldProject(state, int(state.range(2))); }
BENCHMARK(BM_RateChangedMemory)
    ->ArgNames({"rows", "window", "changes"})
    ->ArgsProduct({{10000, 50000, 200000}, {1}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  ostrel::setUpAllocation();  // as the program sets it up
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (const QString held = qEnvironmentVariable(kHoldVariable); !held.isEmpty()) {
    return holdProject(held, qEnvironmentVariable(kWindowVariable).toInt(),
                       qEnvironmentVariable(kRatesVariable).toInt());
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
