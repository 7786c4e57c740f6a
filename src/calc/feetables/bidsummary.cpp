/*
 * Rewrites summary bases that name part one as a into a sum of the unit's own chapters, then gives
 * provisional sums without a base the estimate's ZLJE row. Both updates match only rows still in
 * their starting form, so a base already replaced is left alone.
 */
#include "calc/feetables/bidsummary.h"

#include <QStringList>

namespace ostrel::calc {

void readBidFiguresInTheSummary(const store::Database& db) {
  for (const store::Row& unit : db.query(QStringLiteral("SELECT DISTINCT sy FROM hzb WHERE lower(trim(gs)) = 'a'"))) {
    const QVariant sy = unit[0];
    if (db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = ? AND bg = 1 AND lower(trim(bl)) = 'a'"), {sy}).toInt() > 0) continue;
    QStringList chapters;
    // Chapters A1, A2 and A3 give the base A1+A2+A3.
    for (const store::Row& r : db.query(QStringLiteral("SELECT trim(bl) FROM tjb WHERE sy = ? AND bg = 1 AND trim(bl) GLOB '[Aa][0-9]*' "
                                                      "ORDER BY syid, id"),
                                        {sy}))
      chapters << r[0].toString();
    if (!chapters.isEmpty()) db.execute(QStringLiteral("UPDATE hzb SET gs = ? WHERE sy = ? AND lower(trim(gs)) = 'a'"), {chapters.join(u'+'), sy});
  }
  db.execute(QStringLiteral("UPDATE qtxmf SET gs = 'zlje', gs1 = '估价表暂列金额(ZLJE)' WHERE trim(mc) = '暂列金额' AND coalesce(trim(gs), '') = '' "
                            "AND sy IN (SELECT sy FROM tjb WHERE bg = 1 AND lower(trim(bl)) = 'zlje')"));
}

}  // namespace ostrel::calc
