#pragma once
// The version and information file of the web site (公路版本.txt, kept as 版本信息.txt): its items
// read as comma-delimited text (an item in double quotes may hold commas), and version numbers
// compared as numbers part by part, so that 7.10 is newer than 7.5.

#include <QString>
#include <QStringList>

namespace ostrel {

struct VersionFile {
  QString version;      // item 1: a text containing "V" and the number; empty when it held "<" (a web page)
  QString description;  // item 2
  QString address;      // item 3: the upgrade program's address, or a setup page
  QStringList news;     // items 7 to 30
  bool webPage = false; // item 1 contained "<": the site answered with a page
};

// Reads at most 30 items of the file's text.
VersionFile parseVersionFile(const QString& text);

// The number of a version text: what follows its first "V" (or "v"), trimmed; empty without one.
QString versionNumber(const QString& text);

// Compares two version numbers part by part ("7.10" > "7.5", "7.5" == "7.5.0"); a part is read as
// its leading digits. Negative, 0 or positive as a is older, equal or newer than b.
int compareVersions(const QString& a, const QString& b);

}  // namespace ostrel
