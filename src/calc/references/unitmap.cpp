/*
 * Copies table rows from an attached database file into the project, matching units by their place
 * in order, not by number. The alias given to AttachedFile is the schema name the other functions
 * query, so the object must outlive their calls. sourceUnits and projectUnits give the two ordered
 * lists, mappedUnit pairs them, and copyUnitRows then writes one unit's rows under its new number.
 */
#include "calc/references/unitmap.h"

#include "store/numbers/values.h"

#include <QSet>

#include <algorithm>

namespace ostrel::calc {

namespace {

using store::quoteIdentifier;

// The columns main.table shares with schema.table, without main's own row number.
QStringList sharedColumns(const store::Database& db, const QString& schema, const QString& table) {
  const QStringList source = db.columns(table, schema);
  QStringList shared;
  for (const store::Row& r : db.query(QStringLiteral("PRAGMA main.table_info(%1)").arg(quoteIdentifier(table)))) {
    const QString name = r.value(QStringLiteral("name")).toString();
    // An INTEGER primary key stands for SQLite's own row number. Copied along, it could collide
    // with a row already in main, so it is left out and SQLite assigns a new one.
    const bool rowNumber = r.value(QStringLiteral("pk")).toInt() > 0 &&
                           r.value(QStringLiteral("type")).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    if (!rowNumber && source.contains(name, Qt::CaseInsensitive)) shared << name;
  }
  return shared;
}

QString quotedList(const QStringList& names) {
  QStringList quoted;
  for (const QString& n : names) quoted << quoteIdentifier(n);
  return quoted.join(QLatin1Char(','));
}

}  // namespace

AttachedFile::AttachedFile(const store::Database& db, const QString& path, const QString& key, const QString& alias)
    : db_(db), alias_(alias) {
  // When attach throws, the constructor fails and the destructor does not run, so nothing is
  // detached that was never attached.
  db_.attach(path, key, alias_);
}

AttachedFile::~AttachedFile() {
  try {
    db_.detach(alias_);
  } catch (const store::StoreError&) {
    // The connection is closing or already lost the file; nothing is left to release.
  }
}

// Units come grouped by parent in the parents' row order, then by bh, with rowid settling ties.
// The inner join leaves out a unit whose parent row does not exist.
std::vector<int> projectUnits(const store::Database& db, const QString& schema) {
  const QString s = quoteIdentifier(schema);
  std::vector<int> units;
  for (const store::Row& r : db.query(QStringLiteral("SELECT u.id FROM %1.xmb u JOIN %1.xmb p ON u.id1 = p.id "
                                                     "WHERE u.lb = 2 ORDER BY p.rowid, u.bh, u.rowid")
                                          .arg(s))) {
    units.push_back(r[0].toInt());
  }
  return units;
}

std::vector<int> sourceUnits(const store::Database& db, const QString& schema, const QString& table, const QString& column) {
  if (db.hasTable(QStringLiteral("xmb"), schema)) {
    std::vector<int> units = projectUnits(db, schema);
    // An xmb table without unit projects falls through to the numbers in the rows.
    if (!units.empty()) return units;
  }
  QSet<int> found;
  for (const store::Row& r : db.query(QStringLiteral("SELECT DISTINCT %1 FROM %2.%3")
                                          .arg(quoteIdentifier(column), quoteIdentifier(schema), quoteIdentifier(table)))) {
    if (!isNumeric(r[0])) continue;
    const int n = int(val(r[0]));
    // The set merges both forms of a unit: 3 and 903 give one entry, 3. Zero and negative numbers
    // name no unit.
    if (n > 0) found.insert(n > 900 ? n - 900 : n);
  }
  std::vector<int> units(found.begin(), found.end());
  std::sort(units.begin(), units.end());
  return units;
}

int mappedUnit(const std::vector<int>& source, const std::vector<int>& target, int unit) {
  // Must come before the clamp below, where size() - 1 of an empty list would wrap around.
  if (source.empty()) return 0;
  const auto at = std::find(target.begin(), target.end(), unit);
  // With source {1, 2} and target {4, 7, 9}, unit 7 is at place 1 and takes 2; unit 9 at place 2
  // is clamped to 1 and takes 2 as well. A unit not in target takes the first.
  const size_t i = at == target.end() ? 0 : size_t(at - target.begin());
  return source[std::min(i, source.size() - 1)];
}

int copyUnitRows(const store::Database& db, const QString& schema, const QString& table, const QString& column,
                 const QVariant& from, const QVariant& to, const QString& orderBy) {
  QStringList columns = sharedColumns(db, schema, table);
  // The unit column gets its value from the bound parameter, so it must not be named a second time
  // in the list.
  columns.removeIf([&](const QString& c) { return c.compare(column, Qt::CaseInsensitive) == 0; });
  const QString list = quotedList(columns);
  const QString sql = QStringLiteral("INSERT INTO main.%1 (%2, %3) SELECT %2, ? FROM %4.%1 WHERE %3 = ? ORDER BY %5")
                          .arg(quoteIdentifier(table), list, quoteIdentifier(column), quoteIdentifier(schema), orderBy);
  // Bound in the order of the question marks: the new unit in the SELECT, the old one in the
  // WHERE.
  return db.execute(sql, {to, from});
}

int copyAllRows(const store::Database& db, const QString& schema, const QString& table, const QString& orderBy) {
  const QString list = quotedList(sharedColumns(db, schema, table));
  return db.execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1 ORDER BY %4")
                        .arg(quoteIdentifier(table), list, quoteIdentifier(schema), orderBy));
}

}  // namespace ostrel::calc
