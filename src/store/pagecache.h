#pragma once
// The connection's page cache: its size, and how many pages it has had to read from the file, so
// that a computation can size the cache to the pages it works on.

#include "store/database.h"

namespace ostrel::store {

// Pages read from the file into the connection's cache so far (the cache missed them).
qint64 pagesRead(const Database& db);
// The page size of the file, in bytes.
qint64 pageBytes(const Database& db);
// Lets the cache hold this many KiB: larger or smaller than before; when smaller, the pages used
// longest ago are let go at once.
void setCacheKiB(const Database& db, qint64 kib);
// Lets the cache hold at least this many KiB: never less than asked before, so that a large unit's
// pages stay cached between its recalculations.
void growCacheKiB(const Database& db, qint64 kib);

}  // namespace ostrel::store
