/*
 * Keeps a bit mask of stale figures for each unit in one table. The writer calls the reader to
 * compare states, and both drop zero masks, so an unchanged state costs no write.
 */
#include "document/stalefigures.h"

namespace ostrel::document {

namespace {

const QString kTable = QStringLiteral("stale_figures");

}  // namespace

std::map<int, unsigned> readStaleFigures(const store::Database& db) {
  std::map<int, unsigned> stale;
  if (!db.hasTable(kTable)) return stale;
  for (const store::Row& r : db.query(QStringLiteral("SELECT sy, what FROM stale_figures"))) {
    const unsigned what = unsigned(r[1].toLongLong());
    // operator[] would create an entry even for 0, and storeStaleFigures' comparison would then
    // see a difference that isn't there.
    if (what != 0) stale[r[0].toInt()] |= what;
  }
  return stale;
}

void storeStaleFigures(const store::Database& db, const std::map<int, unsigned>& stale) {
  std::map<int, unsigned> kept;
  for (const auto& [unit, what] : stale) {
    if (what != 0) kept.emplace(unit, what);
  }
  if (readStaleFigures(db) == kept) return;
  store::Transaction tx(db);
  db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS stale_figures (sy INTEGER PRIMARY KEY, what INTEGER NOT NULL)"));
  // Replacing all rows also removes units that are no longer stale.
  db.execute(QStringLiteral("DELETE FROM stale_figures"));
  for (const auto& [unit, what] : kept) {
    db.execute(QStringLiteral("INSERT INTO stale_figures (sy, what) VALUES (?, ?)"), {unit, qint64(what)});
  }
  tx.commit();
}

}  // namespace ostrel::document
