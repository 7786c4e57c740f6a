/*
 * Collects conditions in call order and turns them into one SQL expression with a placeholder per
 * condition. Column names are resolved only when the SQL is built, against the column list given
 * then, and the spelling from that list is what gets quoted. Values are appended to the caller's
 * list in the order of the placeholders.
 */
#include "library/filter.h"

#include "store/database.h"

namespace ostrel::library {

qsizetype columnIndex(const QStringList& columns, const QString& name) {
  for (qsizetype i = 0; i < columns.size(); ++i) {
    if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

Filter& Filter::equal(const QString& column, const QVariant& value) {
  conditions_.push_back({column, Op::Equal, value});
  return *this;
}

Filter& Filter::like(const QString& column, const QString& jetPattern) {
  conditions_.push_back({column, Op::Like, store::likeFromJet(jetPattern)});
  return *this;
}

QString Filter::sql(const QStringList& tableColumns, QVariantList& params) const {
  // A constant keeps the expression valid after WHERE, where empty parentheses would be a syntax
  // error.
  if (conditions_.empty()) return join_ == Join::All ? QStringLiteral("1") : QStringLiteral("0");
  QStringList parts;
  for (const Condition& c : conditions_) {
    const qsizetype at = columnIndex(tableColumns, c.column);
    if (at < 0) throw store::StoreError(QStringLiteral("no column %1 to filter on").arg(c.column));
    const QString column = store::quoteIdentifier(tableColumns.at(at));
    if (c.op == Op::Like) {
      parts << column + QStringLiteral(" LIKE ? ESCAPE '\\'");
    } else if (c.value.typeId() == QMetaType::QString) {
      parts << column + QStringLiteral(" = ? COLLATE NOCASE");
    } else {
      parts << column + QStringLiteral(" = ?");
    }
    params << c.value;
  }
  // The parentheses keep an OR list together when the caller joins it to further conditions with
  // AND.
  return QLatin1Char('(') + parts.join(join_ == Join::All ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
         QLatin1Char(')');
}

}  // namespace ostrel::library
