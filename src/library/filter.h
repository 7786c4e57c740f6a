#pragma once
// Structured conditions for library look-ups. Callers name columns and give values; the values are
// bound, the column names are checked against the table's real columns and quoted, so no text of a
// caller ever becomes part of the SQL.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <vector>

namespace ostrel::library {

// Position of a column name in a list of real column names, compared without regard to case; -1
// when missing.
qsizetype columnIndex(const QStringList& columns, const QString& name);

class Filter {
 public:
  enum class Join { All, Any };

  // Rows that meet every condition (an empty filter matches every row).
  static Filter all() { return Filter(Join::All); }
  // Rows that meet at least one condition (an empty filter matches no row).
  static Filter any() { return Filter(Join::Any); }

  // column = value; texts compare without regard to case.
  Filter& equal(const QString& column, const QVariant& value);
  // column LIKE a pattern written with the wildcards the users know ("*" any text, "?" one
  // character; see store::likeFromJet). Compares without regard to case.
  Filter& like(const QString& column, const QString& jetPattern);

  bool isEmpty() const { return conditions_.empty(); }

  // The condition as SQL over the given real columns of the table, appending the values to bind.
  // A column that is not among them raises store::StoreError.
  QString sql(const QStringList& tableColumns, QVariantList& params) const;

 private:
  enum class Op { Equal, Like };
  struct Condition {
    QString column;
    Op op;
    QVariant value;
  };
  explicit Filter(Join join) : join_(join) {}

  Join join_;
  std::vector<Condition> conditions_;
};

}  // namespace ostrel::library
