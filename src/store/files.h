#pragma once
// Safe replacement of files: write beside the target, flush to disk, rename over it.

#include "store/temporaryfiles.h"

#include <QString>

namespace ostrel::store {

// Flushes a file's contents to disk.
void syncFile(const QString& path);
// Flushes the folder holding path: a file made, renamed or removed there stays so after a crash.
void syncFolderOf(const QString& path);

// Whether a file written is flushed to the disk before the call returns, or later by the caller
// (syncFile), who then answers for what a crash before that may leave.
enum class Flush { Now, Later };

// Copies source into the new file temp and flushes it (unless Later); the copy is read back and
// must match the source in size and hash. A large file is copied and read back in parts on threads
// of their own. Raises StoreError (temp may be left: the caller removes it).
void copyChecked(const QString& source, const QString& temp, Flush flush = Flush::Now);

// Replaces target with temp atomically (temp must be in target's folder), temp and the rename
// flushed to the disk first (unless Later). Raises StoreError.
void replaceFile(const QString& temp, const QString& target, Flush flush = Flush::Now);

}  // namespace ostrel::store
