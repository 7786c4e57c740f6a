#pragma once
// Safe replacement of files: write beside the target, flush to disk, rename over it.

#include <QString>

namespace ostrel::store {

// A fresh path for a temporary file in the same folder as target.
QString temporaryPathFor(const QString& target);

// Flushes a file's contents to disk.
void syncFile(const QString& path);

// Replaces target with temp atomically (temp must be in target's folder). Raises StoreError.
void replaceFile(const QString& temp, const QString& target);

}  // namespace ostrel::store
