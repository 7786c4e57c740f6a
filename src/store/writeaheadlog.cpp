#include "store/writeaheadlog.h"

namespace ostrel::store {

void useWriteAheadLog(const Database& db) {
  const QString mode = db.scalar(QStringLiteral("PRAGMA journal_mode = WAL")).toString();
  if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
    throw StoreError(QStringLiteral("cannot keep a write-ahead log: ") + db.path());
  }
  // The log is synced when it is copied into the file, not at every commit: a crash of the
  // program loses nothing, and the project file itself is only ever written by a synced copy.
  // Pages go back into the file once the log holds 64 MB, so a whole recalculation or a market
  // price reaching every line does not pay for a copy at each commit; the copy runs beside the
  // work that follows, so the commit that reaches 64 MB does not wait for it either.
  db.executeScript(QStringLiteral("PRAGMA synchronous = NORMAL;"));
  copyLogInBackground(db, 16384);
}

std::optional<Database> openLoggedReader(const Database& db) {
  if (!db.isOpen()) return std::nullopt;
  if (db.scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
    return std::nullopt;
  return db.openReader();
}

}  // namespace ostrel::store
