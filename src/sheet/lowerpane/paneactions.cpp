/*
 * Rewrites the records of estimate rows and leaves them marked for costing. restoreQuota and
 * restoreReviewed both end in refill, which applies a library quota number to a row that still
 * exists. The undo functions work from a snapshot the caller must have read before the change,
 * since the current records are deleted first. Work that takes several statements runs in a
 * transaction committed last, so an early return leaves before the commit.
 */
#include "sheet/lowerpane/paneactions.h"

#include "calc/staleness.h"
#include "content/composites.h"
#include "content/contentsnapshot.h"
#include "content/lineprices.h"
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/editing/celledit.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/grids/sheetlayout.h"
#include "sheet/rows/delrow.h"
#include "store/database.h"

namespace ostrel::sheet {

QString restoreQuotaQuestion() { return QStringLiteral("是否取消当前子目的全部换算项目？"); }

QString missingQuotaMessage() { return QStringLiteral("要取消的定额不存在！请选择正确的定额"); }

namespace {

// The library quota applied to a row again in replace mode; the row keeps the quantity (and its
// formula) it had, which the fill would otherwise take from the row's parent.
bool refill(DocSlot& doc, int bg, qint64 id, const QString& debh, const content::FillHooks& hooks) {
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  // Must be read before setxm runs. With no such row the condition below stops at its first half
  // and setxm isn't called.
  const auto kept = db.queryOne(QStringLiteral("SELECT gcl, jsgs FROM tjb WHERE id = ?"), {id});
  if (!kept || !content::setxm(doc, content::FillKind::Quota, bg, id, debh, true, hooks).filled) return false;
  db.execute(QStringLiteral("UPDATE tjb SET gcl = ?, jsgs = ? WHERE id = ?"), {(*kept)[0], (*kept)[1], id});
  tx.commit();
  return true;
}

}  // namespace

bool restoreQuota(DocSlot& doc, int bg, qint64 id, const content::FillHooks& hooks) {
  const auto r = doc.gcdb.queryOne(QStringLiteral("SELECT debh FROM tjb WHERE id = ?"), {id});
  if (!r || (*r)[0].toString().isEmpty()) return false;
  // Kind 5: a quota of the document's library, by the library number the row was made from.
  return refill(doc, bg, id, (*r)[0].toString(), hooks);
}

void putRowsBack(DocSlot& doc, int bg, const RowSnapshot& before) {
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  // The snapshot keeps its rows as plain value lists, so the id is found by the position of its
  // column.
  const int idCol = int(before.tjb.columns.indexOf(QStringLiteral("id")));
  for (const auto& r : before.tjb.rows) {
    const QVariant id = r[size_t(idCol)];
    db.execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {id});
    for (const QString& table : detailTables())
      if (db.hasTable(table)) db.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id});
  }
  // Runs once, after the loop has cleared every row of the snapshot, because it takes the whole
  // snapshot and not a single row.
  restoreRows(db, before);
  // The rows are costed from their lines again.
  for (const auto& r : before.tjb.rows) content::rowFilled(doc, bg, r[size_t(idCol)].toLongLong());
  tx.commit();
}

// The added rows go first, then putRowsBack opens its own transaction inside this one. The sheet
// is marked last, when its rows are final.
void dropAddedRows(DocSlot& doc, int bg, const std::vector<qint64>& added, const RowSnapshot& before) {
  store::Transaction tx(doc.gcdb);
  deleteRowRecords(doc.gcdb, added, doc.dqsy);
  putRowsBack(doc, bg, before);
  calc::markSheetRecalculation(doc, doc.dqsy, bg);
  tx.commit();
}

void dropAddedRows(DocSlot& doc, int bg, const std::vector<qint64>& added, const content::ContentSnapshot& before) {
  store::Transaction tx(doc.gcdb);
  deleteRowRecords(doc.gcdb, added, doc.dqsy);
  content::restoreContent(doc, bg, before);
  calc::markSheetRecalculation(doc, doc.dqsy, bg);
  tx.commit();
}

// The quota number comes from the review row, not from tjb as in restoreQuota. Each refill has its
// own transaction, so a row that fails is left out of the answer and the rows restored before it
// stay restored. The ids come back in last-to-first order.
std::vector<qint64> restoreReviewed(DocSlot& doc, const std::vector<ReviewRow>& rows, const content::FillHooks& hooks) {
  std::vector<qint64> restored;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (!it->marked) continue;
    // The sheet is read per row, so the marked rows may lie on different sheets.
    const auto r = doc.gcdb.queryOne(QStringLiteral("SELECT bg FROM tjb WHERE id = ?"), {it->id});
    if (!r) continue;
    if (refill(doc, (*r)[0].toInt(), it->id, it->debh, hooks)) restored.push_back(it->id);
  }
  return restored;
}

QString deleteContentLineQuestion(const QString& code) { return QStringLiteral("是否删除[") + code + QStringLiteral("]的材料"); }

void deleteContentLine(DocSlot& doc, int sheet, qint64 id, qint64 stid) {
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  // Matching both keys means a stid belonging to another row deletes nothing.
  const auto line = db.queryOne(QStringLiteral("SELECT cjlb FROM hlb WHERE stid = ? AND id = ?"), {stid, id});
  if (!line) return;
  const bool mix = (*line)[0].toInt() == 4;
  // Has to run while the mix line is still in hlb; the second call, after the delete, expands only
  // the mixes that remain.
  if (mix) content::zkphb(doc, id, 0);
  db.execute(QStringLiteral("DELETE FROM hlb WHERE stid = ?"), {stid});
  if (mix) content::zkphb(doc, id, 1);
  if (db.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = ?"), {id}).toInt() == 0) {
    db.execute(QStringLiteral("UPDATE tjb SET dj = 0, hj = 0 WHERE id = ?"), {id});
  }
  content::rowFilled(doc, sheet, id);
  tx.commit();
}

void adoptWorkContent(DocSlot& doc, SheetGrid& sheet, int row, const QString& text) {
  const qint64 id = sheet.rowId(row);
  const int col = sheet.layout().colOf(QStringLiteral("nr"));
  // Without an nr column in this sheet's layout there is no cell to save through, so the text goes
  // straight into the record.
  if (col > 0) {
    savecell(doc, sheet, row, id, col, text);
  } else {
    doc.gcdb.execute(QStringLiteral("UPDATE tjb SET nr = ? WHERE id = ?"), {text, id});
  }
}

}  // namespace ostrel::sheet
