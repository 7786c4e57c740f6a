/*
 * Keeps fee lines numbered and their formulas pointing at the right lines when one is inserted. An
 * insertion reads the lines in order, moves those from the new position on up by one, shifts the F
 * references in the formulas beside them, adds the empty line and marks the results stale, all
 * within one transaction. Pasting builds on this and then fills the new line cell by cell. The fee
 * program is keyed by fy and the other fee tables by sy; rows under another key stay as they are.
 */
#include "sheet/editing/feelines.h"

#include "calc/feeprogram/feeprogramgrid.h"
#include "calc/feetables/feetables.h"
#include "document/gridnumber.h"
#include "store/numbers/values.h"
#include "store/database.h"

#include <QStringList>

#include <algorithm>

namespace ostrel::sheet {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Gives the rows (rowid, number) consecutive numbers 1, 2, ... in their order, leaving out `gap`
// when it is not 0; only numbers that change are written.
void renumber(const store::Database& db, const QString& update, const std::vector<store::Row>& rows, int gap) {
  // With gap 2, three lines numbered 1, 2, 3 become 1, 3, 4, and 2 is free for the new line.
  // Missing or doubled numbers are evened out on the way, since the position in the list counts
  // and not the stored number.
  int number = 0;
  for (const store::Row& r : rows) {
    if (++number == gap) ++number;
    if (r[1].isNull() || val(r[1]) != number) db.execute(update, {number, r[0]});
  }
}

// Shifts the references to lines from `first` on in the formulas gs of the selected rows.
void shiftFormulas(const store::Database& db, const QString& select, const QVariantList& params,
                   const QString& update, int first) {
  for (const store::Row& r : db.query(select, params)) {
    if (const auto shifted = shiftReferences(r[1].toString(), 0, first)) db.execute(update, {*shifted, r[0]});
  }
}

}  // namespace

std::optional<QString> shiftReferences(const QString& formula, int mode, int first) {
  const QString text = formula.toLower();
  const int n = int(text.size());
  QString out;
  out.reserve(n + 4);
  bool changed = false;
  int i = 0;
  while (i < n) {
    const QChar c = text[i];
    const bool startsReference =
        c == QLatin1Char('f') && (i == 0 || !isNameChar(text[i - 1])) && i + 1 < n && isDigit(text[i + 1]);
    if (!startsReference) {
      out += c;
      ++i;
      continue;
    }
    int j = i + 1;
    while (j < n && isDigit(text[j])) ++j;
    // Stays false when the digits overflow a qlonglong; such a reference is copied with its number
    // as it is.
    bool ok = false;
    const qlonglong k = text.mid(i + 1, j - i - 1).toLongLong(&ok);
    const bool partOfName = j < n && isNameChar(text[j]);
    if (ok && !partOfName && k >= first) {
      out += QLatin1Char('F') + QString::number(mode == 0 ? k + 1 : k - 1);
      changed = true;
    } else {
      out += text.mid(i, j - i);
    }
    i = j;
  }
  if (!changed) return std::nullopt;
  return out;
}

QString feeFile(int dqsy, int bg) { return QString::number(bg == kMaterialSheetGrid ? dqsy + 900 : dqsy); }

QString otherFeeTable(int fylx) {
  static const QStringList tables{QStringLiteral("csxmb"), QStringLiteral("qtcsf"), QStringLiteral("qtxmf"),
                                  QStringLiteral("qtgzf")};
  return fylx >= 1 && fylx <= 4 ? tables[fylx - 1] : QString();
}

// A table name cannot be bound as an SQL parameter and has to go into the statement text, so it is
// taken from this list and not from the caller's string.
QString feeTable(const QString& table) {
  static const QStringList tables{QStringLiteral("csxmb"), QStringLiteral("qtcsf"), QStringLiteral("qtxmf"),
                                  QStringLiteral("qtgzf"), QStringLiteral("hzb")};
  for (const QString& t : tables)
    if (t.compare(table, Qt::CaseInsensitive) == 0) return store::quoteIdentifier(t);
  throw store::StoreError(QStringLiteral("not a fee table: %1").arg(table));
}

int feeProgramLineCount(const store::Database& db, const QString& fy) {
  return int(val(db.scalar(QStringLiteral("SELECT count(*) FROM zjb WHERE fy = ?"), {fy})));
}

int feeTableRowCount(const store::Database& db, const QString& table, int sy) {
  return int(val(db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE sy = ?").arg(feeTable(table)), {sy})));
}

int insertFeeProgramLine(DocSlot& doc, const QString& fy, int current, bool append) {
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  const auto lines =
      db.query(QStringLiteral("SELECT rowid, \"row\" FROM zjb WHERE fy = ? ORDER BY \"row\", rowid"), {fy});
  const int count = int(lines.size());
  const int line = append ? count + 1 : std::clamp(current, 1, count + 1);
  if (line <= count) {
    renumber(db, QStringLiteral("UPDATE zjb SET \"row\" = ? WHERE rowid = ?"), lines, line);
    shiftFormulas(db, QStringLiteral("SELECT rowid, gs FROM zjb WHERE fy = ? AND gs IS NOT NULL"), {fy},
                  QStringLiteral("UPDATE zjb SET gs = ? WHERE rowid = ?"), line);
  }
  db.execute(QStringLiteral("INSERT INTO zjb (fy, \"row\") VALUES (?, ?)"), {fy, line});
  // The lines below moved one number, and with them their results.
  calc::markFeeProgramChanged(doc);
  tx.commit();
  return line;
}

int pasteFeeProgramLine(DocSlot& doc, const QString& fy, int current, const QStringList& cells, const QString& classRates) {
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  // The insertion's own transaction lies inside this one, so a cell refused further down undoes
  // the new line too.
  const int line = insertFeeProgramLine(doc, fy, current, false);
  // cells starts at grid column 1, hence col - 1; a shorter list ends the loop early, and an empty
  // cell leaves its field unset.
  for (int col = calc::kFpCode; col < calc::kFpLine && col - 1 < cells.size(); ++col) {
    if (col == calc::kFpAmount || cells.at(col - 1).isEmpty()) continue;
    calc::storeFeeProgramCell(db, fy, line, col, cells.at(col - 1));
  }
  if (!classRates.isEmpty()) calc::storeClassRates(db, fy, line, classRates);
  tx.commit();
  return line;
}

int insertFeeTableRow(DocSlot& doc, const QString& table, int sy, int current, bool append) {
  const store::Database& db = doc.gcdb;
  // An unknown table raises here, before anything is written.
  const QString t = feeTable(table);
  store::Transaction tx(db);
  const auto rows = db.query(QStringLiteral("SELECT rowid, id FROM %1 WHERE sy = ? ORDER BY id, rowid").arg(t), {sy});
  const int count = int(rows.size());
  const int position = append ? count + 1 : std::clamp(current, 1, count + 1);
  if (position <= count) {
    renumber(db, QStringLiteral("UPDATE %1 SET id = ? WHERE rowid = ?").arg(t), rows, position);
    // Line numbers start again at 1 in each unit, so only the formulas of unit sy may shift; F3 in
    // another unit names that unit's own line.
    shiftFormulas(db, QStringLiteral("SELECT rowid, gs FROM %1 WHERE sy = ? AND gs IS NOT NULL").arg(t), {sy},
                  QStringLiteral("UPDATE %1 SET gs = ? WHERE rowid = ?").arg(t), position);
  }
  db.execute(QStringLiteral("INSERT INTO %1 (id, sy) VALUES (?, ?)").arg(t), {position, sy});
  calc::markFeeTablesChanged(doc, sy);
  tx.commit();
  return position;
}

void insertCharacteristic(const store::Database& db, qint64 id) {
  db.execute(QStringLiteral("INSERT INTO tznr (id) VALUES (?)"), {id});
}

}  // namespace ostrel::sheet
