#pragma once
// The update check (Forgy.sj) without its windows: where the version file is, whether the user is
// asked to upgrade, the question and the news text of the slide-in window.

#include "base/online/versioninfo.h"

#include <QString>
#include <QUrl>

namespace ostrel {

// wzurl + "/" + bbwj; invalid when no site is configured.
QUrl versionFileUrl(const QString& wzurl, const QString& bbwj);

// Whether to ask: always on the user's own check (mode 1) when the site named a version; at
// start-up (mode 0) when the site's version text differs from the running label and its number is
// newer, compared as numbers part by part.
bool asksToUpgrade(int mode, const VersionFile& site, const QString& runningLabel);

// "系统检测到新版本的软件,版本号是V…,更新…是否进行升级？"
QString upgradeQuestion(const VersionFile& site);

// The body of the slide-in window: the news items, each followed by a line break.
QString newsText(const VersionFile& local);

// The local copy of the version file: 版本信息.txt of the program folder.
QString localVersionFile();

}  // namespace ostrel
