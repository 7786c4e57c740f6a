/*
 * Runs the SQL for one library table whose rows are found by a code column. The constructor
 * resolves the table name and column list once; the methods then build their statements from these
 * stored names and bind codes and values. Lookups by code ignore letter case, so a code can match
 * several rows: findRow takes the first, while updateColumn and removeRows change them all.
 */
#include "library/codedtable.h"

#include "library/supplementarycode.h"
#include "store/numbers/values.h"

namespace ostrel::library {

QString textOf(const store::Row& r, const char* column) { return r.value(QLatin1String(column)).toString(); }

double numberOf(const store::Row& r, const char* column) { return val(r.value(QLatin1String(column))); }

// lib_ is declared first and so takes over lib before table_ and columns_ are set; these must read
// lib_, as lib has been moved from by then.
CodedTable::CodedTable(QuotaLibrary lib, const QString& name, const char* code, const char* order, const char* kind)
    : lib_(std::move(lib)),
      table_(lib_.table(name)),
      columns_(lib_.columns(name)),
      code_(QLatin1String(code)),
      order_(QLatin1String(order)),
      kind_(QLatin1String(kind)) {}

bool CodedTable::contains(const QString& code) const {
  return lib_.db().queryOne(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? COLLATE NOCASE").arg(table_, code_), {code}).has_value();
}

std::optional<store::Row> CodedTable::findRow(const QString& code) const {
  return lib_.db().queryOne(
      QStringLiteral("SELECT * FROM %1 WHERE %2 = ? COLLATE NOCASE ORDER BY %3 LIMIT 1").arg(table_, code_, order_), {code});
}

std::vector<store::Row> CodedTable::rows(const Filter& filter) const {
  QVariantList params;
  const QString where = filter.sql(columns_, params);
  return lib_.db().query(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3").arg(table_, where, order_), params);
}

QString CodedTable::nextSupplementary(const QString& prefix) const {
  // With no code of that prefix, last is null and nextSupplementaryCode gets an empty text. It is
  // also handed contains, to test whether a code is taken.
  const QVariant last = lib_.db().scalar(
      QStringLiteral("SELECT %2 FROM %1 WHERE %2 LIKE ? ORDER BY rowid DESC LIMIT 1").arg(table_, code_), {prefix + QLatin1Char('%')});
  return nextSupplementaryCode(prefix, last.toString(), [this](const QString& code) { return contains(code); });
}

void CodedTable::updateColumn(const QString& code, const QString& column, const QVariant& value) const {
  const qsizetype at = columnIndex(columns_, column);
  if (at < 0) throw store::StoreError(QStringLiteral("no %1 column %2 to write").arg(kind_, column));
  // The column name written here is the table's own entry, quoted, and not the caller's text.
  lib_.db().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? COLLATE NOCASE").arg(table_, store::quoteIdentifier(columns_.at(at)), code_),
                    {value, code});
}

void CodedTable::removeRows(const QString& code) const {
  lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ? COLLATE NOCASE").arg(table_, code_), {code});
}

}  // namespace ostrel::library
