#pragma once
// The download lists of the web site (gljg.ini for price packages, 广东询价.ini for inquiry files):
// a notice and the offered entries ("file" or "display text|file"), and the addresses of the list
// and of its packages. Remote names become local files only when they are plain file names.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace ostrel::library {

enum class DownloadKind { PriceFiles, InquiryFiles };  // Frmdown, Frmdown1

struct DownloadList {
  QString notice;       // the first field
  QStringList entries;  // the entries offered, as listed
  QStringList refused;  // entries whose file name is no plain file name (skipped, reported)
};

// Reads a list's text: fields end at a comma or a line end (a quoted field keeps its commas); the
// text from "//" on is a comment. At most `limit` fields (100 for price files, 50 for inquiry
// files). An entry is offered when its name contains "exe" or "rar" or no file of that name is in
// `folder`; an entry containing "<htm" (a web page) ends the reading, as does an offered one that
// carried a comment, after it is added.
DownloadList readDownloadList(const QString& text, DownloadKind kind, const QString& folder);

// The file name of an entry: the part after its first "|", trimmed.
QString entryFileName(const QString& entry);

// The list's address below the site: /down/downjg/ + jgini, or /down/downjg/广东询价.ini.
QUrl downloadListUrl(DownloadKind kind, const QString& wzurl, const QString& jgini);
// A package's address: /down/downjg/ + cpdm + "/" + name, or /down/downjg/gd/ + name.
QUrl packageUrl(DownloadKind kind, const QString& wzurl, const QString& cpdm, const QString& name);

// Whether a downloaded package is an installer (started after its signature verifies) or an
// archive (left packed; the folder is shown).
bool isInstaller(const QString& name);
bool isArchive(const QString& name);

}  // namespace ostrel::library
