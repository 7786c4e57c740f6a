/*
 * Reads the text of a download list into a notice and the entries worth offering, and builds the
 * web addresses of the list and its packages. Each field loses its comment and outer blanks, then
 * its file name is checked before it is joined to the local folder. The kind of download decides
 * the field limit and the address parts.
 */
#include "library/prices/downloadlist.h"

#include "base/programfolder.h"
#include "base/textitems.h"

#include <QDir>
#include <QFileInfo>

namespace ostrel::library {

namespace {

int fieldLimit(DownloadKind kind) { return kind == DownloadKind::PriceFiles ? 100 : 50; }

}  // namespace

QString entryFileName(const QString& entry) {
  const qsizetype bar = entry.indexOf(QLatin1Char('|'));
  return (bar < 0 ? entry : entry.mid(bar + 1)).trimmed();
}

DownloadList readDownloadList(const QString& text, DownloadKind kind, const QString& folder) {
  DownloadList list;
  const QStringList fields = readTextItems(text, fieldLimit(kind));
  for (qsizetype i = 0; i < fields.size(); ++i) {
    QString field = fields.at(i);
    const qsizetype comment = field.indexOf(QLatin1String("//"));
    const bool commented = comment >= 0;
    if (commented) field = field.left(comment);
    field = field.trimmed();
    // The first field is the notice whatever it holds, even empty, and a comment in it does not
    // end the reading.
    if (i == 0) {
      list.notice = field;
      continue;
    }
    if (field.isEmpty()) {
      // A field that is nothing but a comment closes the list, while a blank one is only passed
      // over.
      if (commented) break;
      continue;
    }
    // The site answered with a web page: nothing from here on is a list.
    if (field.contains(QLatin1String("<htm"), Qt::CaseInsensitive)) break;
    const QString name = entryFileName(field);
    if (!isSafeFileName(name)) {
      list.refused << field;
      if (commented) break;
      continue;
    }
    // A file already in the folder is left out unless its name contains exe or rar.
    const bool offered = name.contains(QLatin1String("exe"), Qt::CaseInsensitive) ||
                         name.contains(QLatin1String("rar"), Qt::CaseInsensitive) ||
                         !QFileInfo::exists(QDir(folder).filePath(name));
    if (!offered) continue;
    list.entries << field;
    if (commented) break;
  }
  return list;
}

QUrl downloadListUrl(DownloadKind kind, const QString& wzurl, const QString& jgini) {
  const QString name = kind == DownloadKind::PriceFiles ? jgini : QStringLiteral("广东询价.ini");
  return QUrl(wzurl + QStringLiteral("/down/downjg/") + name);
}

QUrl packageUrl(DownloadKind kind, const QString& wzurl, const QString& cpdm, const QString& name) {
  const QString folder = kind == DownloadKind::PriceFiles ? cpdm : QStringLiteral("gd");
  // The name is encoded by itself, so "a#1.rar" becomes "a%231.rar" and its # does not start a
  // fragment.
  return QUrl(wzurl + QStringLiteral("/down/downjg/") + folder + QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(name)));
}

bool isInstaller(const QString& name) { return name.contains(QLatin1String("exe"), Qt::CaseInsensitive); }
bool isArchive(const QString& name) { return name.contains(QLatin1String("rar"), Qt::CaseInsensitive); }

}  // namespace ostrel::library
