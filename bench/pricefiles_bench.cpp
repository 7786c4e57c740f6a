// Price files kept outside projects: a 20,000-entry price file opened against a library of 20,000
// materials (the price-file window's listing), three such files weighted into a fourth, and a
// name query over a guide-price file of 100,000 prices.

#include "base/keys.h"
#include "library/prices/guideprices.h"
#include "library/prices/pricefileedit.h"
#include "library/prices/pricefiles.h"
#include "library/prices/priceweighting.h"
#include "store/database.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ostrel;
using store::Database;
using store::Statement;

constexpr int kMaterials = 20000;
constexpr int kGuidePrices = 100000;

// The member order matters: library and folder are initialised from home, which must therefore be
// declared first. It is also destroyed last, after the paths that depend on it.
struct Setup {
  test::TestHome home;
  QString library = test::sampleLibrary(home);
  QString folder = home.file(QStringLiteral("价格文件"));
  QStringList files;

  Setup() {
    {
      // The inner block ends this connection, after the commit, before createPriceFile is given
      // the same library path.
      const Database lib = Database::open(library, Keys::current().library, store::OpenMode::ReadWrite);
      auto tx = lib.transaction();
      Statement add = lib.prepare(QStringLiteral("INSERT INTO CJB (cjid, mc, dw, dedj, scdj, cjlb) VALUES (?, ?, 't', ?, ?, 2)"));
      for (int i = 0; i < kMaterials; ++i) {
        // The two prices cycle with different periods, so they differ for most materials: i = 75
        // gives 10 + 75 = 85 and 12 + 5 = 17.
        add.bindAll({QStringLiteral("G%1").arg(i), QStringLiteral("材料%1").arg(i), 10 + i % 90, 12 + i % 70});
        add.execute();
      }
      tx.commit();
    }
    for (int f = 1; f <= 3; ++f) {
      const QString path = folder + QStringLiteral("/%1季度价格.qzjg").arg(f);
      library::createPriceFile(path, library, QStringLiteral("公路工程预算定额2007"), QStringLiteral("%1季度").arg(f), QString());
      const Database db = Database::open(path, Keys::current().price, store::OpenMode::ReadWrite);
      // All three files come from the same library; adding the file number (1, 2 or 3) gives each
      // its own prices to weight.
      db.execute(QStringLiteral("UPDATE jgk SET scdj = scdj + ?"), {f});
      files << path;
    }
  }
};

// The library and the three files are built on the first call and shared by the benchmarks, so
// none of them may change the source files for the others.
Setup& setup() {
  static Setup s;
  return s;
}

void BM_OpenPriceFile(benchmark::State& state) {
  Setup& s = setup();
  size_t lines = 0;
  for (auto _ : state) {
    // Opened inside the loop, so that each iteration pays for opening as well as for the listing.
    library::PriceFileSession file = library::PriceFileSession::open(s.files[0]);
    lines = file.lines(1).size();
  }
  state.counters["materials"] = double(lines);
}
BENCHMARK(BM_OpenPriceFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WeightThreeFiles(benchmark::State& state) {
  Setup& s = setup();
  // The 3 is the number of files, matching jgk1 to jgk3 in the formula and the length of s.files.
  // Parsing is done once, outside the timing.
  const library::WeightFormula formula = library::parseWeightFormula(QStringLiteral("jgk1*1.2+jgk2+jgk3*0.8"), 3);
  for (auto _ : state) library::weightPriceFiles(s.files, formula, true, s.folder + QStringLiteral("/1季度价格合并指导价.qzjg"));
}
BENCHMARK(BM_WeightThreeFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GuideNameQuery(benchmark::State& state) {
  Setup& s = setup();
  const QString path = s.folder + QStringLiteral("/大指导价.zdj");
  {
    // The block closes the writing connection before GuidePriceFile opens the finished file.
    const Database db = Database::open(path, QString(), store::OpenMode::Create);
    db.executeScript(QStringLiteral(
        "CREATE TABLE jgk (id INTEGER PRIMARY KEY, cjid TEXT, mc TEXT, xhgg TEXT, je REAL DEFAULT 0, dw TEXT, Name TEXT,"
        " cid INTEGER DEFAULT 0, pid INTEGER DEFAULT 0, note TEXT, date TEXT); CREATE INDEX jgk_pid ON jgk (pid);"
        "CREATE TABLE Factory (id INTEGER PRIMARY KEY, Name TEXT, Person TEXT, Phone TEXT, Address TEXT, Code TEXT);"
        "CREATE TABLE cjsyb (mc TEXT, tn INTEGER DEFAULT 0);"));
    auto tx = db.transaction();
    Statement maker = db.prepare(QStringLiteral("INSERT INTO Factory (id, Name) VALUES (?, ?)"));
    for (int i = 1; i <= 500; ++i) {
      maker.bindAll({i, QStringLiteral("厂家%1").arg(i)});
      maker.execute();
    }
    const QStringList names = {QStringLiteral("普通硅酸盐水泥"), QStringLiteral("热轧带肋钢筋"), QStringLiteral("碎石"), QStringLiteral("中粗砂"),
                               QStringLiteral("道路石油沥青")};
    Statement add = db.prepare(QStringLiteral("INSERT INTO jgk (id, cjid, mc, xhgg, je, dw, Name, cid, pid) VALUES (?, ?, ?, ?, ?, 't', ?, ?, ?)"));
    for (int i = 1; i <= kGuidePrices; ++i) {
      // Every fifth row, 20,000 in all, carries the cement name that the query looks for. The cid
      // values run from 1 to 500 and so point at existing Factory rows: i = 500 gives 1, i = 499
      // gives 500.
      add.bindAll({i, QString::number(800 + i % 200), names[i % names.size()], QStringLiteral("规格%1").arg(i % 37), 100 + i % 400,
                   QStringLiteral("品牌%1").arg(i % 50), 1 + i % 500, i % 12});
      add.execute();
    }
    tx.commit();
  }
  const library::GuidePriceFile file = library::GuidePriceFile::open(path);
  library::GuideQuery query;
  query.kind = 1;
  // No stored mc contains this whole text: the matching names end before "42.5", and xhgg holds
  // only generated values. The found counter shows what the search makes of it.
  query.text = QStringLiteral("普通硅酸盐水泥42.5");
  size_t found = 0;
  for (auto _ : state) found = file.find(query).size();
  state.counters["found"] = double(found);
}
// The fixed count also keeps the library from calling the function again to find a suitable number
// of iterations, which would rebuild the 100,000 rows each time.
BENCHMARK(BM_GuideNameQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
