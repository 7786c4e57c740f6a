/*
 * Answers repeated reads of the project from memory: the price list, query results and column
 * names stay for the life of the object, while item rows are held for the last item and unit asked
 * for.
 */
#include "report/forms/partreads.h"

namespace ostrel::report {

std::vector<store::Row> readItemChildren(const store::Database& db, qint64 item, int sy) {
  return db.query(QStringLiteral("SELECT id, lb, deh, mc, dw, gcl, dj, hj, scrgf, scclf, scjxf, fy FROM tjb WHERE sybh = ? AND +sy = ? "
                                 "ORDER BY syid"),
                  {item, sy});
}

const std::vector<store::Row>& PartReads::children(qint64 item, int sy) {
  const std::pair<qint64, int> key{item, sy};
  if (childrenOf_ != key) {
    // Cleared before the read and set after it, so a read that throws leaves no key standing for
    // stale rows.
    childrenOf_.reset();
    children_ = readItemChildren(db_, item, sy);
    childrenOf_ = key;
  }
  return children_;
}

const PriceList& PartReads::prices() {
  if (!prices_) prices_ = priceList(db_);
  return *prices_;
}

const std::vector<store::Row>& PartReads::rows(const QString& sql, const QVariantList& params) {
  QString key = sql;
  // The separator keeps values apart: 1 and 23 must not give the key of 12 and 3.
  for (const QVariant& p : params) key += QLatin1Char('\x1f') + p.toString();
  if (const auto it = rows_.constFind(key); it != rows_.constEnd()) return *it;
  return *rows_.insert(key, db_.query(sql, params));
}

bool PartReads::hasColumn(const QString& table, const QString& column) {
  auto it = columns_.constFind(table);
  if (it == columns_.constEnd()) {
    QSet<QString> names;
    for (const QString& name : db_.columns(table)) names.insert(name.toLower());
    it = columns_.insert(table, names);
  }
  return it->contains(column.toLower());
}

}  // namespace ostrel::report
