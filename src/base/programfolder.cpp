/*
 * Resolves paths below one base folder, which is determined at the first home() call and then kept
 * until setHome changes it.
 */
#include "base/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace ostrel {

namespace {
QString& homeValue() {
  static QString value;
  return value;
}
}  // namespace

QString ProgramFolder::home() {
  QString& value = homeValue();
  if (value.isEmpty()) {
    const QString env = qEnvironmentVariable("OSTREL_HOME");
    if (!env.isEmpty()) {
      value = QDir(env).absolutePath();
    } else if (QCoreApplication::instance()) {
      value = QCoreApplication::applicationDirPath() + QStringLiteral("/home");
    } else {
      // This result is kept as well, so a first call made before the application object exists
      // fixes the folder below the current directory.
      value = QDir::current().absoluteFilePath(QStringLiteral("home"));
    }
  }
  return value;
}

void ProgramFolder::setHome(const QString& dir) {
  // An empty dir clears the value, and the next home() determines it anew.
  homeValue() = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

QString ProgramFolder::path(const QString& relative) {
  // "\a\b.ini" becomes "a/b.ini" below home, so a leading separator does not make the path
  // absolute.
  QString rel = normalizePath(relative);
  while (rel.startsWith(QLatin1Char('/'))) rel.remove(0, 1);
  if (rel.isEmpty()) return home();
  return home() + QLatin1Char('/') + rel;
}

QString normalizePath(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

bool isSafeFileName(const QString& name) {
  if (name.trimmed().isEmpty()) return false;
  // Any ".." is refused, even inside a name such as "a..b.txt".
  if (name == QLatin1String(".") || name.contains(QLatin1String(".."))) return false;
  static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
  return !name.contains(bad);
}

QString windowLayoutFile() { return ProgramFolder::path(QStringLiteral("窗口布局.ini")); }

}  // namespace ostrel
