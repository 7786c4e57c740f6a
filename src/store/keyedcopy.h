#pragma once
// The working copy of a keyed file made and opened in one step.

#include "store/database.h"

#include <functional>

namespace ostrel::store {

// Makes target (a file no one else uses) a copy of a keyed database file as copyKeyedFile does,
// and answers it opened with the key in mode: the copy is opened once, to be checked and then
// used. check, when given, looks at the copy first and raises StoreError to refuse it; a copy
// that does not open or is refused is removed.
Database openKeyedCopy(const QString& source, const QString& key, const QString& target, OpenMode mode,
                       const std::function<void(const Database&)>& check = {});

}  // namespace ostrel::store
