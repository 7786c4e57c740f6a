#pragma once
// What a store error says about the file it came from, and how the user reads it.

#include "store/database.h"

#include <QString>

#include <exception>

namespace ostrel::store {

// The file read is damaged or no database at all (SQLITE_CORRUPT, SQLITE_NOTADB), as opposed to a
// statement or a write that failed.
bool isDamagedFile(const StoreError& e);

// The error in the user's words. A message the program wrote for the user (it begins with a
// Chinese character) is kept as it is; the engine's own text (English, beginning with a path or a
// word) is replaced by what its result code means, e.g. "文件已损坏，或不是本程序的数据文件（错误代码26）".
QString userMessage(const StoreError& e);
// Any failure: a StoreError as above, memory running out as "内存不足", any other its own text.
QString userMessage(const std::exception& e);

}  // namespace ostrel::store
