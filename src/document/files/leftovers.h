#pragma once
// What runs that ended in the middle of their work leave behind, and the backups that pile up:
// temporary files no running program holds, and the backups of "close without saving" beyond the
// number the user keeps.

#include <QString>

namespace ostrel::document {

// Removes the temporary files no running program holds from the program folder and every folder
// below it and those of the program's own names ("ostrel-…") from the system's temporary folder,
// then the locks of programs that are gone from the system's temporary folder. Answers how many
// temporary files were removed from the program folder.
int removeLeftoverTemporaryFiles();

// Keeps the newest `keep` (at least 1) backups of project `name` in 备份文件 ("name.qzgl" and
// "name(yyyyMMdd-HHmmss).qzgl", with or without a running number) and removes the older ones.
// Answers how many were removed.
int pruneBackups(const QString& name, int keep);

}  // namespace ostrel::document
