// The visible open of a project of about 20,000 estimate rows (1,818 bill items of 10 costed
// sub-items with 8 resource lines each), as 打开 runs it: the working copy made and opened, the
// document window with its project, information and resource trees, both estimate sheets built and
// the window painted. The document is closed again outside the timing.
// Counters: seconds (median), the ratio to the 1 s target, the sheet's rows, peak memory and the
// memory in use before the first open (the program, its main window and the generated project).

#include "calc/engine.h"
#include "generatedproject.h"
#include "measure.h"
#include "sheet/ui/estimatesheetview.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "shell/slottable.h"
#include "shell/ui/fortb.h"
#include "shell/ui/mdiform1.h"
#include "shell/ui/openproject.h"
#include "support/testhome.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace {

using namespace ostrel;

constexpr int kSubItems = 18180;  // with the bill items, chapters and total: 20,009 rows
constexpr double kTargetSeconds = 1;

// The generated project as a project file of the program folder, with its construction project and
// unit project and the unit costed.
QString projectFile(const test::TestHome& home) {
  bench::Project& p = bench::project(kSubItems);
  const store::Database& db = p.fixture.doc.gcdb;
  db.executeScript(QStringLiteral(
      "INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (1, 0, '某高速公路', 1, '', '', 1);"
      "INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (2, 1, '第一合同段', 2, '路线工程', '公路工程预算定额2007', 1);"));
  p.nameRows();
  calc::recalculateUnit(p.fixture.doc, 1);
  const QString path = home.file(QStringLiteral("我的工程文件/大型工程.qzgl"));
  db.copyFileTo(path);
  return path;
}

// Runs the event loop until the predicate holds (at most ten seconds).
template <typename F>
bool waitFor(F&& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

void BM_VisibleOpen(benchmark::State& state) {
  test::TestHome home;
  const QString path = projectFile(home);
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
BENCHMARK(BM_VisibleOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
