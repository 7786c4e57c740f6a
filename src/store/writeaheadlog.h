#pragma once
// Working copies keep their changes in a write-ahead log ("-wal" beside the file) instead of a
// rollback journal, so a commit encrypts and writes each changed page once. Byte copies of such
// a file (Database::copyFileTo, copyKeyedFile) carry the logged pages and are rollback files, and
// the file itself is left a rollback file when its last connection closes.

#include "store/database.h"

namespace ostrel::store {

// Switches the file of db to a write-ahead log. Raises StoreError when it cannot.
void useWriteAheadLog(const Database& db);

// From now on a commit through db that leaves the log holding this many pages or more starts their
// copy into the file on a thread and a connection of its own, instead of copying them itself before
// it returns; one copy at a time (a commit waits for the copy under way only when the log has grown
// to four times this size meanwhile). The log keeps every page until it is copied, so readers and a
// program stopped at any moment find every committed change. db waits for a copy under way before
// it closes or copies its file.
void copyLogInBackground(const Database& db, int pages);

// A connection to read db's file on another thread while db goes on (Database::openReader), where
// the file keeps a write-ahead log: with a rollback journal db could not commit until the reading
// ended. None otherwise.
std::optional<Database> openLoggedReader(const Database& db);

}  // namespace ostrel::store
