/*
 * Builds the branding in layers: built-in values, then the site settings, then the items of the
 * branding file. The layers write into the same Branding one after another, so a later one
 * overrides an earlier one, while an absent or empty value leaves what is already there.
 */
#include "shell/branding.h"

#include "base/programfolder.h"
#include "base/textitems.h"

#include <QFileInfo>
#include <QSettings>

namespace ostrel {

namespace {

constexpr int kBrandingItems = 18;

// A file named relative to the program folder, when it exists there (never outside it).
QString existingFile(const QString& folder, const QString& name) {
  const QString rel = normalizePath(name);
  // Refuses any ".." component, even one that would stay inside the folder: "a/../b.ico" gives an
  // empty text just as "/b.ico" does.
  if (rel.startsWith(QLatin1Char('/')) || rel.split(QLatin1Char('/')).contains(QStringLiteral(".."))) return {};
  const QString path = folder + QLatin1Char('/') + rel;
  return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace

Branding Branding::defaults() {
  Branding b;
  b.apptitle = QStringLiteral("Ostrel 公路工程造价系统");
  b.lxdw = QStringLiteral("Ostrel软件");
  b.fwdz1 = QStringLiteral("http://www.ostrel.cn/gdcl");
  b.statusText = QStringLiteral("Ostrel软件技术服务");
  return b;
}

void applyBranding(Branding& b, const QStringList& items, const QString& folder) {
  const qsizetype count = std::min<qsizetype>(items.size(), kBrandingItems);
  for (qsizetype i = 0; i < count; ++i) {
    const QString& item = items.at(i);
    // Only the first "=" splits the item, so "tel=a=b" gives the key "tel" and the value "a=b".
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString key = item.left(eq).trimmed().toLower();
    const QString value = item.mid(eq + 1).trimmed();
    if (value.isEmpty()) continue;
    const bool off = value == QLatin1String("0");
    if (key == QLatin1String("sname")) {
      b.apptitle = value;
    } else if (key == QLatin1String("ico")) {
      if (const QString p = existingFile(folder, value); !p.isEmpty()) b.icon = p;
    } else if (key == QLatin1String("name")) {
      b.lxdw = value;
      b.websiteCaption = QStringLiteral("访问") + value + QStringLiteral("网站");
      b.aboutCaption = QStringLiteral("关于Teolan");
    } else if (key == QLatin1String("ver")) {
      b.version = value;
    } else if (key == QLatin1String("pic")) {
      // pic sets both pictures and pic1 only the background, so their order counts: a pic item
      // placed after pic1 replaces the background that pic1 had set.
      if (const QString p = existingFile(folder, value); !p.isEmpty()) b.picture = b.background = p;
    } else if (key == QLatin1String("pic1")) {
      if (const QString p = existingFile(folder, value); !p.isEmpty()) b.background = p;
    } else if (key == QLatin1String("tel")) {
      b.statusText = value;
    } else if (key == QLatin1String("url")) {
      QString url = value;
      while (url.endsWith(QLatin1Char('/'))) url.chop(1);
      // A value made only of slashes is empty by now and keeps the earlier address.
      if (!url.isEmpty()) b.wzurl = url;
    } else if (key == QLatin1String("zdjurl")) {
      QString url = value;
      while (url.endsWith(QLatin1Char('/'))) url.chop(1);
      // Unlike url, an address reduced to nothing is stored: "zdjurl=/" clears the site, which
      // stands for local queries.
      b.zdjurl = url;
    } else if (key == QLatin1String("fjg")) {
      // The switches only add to the list, so a later "fjg=1" does not bring back tools that
      // "fjg=0" has hidden.
      if (off) b.hiddenTools << QStringLiteral("miExj") << QStringLiteral("midxj");
    } else if (key == QLatin1String("fw")) {
      if (off) b.hiddenTools << QStringLiteral("miEwt");
    } else if (key == QLatin1String("wz")) {
      if (off) b.hiddenTools << QStringLiteral("miHwz");
    } else if (key == QLatin1String("jd")) {
      if (off) b.hiddenTools << QStringLiteral("miFjdgl");
    } else if (key == QLatin1String("new")) {
      if (off) b.hiddenTools << QStringLiteral("miHjc");
    } else if (key == QLatin1String("sj")) {
      if (off) b.hiddenTools << QStringLiteral("miHlive");
    }
  }
}

void applySiteSettings(Branding& b, const QString& iniPath) {
  if (!QFileInfo(iniPath).isFile()) return;
  QSettings ini(iniPath, QSettings::IniFormat);
  QString url = ini.value(QStringLiteral("site/url")).toString().trimmed();
  while (url.endsWith(QLatin1Char('/'))) url.chop(1);
  if (!url.isEmpty()) b.wzurl = url;
  const QString service = ini.value(QStringLiteral("site/service")).toString().trimmed();
  if (!service.isEmpty()) b.serviceUrl = service;
}

Branding loadBranding() {
  Branding b = Branding::defaults();
  // The site settings are applied first so that a url item of the branding file wins over theirs.
  applySiteSettings(b, ProgramFolder::path(QStringLiteral("网站.ini")));
  if (const auto text = readTextFile(ProgramFolder::path(QStringLiteral("GLMainPro.ini")))) {
    applyBranding(b, readTextItems(*text, kBrandingItems), ProgramFolder::home());
  }
  return b;
}

}  // namespace ostrel
