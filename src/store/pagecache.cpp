#include "store/pagecache.h"

namespace ostrel::store {

qint64 cacheKiB(const Database& db) {
  // A positive size counts pages, a negative one KiB.
  const qint64 size = db.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
  return size < 0 ? -size : size * db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong() / 1024;
}

void setCacheKiB(const Database& db, qint64 kib) { db.execute(QStringLiteral("PRAGMA cache_size=-%1").arg(kib)); }

void growCacheKiB(const Database& db, qint64 kib) {
  if (cacheKiB(db) < kib) setCacheKiB(db, kib);
}

}  // namespace ostrel::store
