/*
 * Keeps the numbered quantity lines of a row in table gcl and carries their sum to the sheet. An
 * edited formula or quantity is stored first, then the lines are summed and handed to jsgcl, which
 * sets the row's quantity. Inserting, deleting, pasting and storing a graphic line change gcl
 * alone and leave the row's quantity as it was. Insert and paste renumber before they place lines,
 * because both count on numbers without gaps.
 */
#include "sheet/quantities/quantitylines.h"

#include "calc/variables/variables.h"
#include "sheet/quantities/quantity.h"
#include "grid/gridmodel.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <algorithm>

namespace ostrel::sheet {

namespace {

constexpr int kQuantityLinesGrid = 9;
enum LineCol { kTh = 0, kGs = 1, kGcl = 2, kNote = 3 };

}  // namespace

QString emptyFormulaMessage() { return QStringLiteral("公式设置有误,请重新检查!"); }

std::optional<QString> quantityEntryRefusal(int col, const QString& text) {
  if (col == kGcl && !isNumeric(text)) return QStringLiteral("[") + text + QStringLiteral("]不是有效的数字,请重新输入！");
  return std::nullopt;
}

double quantityLineSum(const store::Database& db, qint64 id) {
  // SQLite's total() gives 0.0 for a row without lines, where sum() would give NULL.
  return val(db.scalar(QStringLiteral("SELECT total(gcl) FROM gcl WHERE id = ?"), {id}));
}

void renumberQuantityLines(const store::Database& db, qint64 id) {
  store::Transaction tx(db);
  int n = 0;
  // The key breaks ties, so lines numbered 1, 1, 4 become 1, 2, 3 in a fixed order.
  for (const store::Row& r : db.query(QStringLiteral("SELECT stid FROM gcl WHERE id = ? ORDER BY \"row\", stid"), {id})) {
    db.execute(QStringLiteral("UPDATE gcl SET \"row\" = ? WHERE stid = ?"), {++n, r[0]});
  }
  tx.commit();
}

QString quantityLineEdited(DocSlot& doc, SheetGrid& sheet, int sheetRow, GridModel& grid, int line, int col,
                           const QString& oldText) {
  if (line < grid.fixedRows() || line >= grid.rows()) return {};
  const QString text = grid.text(line, col);
  const QVariant stid = grid.rowData(line);
  if (text == oldText || !stid.isValid()) return {};
  if (col == kGs && text.trimmed().isEmpty()) {
    grid.setText(line, col, oldText);
    return emptyFormulaMessage();
  }
  const store::Database& db = doc.gcdb;
  // The owner is read from the line itself, so the sum below covers the lines stored beside the
  // edited one.
  const qint64 id = db.scalar(QStringLiteral("SELECT id FROM gcl WHERE stid = ?"), {stid}).toLongLong();
  store::Transaction tx(db);
  switch (col) {
    case kTh: db.execute(QStringLiteral("UPDATE gcl SET th = ? WHERE stid = ?"), {text, stid}); break;
    case kNote: db.execute(QStringLiteral("UPDATE gcl SET note = ? WHERE stid = ?"), {text, stid}); break;
    case kGs: {
      const double value = calc::jsbl(doc, doc.dqsy, text, kQuantityLinesGrid);
      db.execute(QStringLiteral("UPDATE gcl SET gs = ?, gcl = ? WHERE stid = ?"), {text, value, stid});
      grid.setText(line, kGcl, numberText(value));
      break;
    }
    case kGcl: db.execute(QStringLiteral("UPDATE gcl SET gcl = ? WHERE stid = ?"), {val(text), stid}); break;
    default: break;
  }
  // Runs after the update and inside its transaction, so the sum already includes the new value.
  if (col == kGs || col == kGcl) jsgcl(doc, sheet, sheetRow, quantityLineSum(db, id));
  tx.commit();
  return {};
}

void storeGraphicLine(const store::Database& db, qint64 stid, const QString& process, double quantity,
                      const QString& name, const QString& record) {
  db.execute(QStringLiteral("UPDATE gcl SET gs = ?, gcl = ?, note = ?, sy = ? WHERE stid = ?"),
             {process, quantity, name, record, stid});
}

int insertPosition(int currentRow) {
  if (currentRow < 0) return 1;
  if (currentRow == 0) return 2;
  return currentRow + 1;
}

int insertQuantityLine(const store::Database& db, qint64 id, int position) {
  store::Transaction tx(db);
  const int count = db.scalar(QStringLiteral("SELECT count(*) FROM gcl WHERE id = ?"), {id}).toInt();
  // With three lines, position 9 becomes 4 and position 0 becomes 1.
  const int p = std::clamp(position, 1, count + 1);
  // Closes gaps first, so that p means the p-th line. Inserting at 2 among 1, 2, 3 then moves the
  // old lines to 1, 3, 4 and leaves 2 free.
  renumberQuantityLines(db, id);
  db.execute(QStringLiteral("UPDATE gcl SET \"row\" = \"row\" + 1 WHERE id = ? AND \"row\" >= ?"), {id, p});
  db.execute(QStringLiteral("INSERT INTO gcl (id, \"row\") VALUES (?, ?)"), {id, p});
  tx.commit();
  return p;
}

void deleteQuantityLines(const store::Database& db, qint64 id, const std::vector<qint64>& stids) {
  store::Transaction tx(db);
  // The id condition leaves a line alone when its key belongs to another row.
  for (const qint64 stid : stids) db.execute(QStringLiteral("DELETE FROM gcl WHERE stid = ? AND id = ?"), {stid, id});
  renumberQuantityLines(db, id);
  tx.commit();
}

QuantityPaste pasteQuantityLines(const store::Database& source, qint64 sourceId, bool sameDocument, DocSlot& target,
                                 qint64 targetId) {
  // Equal ids mean the same row only within one document; two documents can each use the same id.
  if (sameDocument && sourceId == targetId) return QuantityPaste::SameRow;
  const auto lines =
      source.query(QStringLiteral("SELECT th, gs, gcl, note, sy FROM gcl WHERE id = ? ORDER BY \"row\", stid"), {sourceId});
  if (lines.empty()) return QuantityPaste::Nothing;
  const store::Database& db = target.gcdb;
  store::Transaction tx(db);
  renumberQuantityLines(db, targetId);
  int n = db.scalar(QStringLiteral("SELECT count(*) FROM gcl WHERE id = ?"), {targetId}).toInt();
  for (const store::Row& r : lines) {
    db.execute(QStringLiteral("INSERT INTO gcl (id, \"row\", th, gs, gcl, note, sy) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {targetId, ++n, r[0], r[1], r[2], r[3], r[4]});
  }
  tx.commit();
  return QuantityPaste::Pasted;
}

}  // namespace ostrel::sheet
