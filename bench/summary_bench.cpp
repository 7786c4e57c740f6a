// The labour-material-machine summary of a generated unit project of 50,000 sub-items with 8
// resource lines each (400,000 lines over 2,000 codes, 200 of them machines with 4 components
// and 100 mixes with their component lines), rebuilt whole (quantities copied from the rows, the
// summary and the composite prices); and one market price typed for a code that 10,000 lines use
// and 5 machines contain (1,250 lines), reaching every store and repricing those machines.

#include "calc/prices/marketprice.h"
#include "calc/projectfixture.h"
#include "calc/summary/rcj.h"
#include "store/writeaheadlog.h"

#include <benchmark/benchmark.h>

namespace {

using ostrel::store::Database;
using ostrel::store::Statement;

constexpr int kUnit = 2;
constexpr int kRows = 50000;
constexpr int kLinesPerRow = 8;
constexpr int kCodes = 2000;
constexpr int kMachines = 200;  // codes M0 ... M199, category 3
constexpr int kMixes = 100;     // codes P0 ... P99, category 4

QString material(int i) { return QStringLiteral("C%1").arg(i); }

struct Project {
  ostrel::test::ProjectFixture fixture{kUnit};

  Project() {
    const Database& db = fixture.doc.gcdb;
    ostrel::store::useWriteAheadLog(db);  // as the program keeps the working copy of an open project
    auto tx = db.transaction();
    db.executeScript(QStringLiteral("delete from cjb; delete from cjphb; delete from hlb; delete from tjb; delete from rcj;"));
    Statement row = db.prepare(QStringLiteral("insert into tjb (id, sy, bg, syid, lbid, lb, gcl) values (?, ?, 1, ?, 4, '子目', ?)"));
    Statement line = db.prepare(QStringLiteral("insert into hlb (id, lb, cjid, cjlb, shl, xs, dedj, scdj) values (?, ?, ?, ?, ?, 1, 10, 10)"));
    Statement price = db.prepare(QStringLiteral("insert into cjb (cjid, mc, dw, cjlb, dedj, scdj) values (?, ?, 't', ?, 10, 10)"));
    Statement part = db.prepare(QStringLiteral("insert into cjphb (phid, cjid, sl) values (?, ?, ?)"));
    for (int c = 0; c < kCodes; ++c) {
      price.bindAll({material(c), QStringLiteral("材料%1").arg(c), c == 0 ? 1 : 2});
      price.execute();
      price.reset();
    }
    for (int m = 0; m < kMachines; ++m) {
      price.bindAll({QStringLiteral("M%1").arg(m), QStringLiteral("机械%1").arg(m), 3});
      price.execute();
      price.reset();
      for (int k = 0; k < 4; ++k) {
        // Machines 0 to 4 contain C1, the code whose price is typed.
        part.bindAll({QStringLiteral("M%1").arg(m), material(k == 0 && m < 5 ? 1 : (m * 7 + k * 13) % kCodes), 1.5 + k});
        part.execute();
        part.reset();
      }
    }
    for (int p = 0; p < kMixes; ++p) {
      price.bindAll({QStringLiteral("P%1").arg(p), QStringLiteral("配合比%1").arg(p), 4});
      price.execute();
      price.reset();
    }
    for (int r = 1; r <= kRows; ++r) {
      row.bindAll({r, kUnit, r, 1 + r % 17});
      row.execute();
      row.reset();
      for (int k = 0; k < kLinesPerRow; ++k) {
        QString code;
        int cjlb = 2;
        if (k == 0) {
          code = material(r % 5 == 0 ? 1 : 0);  // C1 on 10,000 lines
          cjlb = r % 5 == 0 ? 2 : 1;
        } else if (k == 1) {
          code = QStringLiteral("M%1").arg(r % kMachines);
          cjlb = 3;
        } else if (k == 2) {
          code = QStringLiteral("P%1").arg(r % kMixes);
          cjlb = 4;
        } else {
          code = material(2 + (r * 5 + k) % (kCodes - 2));
        }
        line.bindAll({r, kUnit, code, cjlb, 0.1 * k + 0.05});
        line.execute();
        line.reset();
      }
    }
    tx.commit();
  }
};

Project& project() {
  static Project p;
  return p;
}

void BM_BuildSummary(benchmark::State& state) {
  Project& p = project();
  bool odd = false;
  for (auto _ : state) {
    state.PauseTiming();
    // Every build finds new quantities to copy into the lines.
    p.fixture.doc.gcdb.execute(QStringLiteral("update tjb set gcl = gcl + ? where sy = ?"), {odd ? -1 : 1, kUnit});
    odd = !odd;
    state.ResumeTiming();
    ostrel::calc::rcj(p.fixture.doc, kUnit, 0);
  }
  state.counters["summary rows"] = p.fixture.doc.gcdb.scalar(QStringLiteral("select count(*) from rcj where lb = ?"), {kUnit}).toDouble();
}
BENCHMARK(BM_BuildSummary)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TypeOnePrice(benchmark::State& state) {
  Project& p = project();
  ostrel::calc::rcj(p.fixture.doc, kUnit, 0);
  int price = 20;
  for (auto _ : state) {
    ostrel::calc::savescdj(p.fixture.doc, material(1), QString::number(++price));
  }
  state.counters["lines"] = p.fixture.doc.gcdb.scalar(QStringLiteral("select count(*) from hlb where cjid = ?"), {material(1)}).toDouble();
}
BENCHMARK(BM_TypeOnePrice)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
