#pragma once
// A table read in stretches of its rowids, each on a connection and a thread of its own
// (openLoggedReader), so that a reading of a whole table decrypts and decodes its pages on several
// processors at once.

#include "store/database.h"

#include <functional>
#include <optional>
#include <utility>

namespace ostrel::store {

// The least and greatest rowid of `table`; none when it has no rows. Each is found at its end of
// the table's tree (asked together in one aggregate, SQLite would scan the whole table for them).
std::optional<std::pair<qint64, qint64>> rowidEnds(const Database& db, const QString& table);

// Reads the rowids of `table` in stretches of about `rowsPerStretch` rowids, `most` at most:
// read(reader, first, last, k) for stretch k, the stretches [first, last] in rowid order together
// covering every rowid. The calling thread reads one stretch and waits for the others. Answers
// false, having read nothing, when fewer than two stretches are worth it or the readers cannot be
// had (changes not yet committed, a rollback journal); the caller then reads on db itself. A
// stretch's StoreError reaches the caller once every stretch has ended.
bool readInStretches(const Database& db, const QString& table, qint64 rowsPerStretch, int most,
                     const std::function<void(const Database& reader, qint64 first, qint64 last, int stretch)>& read);

}  // namespace ostrel::store
