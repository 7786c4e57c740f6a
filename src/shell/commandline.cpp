/*
 * Turns the program's arguments into one text and sorts that text into nothing, a project or a
 * takeoff file by the markers it contains.
 */
#include "shell/commandline.h"

#include "base/compute.h"

namespace ostrel {

CommandLine classifyCommandLine(const QString& raw) {
  CommandLine c;
  c.path = raw;
  c.path.remove(QLatin1Char('"'));
  c.path = c.path.trimmed();
  if (c.path.isEmpty()) return c;
  if (c.path.toLower().contains(QLatin1String("qzgl"))) {
    c.kind = CommandLine::Kind::Project;
    return c;
  }
  c.kind = CommandLine::Kind::Takeoff;
  // The whole path is searched, folders included, and a later match overwrites an earlier one:
  // "slqd/x.slbj" gives 2.
  if (c.path.contains(QLatin1String("slqd"))) c.takeoffKind = 1;
  if (c.path.contains(QLatin1String("slbj"))) c.takeoffKind = 2;
  if (c.path.contains(QLatin1String("slys"))) c.takeoffKind = 3;
  return c;
}

QString takeoffUnavailableMessage(const QString& path) {
  return QStringLiteral("算量文件[") + getfname(path) +
         QStringLiteral("]的导入功能尚未提供，请在工程管理中打开或新建工程。");
}

QString commandLineText(const QStringList& arguments) {
  QStringList rest;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments.at(i) == QLatin1String("--home")) {
      // Skips the folder that follows --home; if none follows, the loop simply ends.
      ++i;
      continue;
    }
    rest << arguments.at(i);
  }
  return rest.join(QLatin1Char(' '));
}

}  // namespace ostrel
