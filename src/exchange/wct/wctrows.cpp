/*
 * Builds the parameterised INSERT and UPDATE statements for the package's tables: values are bound
 * to placeholders, while names, which SQL cannot bind, are quoted into the text.
 */
#include "exchange/wct/wctrows.h"

#include <QStringList>

namespace ostrel::exchange {

qint64 appendRow(const store::Database& db, const QString& table, const Columns& columns) {
  QStringList names, marks;
  QVariantList values;
  // Names, marks and values grow together, so the nth mark binds the nth value: FType and Name
  // give (?,?).
  for (const auto& [name, value] : columns) {
    names << store::quoteIdentifier(name);
    marks << QStringLiteral("?");
    values << value;
  }
  db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(store::quoteIdentifier(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
             values);
  return db.lastInsertId();
}

void updateRows(const store::Database& db, const QString& table, const Columns& columns, const QString& key,
                const QVariant& keyValue) {
  QStringList sets;
  QVariantList values;
  for (const auto& [name, value] : columns) {
    sets << store::quoteIdentifier(name) + QStringLiteral("=?");
    values << value;
  }
  // The key goes last, as its placeholder in WHERE follows those of SET.
  values << keyValue;
  db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                 .arg(store::quoteIdentifier(table), sets.join(QLatin1Char(',')), store::quoteIdentifier(key)),
             values);
}

qint64 appendFileName(const store::Database& db, int ftype, const QString& name) {
  return appendRow(db, QStringLiteral("FileName"), {{QStringLiteral("FType"), ftype}, {QStringLiteral("Name"), name}});
}

}  // namespace ostrel::exchange
