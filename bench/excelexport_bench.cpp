// The Excel estimate export of a generated 20,000-row unit project with its resource summary:
// every shipped template filled into one workbook.

#include "calc/summary/rcj.h"
#include "exchange/excel/estimateexport.h"
#include "generatedproject.h"
#include "support/shipped.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Times exportEstimate filling the whole template list into one .xlsx. The project, its resource
// summary and the template list are ready before the loop, so the figure holds the export alone.
void BM_ExcelExportAllTemplates(benchmark::State& state) {
  bench::Project& p = bench::project(20000);
  ostrel::DocSlot& d = p.fixture.doc;
  // bench::project keeps one project per size for the process, so the summary is computed only
  // while the unit has no rcj row.
  if (!d.gcdb.queryOne(QStringLiteral("SELECT 1 FROM rcj WHERE lb = ? LIMIT 1"), {bench::kUnit})) ostrel::calc::rcj(d, bench::kUnit, 0);
  d.dqsy = bench::kUnit;
  const ostrel::ProgramValues app;
  const auto templates = ostrel::exchange::excelTemplates(ostrel::test::builtPath(QStringLiteral("导出格式/清单计价")));
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("export.xlsx"));
  for (auto _ : state) {
    QString error;
    if (!ostrel::exchange::exportEstimate(d, app, templates, target, {}, &error)) state.SkipWithError(error.toUtf8().constData());
  }
  state.counters["templates"] = static_cast<double>(templates.size());
  // Rows of all levels: 1 total + 10 chapters + 2,000 bill items + 20,000 sub-items = 22,011.
  state.counters["rows"] = static_cast<double>(d.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = ?"), {bench::kUnit}).toInt());
}
BENCHMARK(BM_ExcelExportAllTemplates)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
