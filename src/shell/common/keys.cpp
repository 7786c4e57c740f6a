/*
 * Reads a set of named keys from a settings file on first use and keeps them until reload.
 */
#include "shell/common/keys.h"

#include "shell/common/programfolder.h"

#include <QFileInfo>
#include <QSettings>

#include <optional>
#include <stdexcept>

namespace ostrel {

namespace {
std::optional<Keys>& cached() {
  static std::optional<Keys> keys;
  return keys;
}
}  // namespace

Keys Keys::load(const QString& iniPath) {
  if (!QFileInfo(iniPath).isFile()) throw std::runtime_error("missing key settings: " + iniPath.toStdString());
  QSettings ini(iniPath, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("keys"));
  // A missing and an empty entry both throw, so load returns a full set or nothing.
  auto need = [&](const char* name) {
    const QString v = ini.value(QLatin1String(name)).toString();
    if (v.isEmpty()) throw std::runtime_error(std::string("missing key '") + name + "' in " + iniPath.toStdString());
    return v;
  };
  Keys k;
  k.project = need("project");
  k.library = need("library");
  k.price = need("price");
  k.scheme = need("scheme");
  k.handbook = need("handbook");
  k.maintenance = need("maintenance");
  return k;
}

const Keys& Keys::current() {
  auto& k = cached();
  // The cache is filled only after load succeeds, so a failed call is tried again next time.
  if (!k) k = load(ProgramFolder::path(QStringLiteral("keys.ini")));
  return *k;
}

// References obtained from current() must not be used after this.
void Keys::reload() { cached().reset(); }

}  // namespace ostrel
