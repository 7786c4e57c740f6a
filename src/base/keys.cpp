/*
 * Reads the keys from an ini file and keeps one set for the process, filled by the first current()
 * and emptied by reload(). A load that throws leaves the cache empty, so the next call tries
 * again.
 */
#include "base/keys.h"

#include "base/programfolder.h"
#include "store/database.h"

#include <QFileInfo>
#include <QSettings>

#include <optional>

namespace ostrel {

namespace {
std::optional<Keys>& cached() {
  static std::optional<Keys> keys;
  return keys;
}
}  // namespace

Keys Keys::load(const QString& iniPath) {
  if (!QFileInfo(iniPath).isFile()) throw store::StoreError(QStringLiteral("missing key settings: ") + iniPath);
  QSettings ini(iniPath, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("keys"));
  auto need = [&](const char* name) {
    const QString v = ini.value(QLatin1String(name)).toString();
    if (v.isEmpty()) throw store::StoreError(QStringLiteral("missing key '%1' in %2").arg(QLatin1String(name), iniPath));
    return v;
  };
  Keys k;
  k.project = need("project");
  k.library = need("library");
  k.price = need("price");
  k.scheme = need("scheme");
  k.handbook = need("handbook");
  k.progress = need("progress");
  k.adminSystem = need("admin_system");
  k.adminUser = need("admin_user");
  return k;
}

const Keys& Keys::current() {
  auto& k = cached();
  if (!k) k = load(ProgramFolder::path(QStringLiteral("keys.ini")));
  // The reference points into the cache, so it must not be held across a reload().
  return *k;
}

// Also needed after ProgramFolder::setHome, since the cached keys do not follow the folder.
void Keys::reload() { cached().reset(); }

}  // namespace ostrel
