// A price file of 20,000 entries (and 300 alternative prices) applied to a unit whose summary uses
// 2,000 codes, 200 of them machines of 4 components, over 20,000 resource lines: the file read, the
// unit's codes matched, and every changed price stored in all its places with the machines
// repriced. Each run applies other prices, so every code changes.

#include "calc/prices/pricefile.h"
#include "calc/projectfixture.h"
#include "calc/summary/rcj.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

using ostrel::store::Database;
using ostrel::store::Statement;

constexpr int kUnit = 2;
constexpr int kCodes = 2000;
constexpr int kMachines = 200;
constexpr int kEntries = 20000;
constexpr int kRows = 5000;
const QString kKey = QStringLiteral("bench-price-key");

// The unit and the price file both take their codes from here, so that entries match by text.
// Indexes below 200 are machines, M0 to M199; the rest are C200 to C1999.
QString code(int i) { return i < kMachines ? QStringLiteral("M%1").arg(i) : QStringLiteral("C%1").arg(i); }

struct Setup {
  ostrel::test::ProjectFixture fixture{kUnit};
  QTemporaryDir dir;

  Setup() {
    const Database& db = fixture.doc.gcdb;
    auto tx = db.transaction();
    db.executeScript(QStringLiteral("delete from cjb; delete from cjphb; delete from hlb; delete from tjb; delete from rcj;"));
    Statement price = db.prepare(QStringLiteral("insert into cjb (cjid, mc, dw, cjlb, dedj, scdj) values (?, ?, 't', ?, 10, 10)"));
    Statement part = db.prepare(QStringLiteral("insert into cjphb (phid, cjid, sl) values (?, ?, ?)"));
    Statement row = db.prepare(QStringLiteral("insert into tjb (id, sy, bg, syid, lbid, lb, gcl) values (?, ?, 1, ?, 4, '子目', 1)"));
    Statement line = db.prepare(QStringLiteral("insert into hlb (id, lb, cjid, cjlb, shl, xs, dedj, scdj) values (?, ?, ?, ?, 1, 1, 10, 10)"));
    for (int c = 0; c < kCodes; ++c) {
      price.bindAll({code(c), QStringLiteral("材机%1").arg(c), c < kMachines ? 3 : 2});
      price.execute();
      price.reset();
      if (c < kMachines) {
        for (int k = 0; k < 4; ++k) {
          // The offset and the modulo keep components within 200 to 1999, so a machine never
          // contains a machine. Machine 1 with k = 2 gives 7 + 262 = 269, hence C469. The four
          // steps of 131 stay below 1,800, so the components of one machine are distinct.
          part.bindAll({code(c), code(kMachines + (c * 7 + k * 131) % (kCodes - kMachines)), 1 + k});
          part.execute();
          part.reset();
        }
      }
    }
    for (int r = 1; r <= kRows; ++r) {
      row.bindAll({r, kUnit, r});
      row.execute();
      row.reset();
      for (int k = 0; k < 4; ++k) {
        // Spreads the codes evenly: row 1 uses 4 to 7, row 500 wraps round to 0 to 3, and the
        // 20,000 lines use each of the 2,000 codes ten times.
        const int c = (r * 4 + k) % kCodes;
        line.bindAll({r, kUnit, code(c), c < kMachines ? 3 : 2});
        line.execute();
        line.reset();
      }
    }
    tx.commit();
    // Runs after the commit, when the rows, lines and prices it works from are complete.
    ostrel::calc::rcj(fixture.doc, kUnit, 0);
  }

  // A price file whose prices are all shifted by `shift`.
  QString priceFile(int shift) {
    const QString path = dir.filePath(QStringLiteral("p%1.qzjg").arg(shift));
    // A file is built once per shift and then reused; the temporary directory removes it together
    // with the Setup.
    if (QFile::exists(path)) return path;
    const Database db = Database::open(path, kKey, ostrel::store::OpenMode::Create);
    db.executeScript(QStringLiteral("create table jgk (cjid text collate nocase unique, scdj real default 0);"
                                    "create table jgsy (cjid text collate nocase, cjid1 text collate nocase, scdj real default 0, note text);"));
    auto tx = db.transaction();
    Statement entry = db.prepare(QStringLiteral("insert into jgk values (?, ?)"));
    for (int i = 0; i < kEntries; ++i) {
      // Only the first 2,000 entries match the unit; the X codes are there to be read and passed
      // over. Prices run from 20 + shift to 69 + shift, clear of the 10 stored at the start: i =
      // 53 with shift 1 gives 24.
      entry.bindAll({i < kCodes ? code(i) : QStringLiteral("X%1").arg(i), 20 + shift + i % 50});
      entry.execute();
      entry.reset();
    }
    Statement alternative = db.prepare(QStringLiteral("insert into jgsy values (?, null, ?, '供应商')"));
    for (int i = 0; i < 100; ++i) {
      for (int k = 0; k < 3; ++k) {
        // Three alternatives for each of C200 to C299, which also have a main price in jgk, so
        // these codes offer a choice.
        alternative.bindAll({code(kMachines + i), 30 + shift + k});
        alternative.execute();
        alternative.reset();
      }
    }
    tx.commit();
    return path;
  }
};

void BM_ApplyPriceFile(benchmark::State& state) {
  Setup s;
  // Both files are written before the loop, so their creation is not timed.
  const QString files[2] = {s.priceFile(0), s.priceFile(1)};
  int run = 0;
  size_t stored = 0;
  for (auto _ : state) {
    // Alternating the two files moves every matched price by 1 from one iteration to the next.
    // Applying the same file twice would find its prices already stored.
    const ostrel::calc::PriceFile file = ostrel::calc::readPriceFile(files[run++ % 2], kKey);
    const ostrel::calc::PricePlan plan = ostrel::calc::planPriceFile(s.fixture.doc, kUnit, file);
    // Each choice gets an optional that holds 0, the first position, and not an empty optional.
    const std::vector<std::optional<int>> first(plan.choices.size(), 0);
    const std::vector<ostrel::calc::PriceEntry> prices = ostrel::calc::chosenPrices(plan, first);
    ostrel::calc::savescdj(s.fixture.doc, prices);
    stored = prices.size();
  }
  state.counters["prices stored"] = double(stored);
}
// Six iterations apply each of the two files three times.
BENCHMARK(BM_ApplyPriceFile)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
