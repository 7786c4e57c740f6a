#include "store/pagecache.h"

#include <sqlite3.h>

namespace ostrel::store {

qint64 pagesRead(const Database& db) {
  int current = 0, highest = 0;
  sqlite3_db_status(db.handle(), SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0);
  return current;
}

qint64 pageBytes(const Database& db) { return db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong(); }

void setCacheKiB(const Database& db, qint64 kib) { db.execute(QStringLiteral("PRAGMA cache_size=-%1").arg(kib)); }

void growCacheKiB(const Database& db, qint64 kib) {
  if (-db.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong() < kib) setCacheKiB(db, kib);
}

}  // namespace ostrel::store
