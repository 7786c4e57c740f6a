#pragma once
// Report schemes (.qzfa): a project's whole report table bb, every stored design included, carried
// to another project. A scheme is a keyed database (the scheme key of keys.ini) holding one table
// bb with the project's columns.
//
// Saving writes a new file beside the target and renames it over the target, so an earlier scheme
// of that name survives a failed save. Opening reads and checks the whole scheme before the
// project's bb is touched, then replaces bb in one transaction: a file that does not open with the
// scheme key, has no table bb or lacks its columns, or carries a design that is not a template of
// this program, a design or template path that fails the template checks (read-only report
// queries, template files inside the program folder) changes nothing.

#include "store/database.h"

#include <QString>

namespace ostrel::report {

// Writes the project's table bb into a scheme file at path. Raises store::StoreError.
void saveReportScheme(const store::Database& project, const QString& path);

struct SchemeLoad {
  bool ok = false;
  int rows = 0;     // rows taken over
  QString error;    // why nothing was changed
};

// Replaces the project's table bb by the scheme's; on failure the project is left as it was.
SchemeLoad loadReportScheme(const store::Database& project, const QString& path);

}  // namespace ostrel::report
