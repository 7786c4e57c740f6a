/*
 * Converts bar-separated filter texts into Qt's form for file dialogs, and checks a chosen path's
 * extension against two accepted ones.
 */
#include "base/filechoice.h"

#include <QStringList>

#include <algorithm>

namespace ostrel {

QString qtFileFilter(const QString& filter) {
  QStringList parts = filter.split(QLatin1Char('|'));
  // A closing bar leaves an empty last part, which would otherwise become an entry of its own.
  if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
  QStringList entries;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    // "Excel|*.xls;*.xlsx" becomes "Excel (*.xls *.xlsx)"; a description without patterns gets *.
    QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (patterns.isEmpty()) patterns = QStringLiteral("*");
    entries << parts[i].trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return entries.join(QStringLiteral(";;"));
}

bool xzwjAccepts(const QString& path, const QString& ext1, const QString& ext2) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  const QString name = path.mid(slash + 1);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  QString ext = name.mid(dot + 1).toLower();
  // At most two leading parts are dropped: a.b.c.xls goes from b.c.xls to xls, but a.b.c.d.xls
  // stops at d.xls.
  for (int cut = 0; cut < 2 && ext.contains(QLatin1Char('.')); ++cut) {
    ext = ext.mid(ext.indexOf(QLatin1Char('.')) + 1);
  }
  // Without this, a name ending in a dot would match an empty ext1 or ext2.
  if (ext.isEmpty()) return false;
  return ext == ext1.toLower() || ext == ext2.toLower();
}

}  // namespace ostrel
