/*
 * Tracks working copies in a hash from path to an in-use flag. A copy is added as in use, released
 * when its document closes, and deleted by a later cleanup unless forget has taken it out first.
 */
#include "document/files/workcopies.h"

#include "document/files/workingcopy.h"

#include <QDir>
#include <QFileInfo>

namespace ostrel {

namespace {
// Relative and absolute spellings of one path, or ones with "..", give the same key, so add and
// release meet on one entry.
QString keyOf(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }
}  // namespace

void WorkCopies::add(const QString& path) {
  if (!path.isEmpty()) copies_.insert(keyOf(path), true);
}

void WorkCopies::release(const QString& path) {
  if (path.isEmpty()) return;
  // Looks the entry up without creating one, so releasing an unknown path does not put it up for
  // deletion.
  const auto it = copies_.find(keyOf(path));
  if (it != copies_.end()) it.value() = false;
}

void WorkCopies::forget(const QString& path) {
  if (!path.isEmpty()) copies_.remove(keyOf(path));
}

bool WorkCopies::contains(const QString& path) const { return copies_.contains(keyOf(path)); }

// False for an unknown path as well as a released one; contains tells the two apart.
bool WorkCopies::inUse(const QString& path) const { return copies_.value(keyOf(path), false); }

QStringList WorkCopies::cleanup() {
  QStringList deleted;
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (it.value()) {
      ++it;
      continue;
    }
    const QString path = it.key();
    // Noted before the deletion, so a copy that was already gone is dropped from the hash but not
    // reported as deleted.
    const bool existed = QFileInfo::exists(path);
    if (document::discardWorkingCopy(path)) {
      if (existed) deleted << path;
      // erase answers the next entry, so the loop steps forward itself only where an entry stays.
      it = copies_.erase(it);
    } else {
      ++it;
    }
  }
  return deleted;
}

}  // namespace ostrel
