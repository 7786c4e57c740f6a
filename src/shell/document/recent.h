#pragma once
// The recent-project list (table filelist of the settings database glzj.sys), one row per base name.

#include "store/database.h"

#include <QDateTime>
#include <QString>

namespace ostrel::document {

// Records that a project was opened: a base name already listed only gets its time refreshed (its
// path stays); a new base name is added with id = saveCounter, which then goes up by 1; a name
// containing "未命名" is never added.
void recordRecent(const store::Database& setdb, const QString& projectPath, int& saveCounter,
                  const QDateTime& when = QDateTime::currentDateTime());

}  // namespace ostrel::document
