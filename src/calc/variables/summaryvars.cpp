/*
 * Recomputes the xtbl variables that are column sums of a unit's rows, stores them, and passes
 * them with other numeric variables to rebl. Both entry points derive the same column list from
 * xtbl; readSumsAhead only hands it to UnitSums::readAhead, while jshz takes the sums from
 * UnitSums::of and works without that earlier call. jshz stores in one transaction first and
 * registers the values afterwards.
 */
#include "calc/variables/summaryvars.h"

#include "calc/kept/unitsums.h"
#include "calc/variables/variables.h"
#include "store/numbers/values.h"

#include <QSet>

namespace ostrel::calc {

namespace {

// The values of one run in order; the first numeric value of a name wins.
struct Registrations {
  std::vector<std::pair<QString, QVariant>> list;
  QSet<QString> names;
  // Names are compared trimmed and in upper case, so ' zdj' and 'ZDJ' are one, but the list keeps
  // the spelling given. A non-numeric value doesn't claim its name, and a later numeric one can
  // still take it.
  void add(const QString& name, const QVariant& value) {
    const QString key = name.trimmed().toUpper();
    if (key.isEmpty() || !ostrel::isNumeric(value) || names.contains(key)) return;
    names.insert(key);
    list.emplace_back(name, value);
  }
};

// An xtbl row whose je is recomputed as a column sum.
struct ColumnVariable {
  qint64 rowid = 0;
  QString name;
  QString column;  // the real tjb column of that name
};

// A bl counts only if, trimmed and ignoring case, it names a column of tjb: ' DJ ' gives dj, and
// other names are skipped.
std::vector<ColumnVariable> columnVariables(const store::Database& db) {
  QHash<QString, QString> columns;  // lower-case name -> real name
  for (const QString& c : db.columns(QStringLiteral("tjb"))) columns.insert(c.toLower(), c);
  std::vector<ColumnVariable> found;
  for (const char* group : {"01*", "02*", "03*"}) {
    const auto rows = db.query(QStringLiteral("SELECT rowid, bl FROM xtbl WHERE syid LIKE ? ESCAPE '\\' AND bl IS NOT NULL ORDER BY rowid"),
                               {store::likeFromJet(QLatin1String(group))});
    for (const store::Row& row : rows) {
      const QString name = row[1].toString();
      const auto column = columns.constFind(name.trimmed().toLower());
      if (column == columns.cend()) continue;
      found.push_back({row[0].toLongLong(), name, *column});
    }
  }
  return found;
}

QStringList columnsOf(const std::vector<ColumnVariable>& variables) {
  QStringList columns;
  for (const ColumnVariable& v : variables) columns << v.column;
  return columns;
}

}  // namespace

void readSumsAhead(DocSlot& doc, int unit) {
  if (!doc.gcdb.isOpen()) return;
  try {
    UnitSums::readAhead(doc, unit, columnsOf(columnVariables(doc.gcdb)));
  } catch (const store::StoreError&) {
    // jshz reads the sums itself and tells its failure.
  }
}

void jshz(DocSlot& doc, int unit) {
  const store::Database& db = doc.gcdb;
  if (!db.isOpen()) return;
  const std::vector<ColumnVariable> variables = columnVariables(db);
  const QStringList columns = columnsOf(variables);
  const UnitSums::Sums kept = UnitSums::of(doc, unit, columns);
  // A zblx of 0 or 1 takes billTotal; an unset one, or a value such as 2, takes itemTotal.
  const bool billPricing = doc.zblx && *doc.zblx <= 1;
  const double zdj = billPricing ? kept.billTotal : kept.itemTotal;
  const QHash<QString, double>& sums = kept.columns;

  store::Transaction tx(db);
  db.execute(QStringLiteral("UPDATE xtbl SET je = ? WHERE bl = 'zdj'"), {zdj});
  for (const ColumnVariable& v : variables) {
    // A column missing from sums is stored as 0, the default of QHash::value.
    db.execute(QStringLiteral("UPDATE xtbl SET je = ? WHERE rowid = ?"), {sums.value(v.column), v.rowid});
  }
  tx.commit();

  // Filled after the commit, so rebl isn't reached if storing fails. The order of the adds sets
  // precedence: a gcxx row named zdj with 100 can't replace the total computed above.
  Registrations values;
  values.add(QStringLiteral("zdj"), zdj);
  for (const ColumnVariable& v : variables) values.add(v.name, sums.value(v.column));
  for (const store::Row& row : db.query(QStringLiteral("SELECT bl, nr FROM gcxx WHERE sy = ? AND syid = '0104' ORDER BY rowid"), {unit})) {
    values.add(row[0].toString(), row[1]);
  }
  for (const store::Row& row : db.query(QStringLiteral("SELECT bl, je FROM xtbl WHERE syid LIKE ? ESCAPE '\\' ORDER BY rowid"),
                                        {store::likeFromJet(QStringLiteral("05*"))})) {
    values.add(row[0].toString(), row[1]);
  }
  for (const auto& [name, value] : values.list) rebl(doc, name, value);
}

}  // namespace ostrel::calc
