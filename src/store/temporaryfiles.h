#pragma once
// Temporary files of this program: "." + target name + "." + instance tag + "-" + random + ".tmp",
// beside the file they will replace. The tag names a lock that this running program holds for as
// long as it runs (in the system's temporary folder); a temporary file whose lock nobody holds was
// left by a program that ended in the middle of writing it, and may be removed.

#include <QString>

namespace ostrel::store {

// A fresh path for a temporary file in the same folder as target, held by this program's lock.
QString temporaryPathFor(const QString& target);

// True for a file name of the temporary files' form (also of earlier builds, which had no tag).
bool isTemporaryName(const QString& fileName);

// Removes the temporary files in folder (not below it) that no running program holds, with their
// database journals. With a target prefix, only the files of targets whose names begin with it, and
// only those that name a program's lock (a folder that other programs share holds names like
// ours). Answers how many files were removed.
int removeLeftoverTemporaryFiles(const QString& folder, const QString& targetPrefix = {});

// Removes the locks in the system's temporary folder ("ostrel-" + tag + ".lock") that no running
// program holds: programs that were killed leave theirs. Answers how many were removed.
int removeStaleLocks();

}  // namespace ostrel::store
