// Bulk insert and keyed read through the store on a keyed file.
#include "store/database.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace ostrel::store;

namespace {

// The caller's directory must outlive the returned database, whose file lies in it; callers
// declare the directory first, so the database is destroyed before the directory is removed.
Database makeTable(const QTemporaryDir& dir) {
  Database db = Database::open(dir.filePath("bench.qzgl"), QStringLiteral("QZ8T5R2K7M"), OpenMode::Create);
  db.executeScript(QStringLiteral("CREATE TABLE hlb (stid INTEGER PRIMARY KEY AUTOINCREMENT, id INTEGER, cjid TEXT COLLATE NOCASE,"
                                  " shl REAL, xs REAL DEFAULT 1, dedj REAL, scdj REAL);"
                                  "CREATE INDEX hlb_id ON hlb (id);"));
  return db;
}

// Eight consecutive rows share an id, so n rows give ids 0 to n / 8 - 1 when n is a multiple of 8;
// row 9 gets id 1, cjid "801" and shl 2.5. One transaction spans all the inserts, sparing a commit
// per row.
void insertRows(const Database& db, int n) {
  auto tx = db.transaction();
  Statement ins = db.prepare(QStringLiteral("INSERT INTO hlb (id, cjid, shl, dedj, scdj) VALUES (?, ?, ?, ?, ?)"));
  for (int i = 0; i < n; ++i) {
    ins.bind(1, i / 8).bind(2, QString::number(800 + i % 50)).bind(3, 1.25 * (i % 7)).bind(4, 320.5).bind(5, 355.0);
    ins.execute();
  }
  tx.commit();
}

void BM_BulkInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    Database db = makeTable(dir);
    state.ResumeTiming();
    insertRows(db, static_cast<int>(state.range(0)));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BulkInsert)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_KeyedRead(benchmark::State& state) {
  QTemporaryDir dir;
  Database db = makeTable(dir);
  const int rows = 80000;
  insertRows(db, rows);
  int id = 0;
  for (auto _ : state) {
    // Preparing inside the loop makes statement preparation part of each measured read.
    Statement q = db.prepare(QStringLiteral("SELECT cjid, shl, xs, dedj, scdj FROM hlb WHERE id = ?"));
    q.bind(1, id);
    double sum = 0;
    while (q.next()) sum += q.value(1).toDouble() * q.value(3).toDouble();
    benchmark::DoNotOptimize(sum);
    // 37 shares no factor with the 10,000 ids, so each id is read once before any repeats; 9990 is
    // followed by 27.
    id = (id + 37) % (rows / 8);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyedRead);

}  // namespace
