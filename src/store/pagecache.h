#pragma once
// The connection's page cache: its size, so that a computation can size the cache to the pages it
// works on.

#include "store/database.h"

namespace ostrel::store {

// Sets the page caches up for the whole process, before its first connection opens: a connection's
// cache takes room for each page as it reads it, instead of setting aside room for a hundred pages
// (about 440 KB) at its first read and keeping it while the connection is open, which a connection
// that reads a few pages (the standards, a quota library) never fills. Answers false when it came too
// late (a connection opened before it), the caches then working as before.
bool setUpPageCaches();

// The size every connection's cache is given at open, in KiB.
constexpr qint64 kUsualCacheKiB = 16000;

// The most the cache may hold, in KiB.
qint64 cacheKiB(const Database& db);
// Lets the cache hold this many KiB: larger or smaller than before; when smaller, the pages used
// longest ago are let go at once.
void setCacheKiB(const Database& db, qint64 kib);
// Lets the cache hold at least this many KiB: never less than asked before, so that a large unit's
// pages stay cached between its recalculations.
void growCacheKiB(const Database& db, qint64 kib);

// While it lives, the cache holds at most a small pass's worth of pages (2 MB), so that a read over
// a whole unit, whose rows are kept elsewhere once read, does not leave the cache holding its pages;
// the cache gets back its size when it goes. With keepGrown, a cache grown beyond the usual size to
// keep a unit's pages between its recalculations (growCacheKiB) is left as it is.
class SmallCachePass {
 public:
  static constexpr qint64 kKiB = 2048;
  explicit SmallCachePass(const Database& db, bool keepGrown = false);
  ~SmallCachePass();
  SmallCachePass(const SmallCachePass&) = delete;
  SmallCachePass& operator=(const SmallCachePass&) = delete;

 private:
  const Database& db_;
  qint64 kib_;
};

}  // namespace ostrel::store
