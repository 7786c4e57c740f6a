// The sub-item review of a unit project of 20,000 sub-items of 8 content lines each, made from the
// quotas of the shipped library (every fifth sub-item with a changed consumption), compared with
// the library: should take well under a second.
#include "sheet/review/review.h"

#include "library/documentlibrary.h"
#include "shell/appstate.h"
#include "base/keys.h"
#include "store/database.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace ostrel;

namespace {

constexpr int kSubItems = 20000;
constexpr int kLinesPerSubItem = 8;

QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "review_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

struct ReviewedProject {
  test::TestHome home;
  // A reference to the application's slot 0, not a document owned here, so the databases opened in
  // it outlive this object unless they are closed.
  DocSlot& doc = AppState::instance().slot(0);

  ReviewedProject() {
    doc.gcdb = test::makeSampleProject(home);
    // Must come before the query on deb below, which reads from the library opened here.
    library::opendek(doc, test::sampleLibrary(home));
    doc.dqsy = 2;
    const store::Database& db = doc.gcdb;
    const auto quotas = doc.dedb.query(QStringLiteral("SELECT deh FROM deb ORDER BY id"));
    store::Transaction tx(db);
    store::Statement row = db.prepare(QStringLiteral(
        "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, debh, mc, gcl, dj, hj) VALUES (?, 2, 1, 3, ?, 4, '子目', ?, ?, '子目', 1, 10, 10)"));
    store::Statement line = db.prepare(
        QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dedj, scdj, shl, cjlb) VALUES (?, 2, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < kSubItems; ++i) {
      const qint64 id = 100 + i;
      // Starts again from the first quota when there are more sub-items than quotas. The library
      // must hold at least one, as an empty result would make this a modulo by zero.
      const QString deh = quotas[size_t(i) % quotas.size()][0].toString();
      row.reset();
      row.bindAll({id, id, deh, deh});
      row.execute();
      for (int k = 0; k < kLinesPerSubItem; ++k) {
        line.reset();
        // Sub-items 0, 5, 10 and so on get a consumption of 2 on all eight lines, the others 1;
        // that is 4,000 changed sub-items among the 20,000.
        line.bindAll({id, QString::number(k + 1), QStringLiteral("材料%1").arg(k), 12.5, 12.5, i % 5 == 0 ? 2.0 : 1.0, 2});
        line.execute();
      }
    }
    tx.commit();
  }
  // A destructor body runs before the members are destroyed, so both databases are closed while
  // the home folder that holds their files still exists.
  ~ReviewedProject() {
    doc.gcdb.close();
    doc.dedb.close();
  }
};

void BM_ReviewTwentyThousandSubItems(benchmark::State& state) {
  // The application object must exist before the project is built.
  app();
  ReviewedProject project;
  size_t listed = 0;
  for (auto _ : state) listed = sheet::review(project.doc, {}).size();
  state.counters["rows"] = double(listed);
}
BENCHMARK(BM_ReviewTwentyThousandSubItems)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
