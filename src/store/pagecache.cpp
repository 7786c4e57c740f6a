#include "store/pagecache.h"

#include <sqlite3.h>

namespace ostrel::store {

bool setUpPageCaches() {
  // No memory given to SQLite and no lines: no room set aside at a connection's first read.
  return sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
}

qint64 cacheKiB(const Database& db) {
  // A positive size counts pages, a negative one KiB.
  const qint64 size = db.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
  return size < 0 ? -size : size * db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong() / 1024;
}

void setCacheKiB(const Database& db, qint64 kib) { db.execute(QStringLiteral("PRAGMA cache_size=-%1").arg(kib)); }

void growCacheKiB(const Database& db, qint64 kib) {
  if (cacheKiB(db) < kib) setCacheKiB(db, kib);
}

SmallCachePass::SmallCachePass(const Database& db, bool keepGrown) : db_(db), kib_(cacheKiB(db)) {
  if (keepGrown && kib_ > kUsualCacheKiB) kib_ = 0;  // nothing to give back
  if (kib_ > kKiB) setCacheKiB(db_, kKiB);
}

SmallCachePass::~SmallCachePass() {
  if (kib_ <= kKiB || !db_.isOpen()) return;
  try {
    setCacheKiB(db_, kib_);
  } catch (const StoreError&) {
    // A connection that cannot take the pragma keeps the small cache: only slower, never wrong.
  }
}

}  // namespace ostrel::store
