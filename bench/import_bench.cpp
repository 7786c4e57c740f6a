// Importing a client's bill of 10,000 lines from an .xlsx workbook: 20 chapters of 100 items, each
// item with 4 quota sub-items of the sample library; read, roles guessed, rows classified, written
// with their library content and prices, and the unit recalculated. The project is made afresh
// outside the timing for each run.
#include "calc/engine.h"
#include "exchange/import/importgrid.h"
#include "exchange/import/importrows.h"
#include "exchange/import/importsource.h"
#include "library/documentlibrary.h"
#include "library/quotas/quotatables.h"

#include "shell/appstate.h"
#include "support/programdoc.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QFile>

using namespace ostrel;

namespace {

// Writes a bill workbook with libxlsxwriter, then times the path from that file to a recalculated
// unit. One ImportData carries the lines along: filled from the source table, given its roles,
// classified against the quota library and handed to importRows. The three counts shape the
// workbook and also give the number of imported lines the benchmark expects, so a change here
// reaches both.
constexpr int kChapters = 20;
constexpr int kItemsPerChapter = 100;
constexpr int kSubItemsPerItem = 4;  // 20 × (1 + 100 × 5) = 10,020 lines

// QCoreApplication refers to argc and argv for as long as it lives, so they are static like the
// instance.
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "import_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

void writeBill(const QString& path) {
  static const char* const quotas[] = {"1-1-9-5", "1-1-11-9", "1-1-15-24", "1-1-18-4"};
  lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "工程量清单");
  const char* const header[] = {"编号", "项目名称", "单位", "工程数量"};
  for (int c = 0; c < 4; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);
  lxw_row_t r = 1;
  for (int ch = 1; ch <= kChapters; ++ch) {
    // A chapter line has text in the name column only; its code, unit and quantity cells stay
    // empty.
    worksheet_write_string(sheet, r++, 1, QStringLiteral("第%1章").arg(ch).toUtf8().constData(), nullptr);
    for (int i = 1; i <= kItemsPerChapter; ++i) {
      // Chapter 1 gives the codes 103-1 to 103-100, chapter 20 gives 2003-1 to 2003-100.
      worksheet_write_string(sheet, r, 0, QStringLiteral("%1-%2").arg(ch * 100 + 3).arg(i).toUtf8().constData(), nullptr);
      worksheet_write_string(sheet, r, 1, QStringLiteral("清单项%1").arg(i).toUtf8().constData(), nullptr);
      worksheet_write_string(sheet, r, 2, "m3", nullptr);
      // r moves on only with the last cell, so the four writes of a line share one row.
      worksheet_write_number(sheet, r++, 3, 1000 + i, nullptr);
      for (int s = 0; s < kSubItemsPerItem; ++s) {
        worksheet_write_string(sheet, r, 0, quotas[s], nullptr);
        worksheet_write_string(sheet, r, 1, "子目", nullptr);
        worksheet_write_string(sheet, r, 2, "1000m3", nullptr);
        worksheet_write_number(sheet, r++, 3, 1 + i / 100.0, nullptr);
      }
    }
  }
  // libxlsxwriter assembles the file here and frees the book and its sheet, so neither pointer may
  // be used afterwards.
  workbook_close(book);
}

void ImportBill(benchmark::State& state) {
  app();
  test::TestHome home;
  const QString path = home.file(QStringLiteral("清单.xlsx"));
  writeBill(path);
  for (auto _ : state) {
    state.PauseTiming();
    DocSlot doc = test::documentOfTheProgram();
    doc.gcdb = test::makeSampleProject(home);
    library::opendek(doc, test::sampleLibrary(home));
    doc.dqsy = 2;
    doc.gclb = QStringLiteral("一类");
    doc.zblx = 1;
    state.ResumeTiming();

    exchange::ImportData data = exchange::importData(exchange::readSourceTable(path, {}));
    data.roles = exchange::guessRoles(data);
    const library::QuotaTable quotas(library::QuotaLibrary(doc.dedb), doc.detable);
    // The predicate tells classify whether a code is found in the quota table of the document's
    // library.
    exchange::classify(data, [&quotas](const QString& n) { return quotas.find(n).has_value(); });
    const exchange::ImportResult result = exchange::importRows(doc, data, {});
    calc::recalculateUnit(doc, 1);
    benchmark::DoNotOptimize(result.imported);

    state.PauseTiming();
    // The header row is not part of the expected count: 20 × (1 + 100 × (1 + 4)) = 10,020.
    if (result.imported != kChapters * (1 + kItemsPerChapter * (1 + kSubItemsPerItem))) state.SkipWithError("rows missing");
    doc.gcdb.close();
    // The home folder is shared by the runs, so this file is removed, after the database is
    // closed, before the next project is made.
    QFile::remove(home.file(QStringLiteral("~$示例公路工程.qzgl")));
    state.ResumeTiming();
  }
}
BENCHMARK(ImportBill)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
