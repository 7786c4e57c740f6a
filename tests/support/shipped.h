#pragma once
// The database files of the program folder the build made, opened with the keys of their kind.

#include "base/keys.h"
#include "store/database.h"
#include "support/testhome.h"

#include <QDir>
#include <QStringList>

namespace ostrel::test {

// The keys the build used (keys.ini of the built program folder).
inline const Keys& builtKeys() {
  static const Keys keys = Keys::load(TestHome::builtHome() + QStringLiteral("/keys.ini"));
  return keys;
}

inline QString builtPath(const QString& relative) { return TestHome::builtHome() + QLatin1Char('/') + relative; }

// Opens a built file read-only; key is empty for files without a key.
inline store::Database openBuilt(const QString& relative, const QString& key = QString()) {
  return store::Database::open(builtPath(relative), key, store::OpenMode::ReadOnly);
}

// Base names of the built files of a folder with an extension ("模板文件", "qzgl").
inline QStringList builtBaseNames(const QString& folder, const QString& extension) {
  QStringList names;
  for (const QString& f : QDir(builtPath(folder)).entryList({QStringLiteral("*.") + extension}, QDir::Files, QDir::Name))
    names << f.left(f.size() - extension.size() - 1);
  return names;
}

}  // namespace ostrel::test
