#include "report/forms/partreads.h"

namespace ostrel::report {

const PriceList& PartReads::prices() {
  if (!prices_) prices_ = priceList(db_);
  return *prices_;
}

const std::vector<store::Row>& PartReads::rows(const QString& sql, const QVariantList& params) {
  QString key = sql;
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
