// File helpers of the calculation module: existence test, base name, copy.

#include "base/compute.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ostrel {

bool fileexist(const QString& path) {
  if (path.isEmpty()) return false;
  if (!QFileInfo(path).isFile()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  file.close();
  return true;
}

QString getfname(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  QString name = path.mid(slash + 1);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  return name;
}

bool copyfile(const QString& source, const QString& target) {
  if (source.isEmpty() || target.isEmpty() || QFileInfo::exists(target)) return false;
  // QFile::copy writes a temporary file in the target's folder and renames it, so a failed copy
  // never leaves a partial target.
  return QFile::copy(source, target);
}

}  // namespace ostrel
