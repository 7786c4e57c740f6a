// The grid at estimate size: 20,000 rows loaded in one go, outline operations, grid files, and the
// view scrolling and painting offscreen.
#include "grid/gridfile.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

using ostrel::GridModel;
using ostrel::GridView;

namespace {

constexpr int kRows = 20000;
constexpr int kCols = 25;

QApplication& app() {
  static int argc = 1;
  static char name[] = "grid_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication instance(argc, argv);
  return instance;
}

// Fills the grid the way a sheet rebuild does: one row after another, each with its level,
// picture and colour, inside one batch.
void loadSheet(GridModel& g) {
  GridModel::Batch batch(g);
  g.setCols(kCols);
  g.setFixedRows(2);
  g.setFixedCols(1);
  g.setOutlineCol(1);
  g.setRows(2);
  QStringList texts;
  for (int c = 0; c < kCols; ++c) texts << QString();
  for (int i = 0; i < kRows; ++i) {
    const int level = i % 10 == 0 ? 1 : (i % 5 == 0 ? 2 : 3);
    texts[2] = QStringLiteral("2-1-%1").arg(i);
    texts[4] = QStringLiteral("挖掘机挖装土方");
    texts[8] = QString::number(i * 1.25);
    texts[10] = QString::number(i * 37.5);
    texts[kCols - 1] = QString::number(i + 1);
    const int r = g.addRow(texts);
    g.setOutlineLevel(r, level);
    g.setRowPicture(r, level == 1 ? 4 : level == 2 ? 1 : 2);
    if (level < 3)
      g.setBackColor({r, 2, r, kCols - 1}, level == 1 ? QColor(0xff, 0xff, 0xe1) : QColor(0xe1, 0xff, 0xff));
  }
}

void BM_GridSheetLoad(benchmark::State& state) {
  for (auto _ : state) {
    GridModel g;
    loadSheet(g);
    benchmark::DoNotOptimize(g.visibleRows().size());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_GridSheetLoad)->Unit(benchmark::kMillisecond);

void BM_GridAppendRows(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<QString> texts(size_t(kRows) * kCols);
    for (int i = 0; i < kRows; ++i) texts[size_t(i) * kCols + 2] = QString::number(i);
    GridModel g(2, kCols, 2, 1);
    state.ResumeTiming();
    g.appendRows(kRows, std::move(texts));
    benchmark::DoNotOptimize(g.rows());
  }
}
BENCHMARK(BM_GridAppendRows)->Unit(benchmark::kMillisecond);

// A row opened in the middle of a sheet of state.range(0) rows (every row with its texts, one in five
// coloured) and taken away again, as typing and 插入 / 删除 do.
void BM_GridInsertRemoveMiddle(benchmark::State& state) {
  const int rows = int(state.range(0));
  std::vector<QString> texts(size_t(rows) * kCols);
  for (int i = 0; i < rows; ++i) {
    QString* row = texts.data() + size_t(i) * kCols;
    row[2] = QStringLiteral("2-1-%1").arg(i);
    row[4] = QStringLiteral("挖掘机挖装土方");
    for (int c = 8; c < kCols - 1; ++c) row[c] = QString::number(i * 1.25 + c);
    row[kCols - 1] = QString::number(i + 1);
  }
  GridModel g(2, kCols, 2, 1);
  g.appendRows(rows, std::move(texts));
  for (int r = 2; r < g.rows(); r += 5) g.setBackColor({r, 2, r, kCols - 1}, QColor(0xe1, 0xff, 0xff));
  const int middle = g.rows() / 2;
  for (auto _ : state) {
    g.insertDataRows(middle, 1);
    g.setText(middle, 2, QStringLiteral("1-1-9-5"));
    g.removeDataRows(middle, 1);
    benchmark::DoNotOptimize(g.rows());
  }
}
BENCHMARK(BM_GridInsertRemoveMiddle)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_GridOutline(benchmark::State& state) {
  GridModel g;
  loadSheet(g);
  for (auto _ : state) {
    g.outline(1);
    benchmark::DoNotOptimize(g.visibleRows().size());
    g.outline(-1);
    benchmark::DoNotOptimize(g.visibleRows().size());
  }
}
BENCHMARK(BM_GridOutline)->Unit(benchmark::kMillisecond);

void BM_GridFileRoundTrip(benchmark::State& state) {
  GridModel g;
  loadSheet(g);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("grid.qzzj"));
  for (auto _ : state) {
    ostrel::gridfile::save(g, path);
    GridModel back;
    ostrel::gridfile::load(back, path);
    benchmark::DoNotOptimize(back.rows());
  }
}
BENCHMARK(BM_GridFileRoundTrip)->Unit(benchmark::kMillisecond);

// Scrolls through the whole expanded sheet a page at a time, painting each page.
void BM_GridViewScrollPaint(benchmark::State& state) {
  app();
  GridModel g;
  loadSheet(g);
  GridView view;
  view.setModel(&g);
  view.setOutlineBar(true);
  view.resize(1200, 800);
  view.show();
  QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  QScrollBar* bar = view.verticalScrollBar();
  int pages = 0;
  for (auto _ : state) {
    const int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? 0 : next);
    QPainter painter(&image);
    view.viewport()->render(&painter);
    ++pages;
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_GridViewScrollPaint)->Unit(benchmark::kMillisecond);

}  // namespace
