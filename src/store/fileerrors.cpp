#include "store/fileerrors.h"

#include <sqlite3.h>

namespace ostrel::store {

bool isDamagedFile(const StoreError& e) { return e.code() == SQLITE_CORRUPT || e.code() == SQLITE_NOTADB; }

}  // namespace ostrel::store
