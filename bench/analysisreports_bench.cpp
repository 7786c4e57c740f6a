// The analysis reports of generated unit projects with their summary built: the unit-price
// analysis (单价分析表) of units of 10,000 to 500,000 rows generated and laid out part by part, one
// bill item of ten sub-items a part (1,000 to 50,000 parts), and of 10,000 rows with a price list of
// 3,000 resources more; the comprehensive analysis by category
// (综合单价分析表[分类显示]) of the same units, their resources totalled per bill item; and the quantity summary by chapter
// (人工、主要材料、机械台班数量汇总表) of a 50,000-row unit (400,000 resource lines over ten chapters).

#include "calc/summary/rcj.h"
#include "generatedproject.h"
#include "report/data/recordfetch.h"
#include "report/reportsession.h"
#include "report/reportstate.h"
#include "report/template/templatejson.h"
#include "support/shipped.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

// A document of the application holding a generated project with its summary.
struct Shown {
  ostrel::Documents app;
  std::unique_ptr<ostrel::report::ReportSession> session;

  Shown(int rows, const char* form) {
    bench::Project& p = bench::project(rows);
    ostrel::DocSlot& d = app.docslots[0];
    d = p.fixture.doc;
    d.program = &app;
    d.ckslot = QStringLiteral("0");
    if (!d.gcdb.queryOne(QStringLiteral("SELECT 1 FROM rcj WHERE lb = ? LIMIT 1"), {bench::kUnit})) ostrel::calc::rcj(d, bench::kUnit, 0);
    app.dqgc = 0;
    session = std::make_unique<ostrel::report::ReportSession>(app, 0);
    ostrel::report::installReportData(*session);
    auto tpl = ostrel::report::loadTemplateFile(ostrel::test::builtPath(QStringLiteral("报表文件/") + QString::fromUtf8(form)));
    if (!tpl) throw std::runtime_error("no template");
    session->setTemplate(std::move(*tpl));
  }
  ostrel::DocSlot& doc() { return app.docslots[0]; }
};

// Every part of the form shown, in one run; answers the number of parts.
int everyPart(Shown& s) {
  const ostrel::report::PartRun run(*s.session, ostrel::report::aheadThreads());
  ostrel::report::reportState(s.doc()).bbpart = 1;
  ostrel::report::reportState(s.doc()).bbreload = 1;
  benchmark::DoNotOptimize(s.session->generate());
  const int parts = ostrel::report::reportState(s.doc()).bbys;
  for (int part = 2; part <= parts; ++part) {
    ostrel::report::reportState(s.doc()).bbpart = part;
    benchmark::DoNotOptimize(s.session->generate());
  }
  return parts;
}

void BM_UnitPriceAnalysisOfEveryItem(benchmark::State& state) {
  Shown s(int(state.range(0)), "公路概预算/单价分析表.glbb");
  int parts = 0;
  for (auto _ : state) parts = everyPart(s);
  state.counters["parts"] = parts;
}
BENCHMARK(BM_UnitPriceAnalysisOfEveryItem)->ArgName("rows")->Arg(10000)->Arg(50000)->Arg(200000)->Arg(500000)->Unit(benchmark::kSecond)->Iterations(1);

// The same with a price list of a project's size: 3,000 resources besides the unit's own.
void BM_UnitPriceAnalysisWithLargePriceList(benchmark::State& state) {
  Shown s(int(state.range(0)), "公路概预算/单价分析表.glbb");
  const ostrel::store::Database& db = s.doc().gcdb;
  db.execute(QStringLiteral("INSERT INTO cjb (cjid, mc, dw, cjlb, dedj, scdj) WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n "
                            "WHERE k < 3000) SELECT 'bench' || k, '材料' || k, 'kg', 2, 1, 1 FROM n"));
  int parts = 0;
  for (auto _ : state) parts = everyPart(s);
  db.execute(QStringLiteral("DELETE FROM cjb WHERE cjid LIKE 'bench%'"));
  state.counters["parts"] = parts;
}
BENCHMARK(BM_UnitPriceAnalysisWithLargePriceList)->ArgName("rows")->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ClassifiedAnalysisOfEveryBill(benchmark::State& state) {
  Shown s(int(state.range(0)), "公路清单/综合单价分析表分类显示.glbb");
  for (auto _ : state) {
    ostrel::report::reportState(s.doc()).bbpart = 1;
    ostrel::report::reportState(s.doc()).bbreload = 1;
    benchmark::DoNotOptimize(s.session->generate());
  }
  state.counters["rows"] = s.session->report().records().count();
}
BENCHMARK(BM_ClassifiedAnalysisOfEveryBill)->ArgName("rows")->Arg(10000)->Arg(50000)->Arg(200000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_QuantitySummaryByChapter(benchmark::State& state) {
  Shown s(50000, "公路概预算/人工主要材料机械台班数量汇总表.glbb");
  // The form lists the main resources: labour, machines and every fourth material.
  // The mark the form reads is the price list's.
  s.doc().gcdb.execute(QStringLiteral("UPDATE cjb SET sc = CASE WHEN cjid IN (SELECT cjid FROM rcj WHERE lb = ? AND (cjlb <> 2 OR rowid % 4 = 0)) "
                                      "THEN 1 ELSE 0 END"),
                       {bench::kUnit});
  for (auto _ : state) {
    ostrel::report::reportState(s.doc()).bbpart = 1;
    ostrel::report::reportState(s.doc()).bbreload = 1;
    benchmark::DoNotOptimize(s.session->generate());
  }
  state.counters["rows"] = s.session->report().records().count();
}
BENCHMARK(BM_QuantitySummaryByChapter)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Text measurement needs the GUI application; no screen is used.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
