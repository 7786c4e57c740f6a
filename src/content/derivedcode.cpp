/*
 * Picks a material code by three tests in order, each of which can end the search: reuse a dotted
 * code, keep the present one, or number a new one. Only the last needs the codes in use, which
 * codesWithPrefix gathers from the project tables and the open library's material table. Nothing
 * is written or reserved, so a caller must store one code before asking for the next, or the same
 * number can come back.
 */
#include "content/derivedcode.h"

#include "library/quotalibrary.h"
#include "store/numbers/values.h"

#include <QRegularExpression>

#include <cmath>

namespace {

using ostrel::store::Database;

// Text of a LIKE pattern that matches the literal prefix and anything after it.
QString prefixPattern(const QString& prefix) {
  QString out;
  for (const QChar c : prefix) {
    // Without the backslash a prefix such as "A_1." would also match "AB1.", because "_" and "%"
    // are LIKE wildcards. The ESCAPE clause in collect names the same character.
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
    out += c;
  }
  return out + QLatin1Char('%');
}

// Every code of the project and the document's material table that begins with the prefix.
QStringList codesWithPrefix(ostrel::DocSlot& doc, const QString& prefix) {
  static const char* const kProjectColumns[][2] = {{"hlb", "cjid"},   {"cjb", "cjid"},    {"cjphb", "phid"},
                                                   {"cjphb", "cjid"}, {"cjhlb", "cjid"},  {"cjhlb", "cjid1"},
                                                   {"rcj", "cjid"}};
  const QString pattern = prefixPattern(prefix);
  QStringList codes;
  auto collect = [&](const Database& db, const QString& table, const QString& column) {
    const QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 LIKE ? ESCAPE '\\'").arg(column, table);
    for (const auto& r : db.query(sql, {pattern})) codes << r[0].toString();
  };
  const QStringList projectTables = doc.gcdb.tables();
  for (const auto& tc : kProjectColumns) {
    // Tables the project lacks are skipped, since a SELECT on them would fail.
    if (projectTables.contains(QLatin1String(tc[0]), Qt::CaseInsensitive)) collect(doc.gcdb, QLatin1String(tc[0]), QLatin1String(tc[1]));
  }
  if (doc.dedb.isOpen()) {
    const ostrel::library::QuotaLibrary lib(doc.dedb);
    const QString table = lib.realTable(doc.cjtable);
    if (!table.isEmpty()) collect(doc.dedb, ostrel::store::quoteIdentifier(table), QStringLiteral("cjid"));
  }
  return codes;
}

}  // namespace

namespace ostrel::content {

QString newcjid(ostrel::DocSlot& doc, const QString& code, const QString& name, double price) {
  const Database& db = doc.gcdb;

  const auto equal = db.queryOne(QStringLiteral("SELECT cjid, mc FROM hlb WHERE mc = ? COLLATE NOCASE AND abs(scdj - ?) < 0.0000001 "
                                                "ORDER BY stid LIMIT 1"),
                                 {name, price});
  // The query ignores ASCII case and yields one line only. If that line differs in case or has an
  // undotted code, later lines are not tried.
  if (equal && (*equal)[1].toString() == name && (*equal)[0].toString().contains(QLatin1Char('.'))) return (*equal)[0].toString();

  if (!code.contains(QLatin1Char('.')) &&
      db.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE cjid = ? COLLATE NOCASE"), {code}).toLongLong() == 1) {
    return code;
  }

  const QString base = code.section(QLatin1Char('.'), 0, 0);
  const QString prefix = base + QLatin1Char('.');
  const QStringList taken = codesWithPrefix(doc, prefix);
  static const QRegularExpression digits(QStringLiteral("^\\d+$"));
  qint64 n = 0;
  for (const QString& c : taken) {
    // With "12.1", "12.7" and "12.3a" taken, n becomes 7 and the next code is "12.8". With no
    // numeric suffix the first is "12.1".
    const QString suffix = c.mid(prefix.size());
    if (digits.match(suffix).hasMatch()) n = std::max(n, suffix.toLongLong());
  }
  QString next;
  do {
    next = prefix + QString::number(++n);
  } while (taken.contains(next, Qt::CaseInsensitive));
  return next;
}

}  // namespace ostrel::content
