#include "report/data/scratchtables.h"

#include <QRegularExpression>

namespace ostrel::report {

ScratchTables::~ScratchTables() {
  for (const QString& name : made_) {
    try {
      db_.execute(QStringLiteral("DROP TABLE temp.%1").arg(store::quoteIdentifier(name)));
    } catch (const store::StoreError&) {
    }
  }
}

bool ScratchTables::make(const QString& table) {
  if (made_.contains(table)) {
    db_.execute(QStringLiteral("DELETE FROM temp.%1").arg(store::quoteIdentifier(table)));
    return true;
  }
  const QVariant ddl = db_.scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table});
  if (ddl.isNull()) return false;
  static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"), QRegularExpression::CaseInsensitiveOption);
  QString sql = ddl.toString();
  sql.replace(create, QStringLiteral("CREATE TEMP TABLE "));
  db_.execute(sql);
  made_.append(table);
  return true;
}

StepTransaction::StepTransaction(const store::Database& db) : db_(db) {
  try {
    db_.execute(QStringLiteral("SAVEPOINT step"));
    begun_ = true;
  } catch (const store::StoreError&) {
    // The statements run each on its own, as they would without it.
  }
}

StepTransaction::~StepTransaction() {
  if (!begun_) return;
  try {
    db_.execute(QStringLiteral("RELEASE step"));
  } catch (const store::StoreError&) {
    // Not released: undone, so that the transaction it began is not left open (gone already when a
    // failed write rolled the transaction back).
    try {
      db_.execute(QStringLiteral("ROLLBACK TO step"));
      db_.execute(QStringLiteral("RELEASE step"));
    } catch (const store::StoreError&) {
    }
  }
}

}  // namespace ostrel::report
