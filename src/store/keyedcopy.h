#pragma once
// The working copy of a keyed file made and opened in one step.

#include "store/database.h"

#include <functional>

namespace ostrel::store {

// Makes target (a file no one else uses) a copy of a keyed database file as copyKeyedFile does,
// and answers it opened with the key in mode: the copy is opened once, to be checked and then
// used. check, when given, looks at the copy first and raises StoreError to refuse it; a copy
// that does not open or is refused is removed.
// With flushed given, the copy (checked byte for byte all the same) is answered before it is on the
// disk, keeping a write-ahead log (store/writeaheadlog.h): it is flushed on a thread of its own,
// which then calls flushed, and a commit through the connection answered waits for that, as does
// a copy of its log into the file. Until flushed is called a crash may leave target incomplete, but
// holding no change: the caller marks it so beforehand, and flushed takes the mark away.
Database openKeyedCopy(const QString& source, const QString& key, const QString& target, OpenMode mode,
                       const std::function<void(const Database&)>& check = {}, const std::function<void()>& flushed = {});

}  // namespace ostrel::store
