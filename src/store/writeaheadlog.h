#pragma once
// Working copies keep their changes in a write-ahead log ("-wal" beside the file) instead of a
// rollback journal, so a commit encrypts and writes each changed page once. Byte copies of such
// a file (Database::copyFileTo, copyKeyedFile) carry the logged pages and are rollback files, and
// the file itself is left a rollback file when its last connection closes.

#include "store/database.h"

namespace ostrel::store {

// Switches the file of db to a write-ahead log. Raises StoreError when it cannot.
void useWriteAheadLog(const Database& db);

}  // namespace ostrel::store
