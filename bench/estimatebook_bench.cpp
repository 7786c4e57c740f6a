// The estimate book (总预算书) of a generated project of 10,000 bill items, each with one costed
// sub-item of 8 resource lines: fed from the project file by the report data, laid out with the
// shipped template and written to a PDF of about 500 pages, as 导出PDF does for one report.
// Counters: seconds (median), the ratio to the 5 s target, the records and pages, peak memory.

#include "calc/engine.h"
#include "generatedproject.h"
#include "measure.h"
#include "report/data/recordfetch.h"
#include "report/output/render.h"
#include "report/reportsession.h"
#include "report/reportstate.h"
#include "report/template/templatejson.h"
#include "support/shipped.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

constexpr int kItems = 10000;
constexpr double kTargetSeconds = 5;

void BM_EstimateBookToPdf(benchmark::State& state) {
  bench::Project& p = bench::project(kItems, 1);
  ostrel::Documents app;
  ostrel::DocSlot& d = app.docslots[0];
  static const bool costed = [&p] {
    p.nameRows();
    return ostrel::calc::recalculateUnit(p.fixture.doc, 1).total.has_value();
  }();
  if (!costed) {
    state.SkipWithError("the unit was not costed");
    return;
  }
  d = p.fixture.doc;
  d.program = &app;
  d.ckslot = QStringLiteral("0");
  app.dqgc = 0;
  ostrel::report::ReportSession session(app, 0);
  ostrel::report::installReportData(session);
  auto tpl = ostrel::report::loadTemplateFile(ostrel::test::builtPath(QStringLiteral("报表文件/公路概预算/总预算书.glbb")));
  if (!tpl) {
    state.SkipWithError("no template");
    return;
  }
  session.setTemplate(std::move(*tpl));
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("总预算书.pdf"));
  std::vector<double> times;
  int pages = 0;
  bench::resetPeakMemory();
  for (auto _ : state) {
    times.push_back(bench::seconds([&] {
      ostrel::report::reportState(d).bbpart = 1;
      ostrel::report::reportState(d).bbreload = 1;
      const ostrel::report::LaidOutReport out = session.generate();
      pages = int(out.pages.size());
      QString error;
      if (!ostrel::report::writePdf(out, pdf, &error)) state.SkipWithError(error.toUtf8().constData());
    }));
  }
  const double median = bench::median(times);
  state.counters["s_median"] = median;
  state.counters["x_target"] = median / kTargetSeconds;
  state.counters["records"] = session.report().records().count();
  state.counters["pages"] = pages;
  state.counters["pdf_MB"] = double(QFileInfo(pdf).size()) / (1 << 20);
  state.counters["peak_MB"] = bench::peakMegabytes();
}
BENCHMARK(BM_EstimateBookToPdf)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Text measurement and the PDF writer need the GUI application; no screen is used.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
