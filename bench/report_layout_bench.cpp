// Laying out a report of 10,000 detail rows: pagination alone, and every page built with its
// texts; a growing name column with Chinese text that wraps, formatted amounts, blank-row fill.
#include "report/layout/layout.h"
#include "report/output/render.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

using namespace ostrel::report;

namespace {

Template bookTemplate() {
  Template t;
  t.title = QStringLiteral("总预算书");
  t.pageHeader.height = 1.5;
  // Held by reference, so that the text and the docking set below reach the box inside the
  // template and not a copy.
  Box& pages = t.pageHeader.addBox(BoxKind::Memo, QStringLiteral("bb3"));
  pages.text = QStringLiteral("第[#PageNumber#]页 共[#PageCount#]页");
  pages.dock = Dock::Right;
  t.pageFooter.height = 1.0;
  // The expression refers to the 金额 field by name, so it has to follow that entry of the names
  // array below.
  t.pageFooter.addBox(BoxKind::Memo, QStringLiteral("bh1")).text = QStringLiteral("本页小计[#Sum(金额):0.00#]");
  DetailGrid& g = t.grid;
  g.appendBlankRows = true;
  // names, types and widths are parallel arrays read by the same index; a new column needs an
  // entry in each and a higher loop limit. The widths add up to 17.5.
  const char16_t* names[] = {u"编码", u"名称", u"单位", u"数量", u"单价", u"金额"};
  const FieldType types[] = {FieldType::String, FieldType::String, FieldType::String,
                             FieldType::Float,  FieldType::Currency, FieldType::Currency};
  const double widths[] = {2.2, 6.5, 1.3, 2.3, 2.3, 2.9};
  for (int i = 0; i < 6; ++i) {
    const QString name = QString::fromUtf16(names[i]);
    g.fields.append({name, types[i]});
    Column c{name};
    c.dataField = name;
    c.width = widths[i];
    // Column 3, the quantity, shows three decimals; columns 4 and 5, the amounts, show two with
    // thousands separators; the text columns get no format.
    c.format = i == 3 ? QStringLiteral("0.000;;#") : (i > 3 ? QStringLiteral("#,##0.00;;#") : QString());
    // Only the name column may grow, so the row heights depend on its text alone.
    c.canGrow = i == 1;
    g.columns.append(c);
    g.title.cells.append(TitleCell{name, name});
  }
  return t;
}

// The values are keyed by field name and must use the names set in bookTemplate. Row heights vary
// on purpose: every 7th name gets a long addition and every 11th two forced line breaks, so rows 0
// and 77 get both.
Recordset bookRows(const Template& t, int count) {
  Recordset r(t.grid.fields);
  for (int i = 0; i < count; ++i) {
    QString name = QStringLiteral("路基土石方工程第%1项").arg(i);
    if (i % 7 == 0) name += QStringLiteral("，包括挖除非适用材料、借土填方、利用方填筑和结构物台背回填");
    if (i % 11 == 0) name += QStringLiteral("\n【项目特征】\n1、土质类别：综合");
    // The amount is the product of the quantity and price beside it: row 8 has 1001 × 20.5 =
    // 20,520.5.
    r.append({{QStringLiteral("编码"), QStringLiteral("204-1-%1").arg(i)},
              {QStringLiteral("名称"), name},
              {QStringLiteral("单位"), QStringLiteral("m3")},
              {QStringLiteral("数量"), 1000.0 + i * 0.125},
              {QStringLiteral("单价"), 12.5 + i % 100},
              {QStringLiteral("金额"), (1000.0 + i * 0.125) * (12.5 + i % 100)}});
  }
  return r;
}

void BM_Paginate(benchmark::State& state) {
  const Template t = bookTemplate();
  const Recordset r = bookRows(t, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new Layout for each iteration, so that no pagination result carries over from the one
    // before.
    Layout layout(t, r);
    benchmark::DoNotOptimize(layout.paginate());
  }
}
BENCHMARK(BM_Paginate)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LayOutAllPages(benchmark::State& state) {
  const Template t = bookTemplate();
  const Recordset r = bookRows(t, static_cast<int>(state.range(0)));
  int pages = 0;
  for (auto _ : state) {
    const LaidOutReport out = layOut(t, r);
    pages = static_cast<int>(out.pages.size());
    benchmark::DoNotOptimize(out);
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_LayOutAllPages)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PaintPageImage(benchmark::State& state) {
  const Template t = bookTemplate();
  // The layout is done once outside the loop, with 100 rows, as only the painting of the first
  // page is measured.
  const LaidOutReport out = layOut(t, bookRows(t, 100));
  for (auto _ : state) benchmark::DoNotOptimize(pageImage(out, 0, 96));
}
BENCHMARK(BM_PaintPageImage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Text measurement needs the GUI application; no screen is used.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The platform variable is read while this object is constructed, so it has to be set earlier.
  // Qt also takes its own options out of argc and argv before the benchmark library parses the
  // rest.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows; whatever remains is an unknown argument and ends
  // the run before any benchmark starts.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
