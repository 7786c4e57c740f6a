/*
 * Saves and puts back the resource lines and conversion records of a set of rows. Records are
 * copied with all their columns, stid included, so restored lines return under their old keys and
 * in their old order. The ids are kept apart from the records, so a row that had no content is
 * emptied again on restore.
 */
#include "content/contentsnapshot.h"

#include "content/lineprices.h"

#include <QStringList>

namespace ostrel::content {

namespace {

QString idList(const std::vector<qint64>& ids) {
  QStringList out;
  for (const qint64 id : ids) out << QString::number(id);
  return out.join(QLatin1Char(','));
}

// Column names come from the record itself, so no column list needs upkeep here; values are bound,
// not written into the SQL.
void insertRow(const store::Database& db, const QString& table, const store::Row& r) {
  QStringList names, marks;
  QVariantList values;
  for (int i = 0; i < r.size(); ++i) {
    names << store::quoteIdentifier(r.columns().at(i));
    marks << QStringLiteral("?");
    values << r[i];
  }
  db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), values);
}

}  // namespace

ContentSnapshot takeContent(const store::Database& db, const std::vector<qint64>& ids) {
  ContentSnapshot s;
  s.ids = ids;
  if (ids.empty()) return s;
  // Ids are numbers of our own, never outside text.
  const QString in = idList(ids);
  s.hlb = db.query(QStringLiteral("SELECT * FROM hlb WHERE id IN (%1) ORDER BY stid").arg(in));
  s.hsb = db.query(QStringLiteral("SELECT * FROM hsb WHERE id IN (%1) ORDER BY stid").arg(in));
  return s;
}

void restoreContent(const store::Database& db, const ContentSnapshot& s) {
  if (s.empty()) return;
  const QString in = idList(s.ids);
  store::Transaction tx(db);
  db.execute(QStringLiteral("DELETE FROM hlb WHERE id IN (%1)").arg(in));
  db.execute(QStringLiteral("DELETE FROM hsb WHERE id IN (%1)").arg(in));
  for (const store::Row& r : s.hlb) insertRow(db, QStringLiteral("hlb"), r);
  for (const store::Row& r : s.hsb) insertRow(db, QStringLiteral("hsb"), r);
  tx.commit();
}

void restoreContent(DocSlot& doc, int sheet, const ContentSnapshot& s) {
  // Encloses the transaction of the inner restore, so the records and the costing marks are
  // committed together. All ids are marked under the one sheet given.
  store::Transaction tx(doc.gcdb);
  restoreContent(doc.gcdb, s);
  for (const qint64 id : s.ids) rowFilled(doc, sheet, id);
  tx.commit();
}

}  // namespace ostrel::content
