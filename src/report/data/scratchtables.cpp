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

namespace {

// The name a column definition starts with, without its quotes.
QString definedName(const QString& definition) {
  if (definition.isEmpty()) return {};
  const QChar first = definition[0];
  const QChar close = first == QLatin1Char('[') ? QChar(u']') : first;
  if (first == QLatin1Char('"') || first == QLatin1Char('`') || first == QLatin1Char('[')) {
    const qsizetype end = definition.indexOf(close, 1);
    return end < 0 ? QString() : definition.mid(1, end - 1);
  }
  qsizetype end = 0;
  while (end < definition.size() && !definition[end].isSpace()) ++end;
  return definition.left(end);
}

// ddl with the definitions of those columns only; ddl itself when it is not a plain list of column
// definitions (a table constraint, a comment, quotes or brackets that do not close) or lacks one.
QString withColumns(const QString& ddl, const QStringList& columns) {
  const qsizetype open = ddl.indexOf(QLatin1Char('('));
  const qsizetype close = ddl.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close < open || ddl.contains(QStringLiteral("--")) || ddl.contains(QStringLiteral("/*"))) return ddl;
  QStringList definitions;
  int depth = 0;
  QChar quote;
  qsizetype start = open + 1;
  for (qsizetype i = open + 1; i < close; ++i) {
    const QChar c = ddl[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      quote = c;
    } else if (c == QLatin1Char('[')) {
      quote = QLatin1Char(']');
    } else if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')')) {
      --depth;
    } else if (c == QLatin1Char(',') && depth == 0) {
      definitions << ddl.mid(start, i - start).trimmed();
      start = i + 1;
    }
  }
  if (!quote.isNull() || depth != 0) return ddl;
  definitions << ddl.mid(start, close - start).trimmed();
  static const QRegularExpression constraint(QStringLiteral("^(constraint|primary|unique|check|foreign)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
  QStringList kept;
  for (const QString& definition : definitions) {
    if (definition.contains(constraint)) return ddl;
    if (columns.contains(definedName(definition), Qt::CaseInsensitive)) kept << definition;
  }
  if (kept.size() != columns.size()) return ddl;
  return ddl.left(open + 1) + kept.join(QStringLiteral(", ")) + ddl.mid(close);
}

}  // namespace

bool ScratchTables::make(const QString& table, const QStringList& columns) {
  if (made_.contains(table)) {
    if (columns.isEmpty()) {
      db_.execute(QStringLiteral("DELETE FROM temp.%1").arg(store::quoteIdentifier(table)));
      return true;
    }
    db_.execute(QStringLiteral("DROP TABLE temp.%1").arg(store::quoteIdentifier(table)));
    made_.removeAll(table);
  }
  const QVariant ddl = db_.scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table});
  if (ddl.isNull()) return false;
  static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"), QRegularExpression::CaseInsensitiveOption);
  QString sql = ddl.toString();
  sql.replace(create, QStringLiteral("CREATE TEMP TABLE "));
  const QString narrowed = columns.isEmpty() ? sql : withColumns(sql, columns);
  try {
    db_.execute(narrowed);
  } catch (const store::StoreError&) {
    if (narrowed == sql) throw;
    db_.execute(sql);  // a definition taken apart wrongly: every column after all
  }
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
