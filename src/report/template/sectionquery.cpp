/*
 * Translates between the SQL text of a section query and the settings that describe it. Reading
 * searches the text for known conditions and for the name expression in front of its alias; it
 * does not parse SQL. Composing keeps the query's select list and order clause, swaps in the name
 * expression and writes the conditions anew from the flags. A query without "where" gives default
 * settings and comes back from composing unchanged.
 */
#include "report/template/sectionquery.h"

#include <QRegularExpression>
#include <QStringList>

namespace ostrel::report {

namespace {

const QString kNameAlias = QStringLiteral("as 名称");

// Matches whole words in any case and answers the position, or -1. The word becomes part of a
// pattern, so it must hold no regular expression signs.
int findWord(const QString& text, const QString& word, int from = 0) {
  const QRegularExpression re(QStringLiteral("\\b") + word + QStringLiteral("\\b"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(text, from);
  return m.hasMatch() ? int(m.capturedStart()) : -1;
}

// A condition such as "bg=1" standing alone (not the start of "bg=10").
bool hasCondition(const QString& conditions, const QString& condition) {
  // Blanks are allowed around the operators: "lbid>=4" also finds "lbid >= 4" only where the blank
  // follows the ">" or "=", since just the "=" is widened there.
  const QString spaced = QString(condition).replace(QLatin1Char('='), QStringLiteral("\\s*=\\s*"))
                             .replace(QStringLiteral("<>"), QStringLiteral("\\s*<>\\s*"))
                             .replace(QLatin1Char('+'), QStringLiteral("\\s*\\+\\s*"));
  const QRegularExpression re(QStringLiteral("\\b") + spaced + QStringLiteral("(?![0-9])"),
                              QRegularExpression::CaseInsensitiveOption);
  return re.match(conditions).hasMatch();
}

// Gives one complete condition per kind of row. Each repeats the sheet, because they are later
// joined with "or". Total rows and bill items are never filtered by skipZero.
QStringList sheetConditions(const SectionSettings& s, const QString& sheet, bool measures) {
  const QString bg = QStringLiteral("bg=") + sheet;
  QStringList out;
  if (s.totalRows) out << bg + QStringLiteral(" and lbid=1");
  if (s.chapters) out << bg + (s.skipZero ? QStringLiteral(" and lbid=2 and hj<>0") : QStringLiteral(" and lbid=2"));
  if (s.billItems) out << bg + QStringLiteral(" and lbid=3");
  if (s.subItems) {
    // Sub-items following another condition count their main material too (as the estimate
    // sheet always has); the measures sheet tests the total alone.
    QString zero = QStringLiteral(" and hj<>0");
    // With billItems, subItems and skipZero on sheet 1 the list is "bg=1 and lbid=3" and "bg=1 and
    // lbid>=4 and hj+zcf<>0"; with subItems and skipZero alone the test is hj<>0.
    if (!measures && !out.isEmpty()) zero = QStringLiteral(" and hj+zcf<>0");
    out << bg + QStringLiteral(" and lbid>=4") + (s.skipZero ? zero : QString());
  }
  return out;
}

}  // namespace

SectionSettings readSectionSettings(const QString& query) {
  SectionSettings s;
  const int where = findWord(query, QStringLiteral("where"));
  if (where < 0) return s;
  const QString select = query.left(where);
  const int alias = select.indexOf(kNameAlias, 0, Qt::CaseInsensitive);
  // The search stops at the alias, so the expression runs from the first "mc" up to the alias.
  const int mc = select.left(alias < 0 ? select.size() : alias).indexOf(QStringLiteral("mc"), 0, Qt::CaseInsensitive);
  if (mc >= 0 && alias > mc) {
    s.nameExpression = select.mid(mc, alias - mc).trimmed();
    s.name = s.nameExpression.contains(QStringLiteral("mc"), Qt::CaseInsensitive);
    s.characteristics = s.nameExpression.contains(QStringLiteral("xmtz"), Qt::CaseInsensitive);
    s.workContent = findWord(s.nameExpression, QStringLiteral("nr")) >= 0;
  }
  QString conditions = query.mid(where + 5);
  // The order clause is cut off so that its text cannot be taken for a condition.
  if (const int order = findWord(conditions, QStringLiteral("order")); order >= 0) conditions = conditions.left(order);
  s.estimateSheet = hasCondition(conditions, QStringLiteral("bg=1"));
  s.measureSheet = hasCondition(conditions, QStringLiteral("bg=10"));
  s.totalRows = hasCondition(conditions, QStringLiteral("lbid=1"));
  s.chapters = hasCondition(conditions, QStringLiteral("lbid=2"));
  s.billItems = hasCondition(conditions, QStringLiteral("lbid=3"));
  s.subItems = hasCondition(conditions, QStringLiteral("lbid>=4"));
  // Both forms that sheetConditions writes are tested, since "hj<>0" does not match within
  // "hj+zcf<>0".
  s.skipZero = hasCondition(conditions, QStringLiteral("hj<>0")) || hasCondition(conditions, QStringLiteral("hj+zcf<>0"));
  return s;
}

// The first part stands without a heading. Name and characteristics give mc || char(10) ||
// '【项目特征】' || char(10) || ifnull(xmtz,''). The ifnull matters because joining a NULL with || would
// make the whole text NULL. No part chosen gives an empty text.
QString composeNameExpression(bool name, bool characteristics, bool workContent) {
  QString e = name ? QStringLiteral("mc") : QString();
  const auto add = [&e](const QString& heading, const QString& column) {
    const QString value = QStringLiteral("ifnull(") + column + QStringLiteral(",'')");
    if (e.isEmpty()) {
      e = value;
    } else {
      e += QStringLiteral(" || char(10) || '") + heading + QStringLiteral("' || char(10) || ") + value;
    }
  };
  if (characteristics) add(QStringLiteral("【项目特征】"), QStringLiteral("xmtz"));
  if (workContent) add(QStringLiteral("【工作内容】"), QStringLiteral("nr"));
  return e;
}

// Empty when no sheet is chosen, or no kind of row.
QString composeConditions(const SectionSettings& s) {
  QStringList all;
  if (s.estimateSheet) all << sheetConditions(s, QStringLiteral("1"), false);
  if (s.measureSheet) all << sheetConditions(s, QStringLiteral("10"), true);
  return all.join(QStringLiteral(" or "));
}

QString composeSectionQuery(const QString& query, const SectionSettings& s) {
  const int where = findWord(query, QStringLiteral("where"));
  if (where < 0) return query;
  const QString conditions = composeConditions(s);
  if (conditions.isEmpty()) return query;
  QString select = query.left(where);
  const int order = findWord(query, QStringLiteral("order"), where);
  // Everything from "order" to the end of the query is kept as it stands.
  const QString orderPart = order >= 0 ? QStringLiteral(" ") + query.mid(order) : QString();
  const int alias = select.indexOf(kNameAlias, 0, Qt::CaseInsensitive);
  const int mc = alias < 0 ? -1 : select.left(alias).indexOf(QStringLiteral("mc"), 0, Qt::CaseInsensitive);
  // Without an expression, or without "mc" before the alias, the select list stays as it is.
  if (!s.nameExpression.trimmed().isEmpty() && mc >= 0) {
    select = select.left(mc).trimmed() + QStringLiteral(" ") + s.nameExpression.trimmed() + QStringLiteral(" ") + select.mid(alias);
  }
  // The conditions name their sheet, so the estimate table is read under an alias: the report data
  // then adds only the unit project, not the estimate sheet.
  static const QRegularExpression plainTjb(QStringLiteral("\\bfrom\\s+tjb\\s*$"), QRegularExpression::CaseInsensitiveOption);
  select = select.trimmed();
  // The pattern is tied to the end of the text, so "from tjb a" or a join keeps its own form.
  if (const QRegularExpressionMatch m = plainTjb.match(select); m.hasMatch()) {
    select = select.left(m.capturedStart()) + QStringLiteral("from tjb t");
  }
  // The parentheses hold the "or" alternatives together, so a condition added with "and" applies
  // to all of them and not just the nearest.
  return select + QStringLiteral(" where (") + conditions + QStringLiteral(")") + orderPart;
}

}  // namespace ostrel::report
