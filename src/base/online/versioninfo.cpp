/*
 * Splits the site's text into its fields and compares version numbers. Missing items read as
 * empty, so a short text still gives a usable VersionFile.
 */
#include "base/online/versioninfo.h"

#include "base/textitems.h"

namespace ostrel {

namespace {

constexpr int kItems = 30;
constexpr int kFirstNewsItem = 7;

// "10b" gives 10 and "beta" gives 0. Reading stops once the value passes 1,000,000,000, which
// keeps a long run of digits from overflowing.
qint64 leadingNumber(const QString& part) {
  qint64 n = 0;
  for (const QChar c : part.trimmed()) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c.unicode() - u'0');
    if (n > 1'000'000'000) break;
  }
  return n;
}

}  // namespace

VersionFile parseVersionFile(const QString& text) {
  const QStringList items = readTextItems(text, kItems);
  VersionFile f;
  f.version = items.value(0);
  if (f.version.contains(QLatin1Char('<'))) {
    f.webPage = true;
    f.version.clear();
  }
  f.description = items.value(1);
  f.address = items.value(2).trimmed();
  // kFirstNewsItem counts from 1, the list from 0, so item 7 is at index 6.
  for (qsizetype i = kFirstNewsItem - 1; i < items.size(); ++i) f.news << items.at(i);
  return f;
}

QString versionNumber(const QString& text) {
  const qsizetype v = text.indexOf(QLatin1Char('V'), 0, Qt::CaseInsensitive);
  return v < 0 ? QString() : text.mid(v + 1).trimmed();
}

int compareVersions(const QString& a, const QString& b) {
  const QStringList pa = a.split(QLatin1Char('.'));
  const QStringList pb = b.split(QLatin1Char('.'));
  for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    // A missing part counts as 0: "7.5" against "7.5.1" compares 0 with 1 and gives -1.
    const qint64 x = i < pa.size() ? leadingNumber(pa.at(i)) : 0;
    const qint64 y = i < pb.size() ? leadingNumber(pb.at(i)) : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace ostrel
