#include "document/unitcopy.h"

#include <QStringList>

namespace ostrel::document {

namespace {

// The columns of a table, quoted, without the ones named in `except` (any case).
QStringList columnsExcept(const store::Database& db, const QString& table, const QStringList& except) {
  QStringList out;
  for (const QString& c : db.columns(table)) {
    if (!except.contains(c, Qt::CaseInsensitive)) out << store::quoteIdentifier(c);
  }
  return out;
}

// Copies the rows of `table` chosen by `where`, the columns in `set` taking the given expressions
// and the table's own key `key` (an autonumber, when not empty) left for the database to draw.
void copyRows(const store::Database& db, const QString& table, const QString& where, const QVariantList& params,
              const QList<QPair<QString, QString>>& set, const QString& key = {}) {
  if (!db.hasTable(table)) return;
  QStringList except;
  for (const auto& [column, expression] : set) except << column;
  if (!key.isEmpty()) except << key;
  const QStringList kept = columnsExcept(db, table, except);
  QStringList targets = kept;
  QStringList sources = kept;
  for (const auto& [column, expression] : set) {
    targets << store::quoteIdentifier(column);
    sources << expression;
  }
  const QString t = store::quoteIdentifier(table);
  db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4")
                 .arg(t, targets.join(QLatin1Char(',')), sources.join(QLatin1Char(',')), where),
             params);
}

}  // namespace

QString copiedUnitName(const QString& name) { return name + QStringLiteral("(复制)"); }

std::optional<qint64> copyUnit(const store::Database& db, qint64 id, const QString& name) {
  const auto unit = db.queryOne(QStringLiteral("SELECT id1, glb, lb, dek FROM xmb WHERE id=?"), {id});
  if (!unit || (*unit)[1].toString().isEmpty()) return std::nullopt;
  store::Transaction tx(db);
  const int bh = db.scalar(QStringLiteral("SELECT count(*) FROM xmb")).toInt() + 1;
  db.execute(QStringLiteral("INSERT INTO xmb (id1, mc, glb, lb, dek, bh) VALUES (?, ?, ?, ?, ?, ?)"),
             {(*unit)[0], name, (*unit)[1], (*unit)[2], (*unit)[3], bh});
  const qint64 copy = db.lastInsertId();

  // Estimate rows: every id moves by the same offset past the largest id of the file, so the
  // copies keep their order and their parents (sybh) within the unit.
  const qint64 first = db.scalar(QStringLiteral("SELECT coalesce(min(id), 0) FROM tjb WHERE sy=?"), {id}).toLongLong();
  const qint64 offset = db.scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM tjb")).toLongLong() + 1 - first;
  const QString ownRows = QStringLiteral("id IN (SELECT id FROM tjb WHERE sy=?1)");
  const QVariantList params{id};
  for (const char* table : {"hlb", "hsb", "cjhlb", "gcl", "tznr", "gcf"}) {
    QList<QPair<QString, QString>> set{{QStringLiteral("id"), QStringLiteral("id + %1").arg(offset)}};
    if (QLatin1String(table) == QLatin1String("hlb")) set << qMakePair(QStringLiteral("lb"), QString::number(copy));
    copyRows(db, QLatin1String(table), ownRows, params, set, QStringLiteral("stid"));
  }
  copyRows(db, QStringLiteral("tjb"), QStringLiteral("sy=?1"), params,
           {{QStringLiteral("id"), QStringLiteral("id + %1").arg(offset)},
            {QStringLiteral("sy"), QString::number(copy)},
            {QStringLiteral("sybh"), QStringLiteral("CASE WHEN sybh IN (SELECT id FROM tjb WHERE sy=?1) THEN sybh + %1 ELSE sybh END")
                                         .arg(offset)}});
  copyRows(db, QStringLiteral("rcj"), QStringLiteral("lb=?"), params, {{QStringLiteral("lb"), QString::number(copy)}});
  // Fee programs of the estimate (fee file = unit) and of the self-procured materials (unit + 900).
  copyRows(db, QStringLiteral("zjb"), QStringLiteral("fy=?1 OR fy=?2"), {QString::number(id), QString::number(id + 900)},
           {{QStringLiteral("fy"), QStringLiteral("CASE fy WHEN ?1 THEN '%1' ELSE '%2' END").arg(copy).arg(copy + 900)}});
  for (const char* table : {"fl", "flset"}) {
    copyRows(db, QLatin1String(table), QStringLiteral("sy=?"), params, {{QStringLiteral("sy"), QString::number(copy)}}, QStringLiteral("id"));
  }
  for (const char* table : {"gcxx", "csxmb", "qtcsf", "qtxmf", "qtgzf", "hzb"}) {
    copyRows(db, QLatin1String(table), QStringLiteral("sy=?"), params, {{QStringLiteral("sy"), QString::number(copy)}});
  }
  db.execute(QStringLiteral("UPDATE gcxx SET nr=? WHERE sy=? AND bl='YSMC'"), {name, copy});
  tx.commit();
  return copy;
}

}  // namespace ostrel::document
