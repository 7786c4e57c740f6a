#pragma once
// The working copies this process made ("~$" + name + ".qzgl" in the program folder). Clean-up
// deletes only these, and only once their document has closed: copies of another running instance
// and copies left by a crashed run (kept for recovery) are never touched.

#include <QHash>
#include <QString>
#include <QStringList>

namespace ostrel {

class WorkCopies {
 public:
  // A working copy made by this process; it is in use until released. Adding a released copy
  // again (the same project reopened) puts it back in use.
  void add(const QString& path);
  // The document of this copy has closed; the copy may be deleted.
  void release(const QString& path);
  // A copy kept for recovery (its document closed without a backup of its work): this process no
  // longer deletes it.
  void forget(const QString& path);
  bool contains(const QString& path) const;
  bool inUse(const QString& path) const;

  // Deletes every released copy with the records beside it and forgets it; answers the paths
  // deleted. A released copy that no longer exists (deleted on closing, or kept as a backup) is
  // forgotten; one that cannot be deleted stays for the next clean-up.
  QStringList cleanup();

 private:
  QHash<QString, bool> copies_;  // path -> in use
};

}  // namespace ostrel
