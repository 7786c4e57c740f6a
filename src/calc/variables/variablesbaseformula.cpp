/*
 * Splits a base formula at its first star into variable and factor, swaps the variable, and reads
 * or writes the formula in tjb. The plain store changes the text alone; the command's version also
 * marks the row stale, so callers of the plain one must see to that themselves. The remaining
 * functions list a unit's named rows and get the name back out of a list item.
 */
#include "calc/variables/variablesbaseformula.h"

#include "calc/staleness.h"
#include "document/gridnumber.h"

namespace ostrel::calc {

QString baseFormulaVariable(const QString& formula) {
  const qsizetype star = formula.indexOf(u'*');
  return (star < 0 ? formula : formula.left(star)).trimmed();
}

QString replaceBaseFormulaVariable(const QString& formula, const QString& name) {
  const qsizetype star = formula.indexOf(u'*');
  // The star stays because mid starts at it: zdj*0.02 with the name rgf becomes rgf*0.02. Without
  // a star the whole text gives way to the name.
  return star < 0 ? name : name + formula.mid(star);
}

QString baseFormulaOf(const store::Database& db, qint64 rowId) {
  return db.scalar(QStringLiteral("SELECT js FROM tjb WHERE id = ?"), {rowId}).toString();
}

void storeBaseFormula(const store::Database& db, qint64 rowId, const QString& formula) {
  db.execute(QStringLiteral("UPDATE tjb SET js = ? WHERE id = ?"), {formula, rowId});
}

void setBaseFormula(DocSlot& doc, qint64 rowId, const QString& formula) {
  storeBaseFormula(doc.gcdb, rowId, formula);
  const auto row = doc.gcdb.queryOne(QStringLiteral("SELECT sy, bg FROM tjb WHERE id = ?"), {rowId});
  // An id without a row marks nothing. Every sheet number but the material sheet's is taken as the
  // estimate sheet.
  if (row) markRowStale(doc, (*row)[0].toInt(), (*row)[1].toInt() == kMaterialSheetGrid ? kMaterialSheetGrid : kEstimateGrid, rowId);
}

QStringList namedRowItems(const store::Database& db, int unit) {
  QStringList items;
  for (const store::Row& row : db.query(QStringLiteral("SELECT bl, mc FROM tjb WHERE sy = ? AND bl IS NOT NULL AND bl <> '' ORDER BY syid, id"),
                                        {unit})) {
    items << row[0].toString() + u':' + row[1].toString();
  }
  return items;
}

QString namedRowItemName(const QString& item) {
  const qsizetype colon = item.indexOf(u':');
  // Cutting at the first colon lets the caption contain colons of its own.
  return colon < 0 ? item : item.left(colon);
}

}  // namespace ostrel::calc
