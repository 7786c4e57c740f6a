/*
 * Splits a project into periods: it builds the period names from a start date text, then fills the
 * progress file from the project file. The unit totals are summed first, because each period row
 * stores the whole total and an even share of it. The period rows, the units and the estimate rows
 * are then written in one transaction, so the file does not end up divided in part.
 */
#include "progress/division.h"

#include "base/compute.h"
#include "store/numbers/values.h"

#include <QDir>
#include <QRegularExpression>

namespace ostrel::progress {

namespace {

// Pads to two digits, so 2005 gives "05" and a year counted past 99 starts again at "00".
QString twoDigits(int year) {
  year %= 100;
  return year < 10 ? QStringLiteral("0") + QString::number(year) : QString::number(year);
}

// The last two characters of a year text as a number ("2016" gives 16).
int yearOf(const QString& text) {
  // Text whose last two characters are no number gives 0, since toInt returns 0 on failure.
  const QString t = text.trimmed();
  return t.right(2).toInt();
}

}  // namespace

QStringList periodNames(const QString& start, int count, const QString& unit, int currentYear) {
  if (count <= 0) count = 1;
  int year = currentYear % 100;
  QString monthText = QStringLiteral("1");
  const int yearMark = start.indexOf(QStringLiteral("年"));
  // The month must be followed by a non-digit or the end, so "2016-123" does not match at all
  // instead of being read as month 12.
  static const QRegularExpression numericDate(QStringLiteral("^\\s*(\\d{4})\\s*[-/.]\\s*(\\d{1,2})(\\D|$)"));
  if (const QRegularExpressionMatch m = numericDate.match(start); yearMark < 0 && m.hasMatch()) {
    // A date typed with digits only (2016-3-1, 2016/03, 2016.3.1).
    year = yearOf(m.captured(1));
    const int written = m.captured(2).toInt();
    // A month outside 1 to 12 is dropped but the year is kept: "2016-13-1" starts at month 1 of
    // year 16.
    if (written >= 1 && written <= 12) monthText = m.captured(2);
  } else if (yearMark >= 0) {
    year = yearOf(start.left(yearMark));
    const int monthMark = start.indexOf(QStringLiteral("月"), yearMark + 1);
    const QString written = monthMark > yearMark ? start.mid(yearMark + 1, monthMark - yearMark - 1).trimmed() : QString();
    bool numeric = false;
    const int m = written.toInt(&numeric);
    if (numeric && m >= 1 && m <= 12) monthText = written;
  }
  // The text is kept beside the number because the first name shows the month as typed: "2016/03"
  // by month gives 16年03月, then 16年4月.
  const int month = monthText.toInt();

  QStringList names;
  const QString trimmedUnit = unit.trimmed();
  if (trimmedUnit == QStringLiteral("月")) {
    int counter = month;
    for (int i = 0; i < count; ++i) {
      // The wrap comes before the name is built, so the new year already applies to month 1: three
      // months from 16年11月 end with 17年1月.
      if (counter == 13) {
        counter = 1;
        ++year;
      }
      names << twoDigits(year) + QStringLiteral("年") + (i == 0 ? monthText : QString::number(counter)) + QStringLiteral("月");
      ++counter;
    }
  } else if (trimmedUnit == QStringLiteral("季度")) {
    // Integer division maps months 1 to 3 to quarter 1 and so on; month 8 gives 7 / 3 + 1 = 3.
    int quarter = (month - 1) / 3 + 1;
    for (int i = 0; i < count; ++i) {
      if (quarter == 5) {
        quarter = 1;
        ++year;
      }
      names << twoDigits(year) + QStringLiteral("年") + QString::number(quarter) + QStringLiteral("季度");
      ++quarter;
    }
  } else {
    for (int i = 1; i <= count; ++i) names << QString::number(i) + trimmedUnit;
  }
  return names;
}

Division divide(const ProgressFile& progress, const QString& projectKey, const QString& start, int count,
                const QString& unit, int currentYear) {
  const store::Database& db = progress.db();
  if (progress.isDivided()) throw store::StoreError(QStringLiteral("进度文件已经划分过工期。"));
  const QString projectPath = progress.projectPath();
  if (!fileexist(projectPath))
    throw store::StoreError(QStringLiteral("工程文件不存在,请重新选择文件!"));
  const store::Database project = store::Database::open(projectPath, projectKey, store::OpenMode::ReadOnly);

  Division d;
  // The units are taken from the estimate rows, not from xmb, so a unit without estimate rows adds
  // nothing to the totals and is not copied.
  const auto units = project.query(QStringLiteral(
      "select distinct t.sy, (select mc from xmb where xmb.id=t.sy) as mc from tjb t where t.sy is not null order by t.sy"));
  for (const store::Row& u : units) {
    const QVariantList unitParam{u[0]};
    d.total += val(project.scalar(QStringLiteral("select nr from gcxx where sy=? and bl='zzj' limit 1"), unitParam));
    d.direct += val(project.scalar(QStringLiteral("select nr from gcxx where sy=? and bl='zjf' limit 1"), unitParam));
  }

  const QStringList names = periodNames(start, count, unit, currentYear);
  d.periods = names.size();
  store::Transaction tx = db.transaction();
  for (int i = 0; i < names.size(); ++i) {
    // syid numbers the periods from 1. Each share is rounded on its own, so a total of 100 over 3
    // periods stores 33.33 three times. The divisor is at least 1, because periodNames raises a
    // lower count to 1.
    db.execute(QStringLiteral("insert into gcxx (syid, lb, mc, zj, jd, gq, bf, fk, sk, jhcb, sjcb) "
                              "values (?, 3, ?, ?, ?, 0, 0, 0, 0, ?, 0)"),
               {i + 1, names[i], d.total, roundHalfAway(d.total / d.periods, 2), roundHalfAway(d.direct / d.periods, 2)});
  }
  for (const store::Row& u : units) db.execute(QStringLiteral("insert into xmb (id, mc) values (?, ?)"), {u[0], u[1]});
  store::Statement insert = db.prepare(QStringLiteral(
      "insert into tjb (id, sy, bg, syid, zj, lbid, debh, deh, lb, mc, dw, gcl) values (?,?,?,?,?,?,?,?,?,?,?,?)"));
  // Values are carried over by position, so this column list, the one of the insert and the 12 in
  // the loop must change together.
  store::Statement rows = project.prepare(QStringLiteral(
      "select id, sy, bg, syid, zj, lbid, debh, deh, lb, mc, dw, gcl from tjb where id is not null order by sy, bg, syid"));
  while (rows.next()) {
    QVariantList values;
    for (int c = 0; c < 12; ++c) values << rows.value(c);
    insert.bindAll(values);
    insert.execute();
    // The prepared insert must be reset before it can take the values of the next row.
    insert.reset();
    ++d.rows;
  }
  tx.commit();
  return d;
}

}  // namespace ostrel::progress
