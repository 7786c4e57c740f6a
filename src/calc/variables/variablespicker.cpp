/*
 * Lists the rows of xtbl and writes single edited cells back, addressing a row by its rowid so
 * that rows sharing a name stay apart.
 */
#include "calc/variables/variablespicker.h"

#include "store/numbers/values.h"

namespace ostrel::calc {

std::vector<VariableRow> variableRows(const store::Database& db) {
  std::vector<VariableRow> rows;
  for (const store::Row& row : db.query(QStringLiteral("SELECT rowid, syid, bl, mc, je FROM xtbl ORDER BY rowid"))) {
    rows.push_back({row[0].toLongLong(), row[1].toString(), row[2].toString(), row[3].toString(), row[4]});
  }
  return rows;
}

bool storeVariableCell(const store::Database& db, qint64 rowid, const QString& column, const QString& text) {
  // The column name becomes part of the SQL text, since a placeholder cannot stand for an
  // identifier; only listed names may pass.
  if (!kVariableColumns.contains(column)) return false;
  QVariant value = text;
  // An empty je is stored as null, not as 0, and a refused text returns before anything is
  // written.
  if (column == QLatin1String("je")) {
    if (text.trimmed().isEmpty()) {
      value = QVariant();
    } else if (isNumeric(text)) {
      value = val(text);
    } else {
      return false;
    }
  }
  db.execute(QStringLiteral("UPDATE xtbl SET %1 = ? WHERE rowid = ?").arg(store::quoteIdentifier(column)), {value, rowid});
  return true;
}

}  // namespace ostrel::calc
