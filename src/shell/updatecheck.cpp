/*
 * Turns an already read version file into the address to fetch, the decision to ask, the question
 * and the news text; nothing here keeps state, downloads or opens a window.
 */
#include "shell/updatecheck.h"

#include "base/programfolder.h"

namespace ostrel {

QUrl versionFileUrl(const QString& wzurl, const QString& bbwj) {
  if (wzurl.trimmed().isEmpty() || bbwj.isEmpty()) return {};
  return QUrl(wzurl.trimmed() + QLatin1Char('/') + bbwj);
}

bool asksToUpgrade(int mode, const VersionFile& site, const QString& runningLabel) {
  // Tested before the mode, so a version file that names no version asks nothing even on the
  // user's own check.
  if (site.version.trimmed().isEmpty()) return false;
  if (mode == 1) return true;
  if (site.version == runningLabel) return false;
  return compareVersions(versionNumber(site.version), versionNumber(runningLabel)) > 0;
}

QString upgradeQuestion(const VersionFile& site) {
  return QStringLiteral("系统检测到新版本的软件,版本号是V") + versionNumber(site.version) + QStringLiteral(",更新") +
         site.description + QStringLiteral("是否进行升级？");
}

QString newsText(const VersionFile& local) {
  QString text;
  for (const QString& line : local.news) text += line + QLatin1Char('\n');
  return text;
}

QString localVersionFile() { return ProgramFolder::path(QStringLiteral("版本信息.txt")); }

}  // namespace ostrel
