/*
 * Saves settings by updating the row of a key and inserting it when the update touched none; the
 * ten settings share one transaction.
 */
#include "report/layout/ymsettings.h"

namespace ostrel::report {

void storeSetting(const store::Database& db, const QString& key, const QString& value) {
  // A result of 0 means no row has this key.
  if (db.execute(QStringLiteral("UPDATE xtxx SET nr=? WHERE mc=?"), {value, key}) == 0) {
    db.execute(QStringLiteral("INSERT INTO xtxx (mc, nr) VALUES (?, ?)"), {key, value});
  }
}

void storeYmset(const store::Database& db, const std::array<QString, 10>& ymset) {
  store::Transaction tx(db);
  for (int i = 0; i < 10; ++i) storeSetting(db, QStringLiteral("设置%1").arg(i), ymset[static_cast<size_t>(i)]);
  tx.commit();
}

}  // namespace ostrel::report
