#pragma once
// The connection's page cache: its size, so that a computation can size the cache to the pages it
// works on.

#include "store/database.h"

namespace ostrel::store {

// The most the cache may hold, in KiB.
qint64 cacheKiB(const Database& db);
// Lets the cache hold this many KiB: larger or smaller than before; when smaller, the pages used
// longest ago are let go at once.
void setCacheKiB(const Database& db, qint64 kib);
// Lets the cache hold at least this many KiB: never less than asked before, so that a large unit's
// pages stay cached between its recalculations.
void growCacheKiB(const Database& db, qint64 kib);

}  // namespace ostrel::store
