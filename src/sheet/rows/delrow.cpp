/*
 * Deletes sheet rows, lines of fee programs and fee tables, and material calculations, and marks
 * what was computed from them as out of date. Sheet rows go through deleteRowRecords, which clears
 * the tjb rows and their detail records together but takes exactly the ids it is given, so callers
 * gather the rows below first. Numbered fee lines go through deleteNumbered, which refuses while
 * another line's formula refers to the line and otherwise closes the gap in numbers and formulas.
 * deleteRows also keeps the grid on screen in step with the table and chooses the new current row.
 */
#include "sheet/rows/delrow.h"

#include "calc/feetables/feetables.h"
#include "calc/staleness.h"
#include "content/lineprices.h"
#include "document/gridnumber.h"
#include "sheet/editing/feelines.h"
#include "sheet/grids/sheetgrid.h"
#include "store/numbers/values.h"
#include "store/database.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace ostrel::sheet {

namespace {

// Tables whose id column holds the id of a tjb row. One left out of this list would keep its
// records after the row has gone.
const QStringList kDetailTables{QStringLiteral("hlb"), QStringLiteral("hsb"), QStringLiteral("gcf"),
                                QStringLiteral("gcl"), QStringLiteral("cjhlb"), QStringLiteral("tznr")};

// True when the formula refers to line n ("F" + n, any case, not part of a longer name or number).
bool refersTo(const QString& formula, int n) {
  // For n = 1 this finds the F1 in "F1+F2" but not in "F12" or "AF1". With Unicode properties on,
  // Chinese characters count as word characters too, so an F1 directly after one is not a match.
  const QRegularExpression re(QStringLiteral("(?<![\\w])f%1(?!\\d)").arg(n), QRegularExpression::CaseInsensitiveOption |
                                                                               QRegularExpression::UseUnicodePropertiesOption);
  return re.match(formula).hasMatch();
}

// Deletes one numbered line of a fee program or fee table. lines: (rowid, number, formula) in
// number order.
FeeLineDeletion deleteNumbered(const store::Database& db, const std::vector<store::Row>& lines, int line,
                               const QString& deleteSql, const QString& numberSql, const QString& formulaSql) {
  FeeLineDeletion out;
  const store::Row* target = nullptr;
  for (const store::Row& r : lines) {
    const int number = int(val(r[1]));
    // The first line with the number is the target and its own formula is not tested. A second
    // line with the same number is treated like any other line and stays.
    if (number == line && !target) {
      target = &r;
      continue;
    }
    if (refersTo(r[2].toString(), line)) out.referencedBy << number;
  }
  // Nothing has been written yet at this point. If the line does not exist, deleted stays false,
  // and referencedBy can still be empty.
  if (!target || !out.referencedBy.isEmpty()) return out;
  store::Transaction tx(db);
  db.execute(deleteSql, {(*target)[0]});
  int number = 0;
  for (const store::Row& r : lines) {
    // Compared by address and not by number, so a duplicate of the deleted number is renumbered
    // along with the rest.
    if (&r == target) continue;
    ++number;
    // Numbers are dealt out afresh from 1: deleting 2 from 1, 2, 3, 4 turns 3 into 2 and 4 into 3.
    if (val(r[1]) != number || r[1].isNull()) db.execute(numberSql, {number, r[0]});
    // Formulas have to follow the renumbering. References from line + 1 on are the ones concerned,
    // as a reference to the line itself would have stopped the deletion above.
    if (const auto shifted = shiftReferences(r[2].toString(), 1, line + 1)) db.execute(formulaSql, {*shifted, r[0]});
  }
  tx.commit();
  out.deleted = true;
  return out;
}

// The ids of a row and every row below it in the unit (children by sybh).
std::vector<qint64> subtree(const store::Database& db, qint64 id, int sy) {
  std::vector<qint64> ids;
  // The UNION drops ids already found, so a row that is its own parent cannot keep the recursion
  // going. An id outside the unit gives an empty list.
  for (const store::Row& r : db.query(QStringLiteral("WITH RECURSIVE t(id) AS (SELECT id FROM tjb WHERE id = ? AND sy = ? "
                                                     "UNION SELECT tjb.id FROM tjb JOIN t ON tjb.sybh = t.id WHERE tjb.sy = ?) "
                                                     "SELECT id FROM t"),
                                      {id, sy, sy})) {
    ids.push_back(qint64(val(r[0])));
  }
  return ids;
}

}  // namespace

DeleteQuestion deleteQuestion(const SheetGrid& sheet) {
  const GridModel& grid = sheet.grid();
  const int row = grid.row();
  if (row < kFirstDataRow) return {};
  const QString kind = sheet.kind(row);
  // The row by its name, else by its code; a row with neither is called an empty row.
  QString name = grid.text(row, kNameCol).trimmed();
  if (name.isEmpty()) name = grid.text(row, kCodeCol).trimmed();
  const QString what = name.isEmpty() ? QStringLiteral("空白") + kind + QStringLiteral("行") : QLatin1Char('[') + name + QLatin1Char(']') + kind;
  // A total row gets the two-way question even if it has rows below it.
  if (kind != QStringLiteral("合计") && grid.hasChildren(row)) {
    return {DeleteQuestion::Kind::ThreeWay,
            QStringLiteral("[是]只删除下层子目,[否]删除") + what + QStringLiteral("及下层子目！删除的数据将不能还原!")};
  }
  return {DeleteQuestion::Kind::TwoWay, QStringLiteral("[是]删除") + what + QStringLiteral("！删除的数据将不能还原!")};
}

// Answers the number of tjb rows deleted; ids that are unknown or belong to another unit are not
// counted. Rows below the given ones are not followed.
int deleteRowRecords(const store::Database& db, const std::vector<qint64>& ids, int sy) {
  store::Transaction tx(db);
  // The rows of this unit among the ids, gathered once so that each table is cleared in one statement.
  db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS deleting_rows (id INTEGER PRIMARY KEY)"));
  // The temporary table lasts as long as the connection, so it is emptied before use as well as
  // after.
  db.execute(QStringLiteral("DELETE FROM deleting_rows"));
  {
    // Selecting from tjb is what keeps other units out, since the deletes below filter by id
    // alone. OR IGNORE lets an id be passed twice.
    store::Statement add = db.prepare(QStringLiteral("INSERT OR IGNORE INTO deleting_rows (id) SELECT id FROM tjb WHERE id = ? AND sy = ?"));
    for (const qint64 id : ids) {
      add.bindAll({id, sy});
      add.execute();
      add.reset();
    }
  }
  const int deleted = db.execute(QStringLiteral("DELETE FROM tjb WHERE id IN (SELECT id FROM deleting_rows)"));
  for (const QString& t : kDetailTables) db.execute(QStringLiteral("DELETE FROM %1 WHERE id IN (SELECT id FROM deleting_rows)").arg(t));
  db.execute(QStringLiteral("DELETE FROM deleting_rows"));
  tx.commit();
  return deleted;
}

// The Below scope keeps the top row and deletes what is under it; otherwise the selected rows go
// along with everything below the last of them.
DeleteResult deleteRows(DocSlot& doc, SheetGrid& sheet, DeleteScope scope) {
  GridModel& grid = sheet.grid();
  DeleteResult out;
  const int current = grid.row();
  if (current < kFirstDataRow) return out;
  calc::markStale(doc, doc.dqsy, calc::Derived::Summary);

  // The selection can run upwards: current row 8 with rowSel 5 gives top 5 and bottom 8. A rowSel
  // in the header rows counts as no selection for the top.
  const int top = std::max(std::min(current, grid.rowSel() >= kFirstDataRow ? grid.rowSel() : current), kFirstDataRow);
  const int bottom = std::max(current, grid.rowSel());
  const int first = scope == DeleteScope::Below ? top + 1 : top;
  // With row 5 selected and its last descendant in row 9, Below deletes 6 to 9 and the other scope
  // 5 to 9. Below on a row without descendants gives last < first, and nothing is deleted.
  const int last = grid.lastDescendant(std::min(bottom, grid.rows() - 1));
  // The row that summed the deleted rows: the kept row itself, or the parent of the first one.
  const qint64 summing = scope == DeleteScope::Below ? sheet.rowId(top) : sheet.rowId(grid.parentRow(top));

  if (first <= last) {
    std::vector<qint64> ids;
    // The ids must be read before the grid rows go, because rowId finds them by grid position.
    for (int r = last; r >= first; --r) ids.push_back(sheet.rowId(r));
    out.deleted = deleteRowRecords(doc.gcdb, ids, doc.dqsy);
    grid.removeDataRows(first, last - first + 1);
  }

  // After the removal this position holds the row that followed the deleted ones, or the last row
  // if there was none.
  int now = std::min(first, grid.rows() - 1);
  const int above = first - 1;
  // A row above with nothing below it becomes current instead, whether it has just lost its
  // children or was a plain neighbour.
  if (above >= kFirstDataRow && !grid.hasChildren(above)) {
    now = above;
    content::rowFilled(doc, sheet.bg(), sheet.rowId(above), true);
  }
  if (now >= kFirstDataRow) grid.setRow(now);
  out.currentId = sheet.rowId(grid.row());
  // Where no summing row has an id, the new current row stands in for it.
  calc::markSumStale(doc, doc.dqsy, sheet.bg(), summing != 0 ? summing : out.currentId);
  return out;
}

QString referencedLineMessage(const QList<int>& lines) {
  QStringList numbers;
  for (const int n : lines) numbers << QString::number(n);
  return QStringLiteral("当前行被第") + numbers.join(QLatin1Char(',')) + QStringLiteral("行的计算基础引用,不能删除！");
}

FeeLineDeletion deleteFeeProgramLine(DocSlot& doc, const QString& fy, int line) {
  const store::Database& db = doc.gcdb;
  // deleteNumbered relies on this order; rowid settles equal numbers, so the lowest rowid is the
  // one deleted.
  const auto lines = db.query(QStringLiteral("SELECT rowid, \"row\", gs FROM zjb WHERE fy = ? ORDER BY \"row\", rowid"), {fy});
  const FeeLineDeletion d = deleteNumbered(db, lines, line, QStringLiteral("DELETE FROM zjb WHERE rowid = ?"),
                                           QStringLiteral("UPDATE zjb SET \"row\" = ? WHERE rowid = ?"),
                                           QStringLiteral("UPDATE zjb SET gs = ? WHERE rowid = ?"));
  // The rows of both sheets are costed by the program.
  if (d.deleted) calc::markStale(doc, doc.dqsy, calc::Derived::MaterialSheet);
  return d;
}

FeeLineDeletion deleteFeeTableRow(DocSlot& doc, const QString& table, int sy, int row) {
  const store::Database& db = doc.gcdb;
  const QString t = feeTable(table);
  // A table name cannot be bound as a parameter, so it is put into the text, while the values stay
  // as ? marks. Numbers run per unit here, and only the rows of sy are read and renumbered.
  const auto rows = db.query(QStringLiteral("SELECT rowid, id, gs FROM %1 WHERE sy = ? ORDER BY id, rowid").arg(t), {sy});
  const FeeLineDeletion d = deleteNumbered(db, rows, row, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(t),
                                           QStringLiteral("UPDATE %1 SET id = ? WHERE rowid = ?").arg(t),
                                           QStringLiteral("UPDATE %1 SET gs = ? WHERE rowid = ?").arg(t));
  if (d.deleted) calc::markFeeTablesChanged(doc, sy);
  return d;
}

void deleteCharacteristic(const store::Database& db, qint64 stid) {
  db.execute(QStringLiteral("DELETE FROM tznr WHERE stid = ?"), {stid});
}

// Answers the ids of the sheet rows deleted, empty when the code has no row on the material sheet.
// If several rows carry the code, only the one with the lowest id goes, with everything below it.
std::vector<qint64> deleteMaterialCalculation(DocSlot& doc, const QString& code) {
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  db.execute(QStringLiteral("DELETE FROM 材料计算 WHERE cjid = ?"), {code});
  db.execute(QStringLiteral("DELETE FROM 运费计算 WHERE cjid = ?"), {code});
  std::vector<qint64> ids;
  if (const auto r = db.queryOne(QStringLiteral("SELECT id, sybh FROM tjb WHERE debh = ? AND bg = 10 AND sy = ? ORDER BY id"),
                                 {code, doc.dqsy})) {
    // Collected while the parent links still exist; after the deletion the rows below could no
    // longer be found.
    ids = subtree(db, qint64(val((*r)[0])), doc.dqsy);
    deleteRowRecords(db, ids, doc.dqsy);
    // The rows that summed it are summed again.
    if (const qint64 parent = qint64(val((*r)[1])); parent != 0) calc::markSumStale(doc, doc.dqsy, kMaterialSheetGrid, parent);
  }
  calc::markStale(doc, doc.dqsy, calc::Derived::Summary);
  tx.commit();
  return ids;
}

// Deletes the one row and its detail records, without the rows below it and without marking
// anything as stale.
void delmx(ostrel::DocSlot& doc, qint64 id) { ostrel::sheet::deleteRowRecords(doc.gcdb, {id}, doc.dqsy); }

}  // namespace ostrel::sheet
