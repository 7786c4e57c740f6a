#pragma once
// Safe replacement of files: write beside the target, flush to disk, rename over it.

#include "store/temporaryfiles.h"

#include <QString>

namespace ostrel::store {

// Flushes a file's contents to disk.
void syncFile(const QString& path);

// Copies source into the new file temp and flushes it; the copy is read back and must match the
// source in size and hash. Raises StoreError (temp may be left: the caller removes it).
void copyChecked(const QString& source, const QString& temp);

// Replaces target with temp atomically (temp must be in target's folder). Raises StoreError.
void replaceFile(const QString& temp, const QString& target);

}  // namespace ostrel::store
