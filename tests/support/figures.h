#pragma once
// The figures of a project file as the tie-out tests compare them: every figure a page, a report
// or a saved file shows — the estimate rows of both sheets, the units' information, the fee tables,
// the prices in use and the lines, the profit rates. Not the project's variables xtbl: one set for
// the file, they hold the sums of the unit computed last.

#include "store/database.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace ostrel::test {

inline QString projectFigures(const store::Database& db) {
  QString text;
  const auto dump = [&](const QString& sql) {
    const QString table = sql.section(QStringLiteral(" FROM "), 1, 1).section(u' ', 0, 0);
    for (const store::Row& r : db.query(sql)) {
      text += table + u':';
      for (int c = 0; c < r.size(); ++c) text += r[c].toString() + u'|';
      text += u'\n';
    }
  };
  dump(QStringLiteral("SELECT id, sy, bg, lb, mc, gcl, dj, hj, rgf, clf, jxf, scrgf, zc, zj, jahj FROM tjb ORDER BY id"));
  dump(QStringLiteral("SELECT sy, bl, nr FROM gcxx ORDER BY sy, rowid"));
  dump(QStringLiteral("SELECT sy, bl, mc, gs, fl, je FROM hzb ORDER BY sy, rowid"));
  for (const char* table : {"csxmb", "qtcsf", "qtxmf", "qtgzf"}) {
    dump(QStringLiteral("SELECT sy, bl, mc, gs, fl, gcl, dj, je FROM %1 ORDER BY sy, rowid").arg(QLatin1String(table)));
  }
  // The price list as far as something uses it (entering the report tab drops codes nothing uses).
  dump(QStringLiteral("SELECT cjid, scdj FROM cjb WHERE EXISTS (SELECT 1 FROM hlb WHERE hlb.cjid = cjb.cjid) "
                      "OR EXISTS (SELECT 1 FROM cjphb WHERE cjphb.cjid = cjb.cjid) ORDER BY cjid"));
  dump(QStringLiteral("SELECT id, cjid, shl, scdj FROM hlb ORDER BY stid"));
  dump(QStringLiteral("SELECT sy, Code, lr FROM fl ORDER BY sy, Code"));
  return text;
}

// The first lines (at most `most`) where two sets of figures differ; empty when equal.
inline QString figureDifference(const QString& now, const QString& before, qsizetype most = 6) {
  const QStringList a = now.split(u'\n'), b = before.split(u'\n');
  QStringList out;
  for (qsizetype i = 0; i < std::max(a.size(), b.size()) && out.size() < most; ++i) {
    const QString x = i < a.size() ? a[i] : QString(), y = i < b.size() ? b[i] : QString();
    if (x != y) out << QStringLiteral("now  %1\nwas  %2").arg(x, y);
  }
  return out.join(u'\n');
}

}  // namespace ostrel::test
