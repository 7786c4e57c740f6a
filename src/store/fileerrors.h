#pragma once
// What a store error says about the file it came from.

#include "store/database.h"

namespace ostrel::store {

// The file read is damaged or no database at all (SQLITE_CORRUPT, SQLITE_NOTADB), as opposed to a
// statement or a write that failed.
bool isDamagedFile(const StoreError& e);

}  // namespace ostrel::store
