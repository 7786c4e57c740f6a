/*
 * Moves the adjustment items of sub-items between the project's gcf table, a grid and the rate
 * table of the quota library. The project class picks the rate table and the chapter key picks the
 * entries in it. Choosing an entry changes the grid alone; nothing reaches gcf until storeItems
 * writes the grid back. The functions that add, delete and cancel work on gcf directly, so a grid
 * already loaded does not show their effect until it is loaded again.
 */
#include "sheet/lowerpane/adjustmentitems.h"

#include "calc/estimate/projectfee.h"
#include "library/quotalibrary.h"
#include "sheet/lowerpane/detail.h"
#include "base/wincolor.h"
#include "grid/gridmodel.h"
#include "store/database.h"
#include "store/numbers/values.h"

namespace ostrel::sheet {

namespace {

// kChoice marks the entry column when a list is loaded; choosing an entry repaints its whole row,
// in kNone for "无" and in kChosen for any other.
const QColor kChoice = winColor(0xC8FFFF);
const QColor kChosen = winColor(0xFFF8F0);
const QColor kNone = winColor(0xFFFFFF);
const QString kNoEntry = QStringLiteral("无");

// The library's rate table by its real name, empty when the library lacks it.
QString rateTableOf(const DocSlot& doc, const library::QuotaLibrary& lib) {
  // Callers join the returned name into their SQL, so an empty result must stop them before the
  // query is built.
  const QString name = adjustmentRateTable(doc);
  return lib.realTable(name).isEmpty() ? QString() : lib.table(name);
}

// The chapter key stored with an item: a key holding "j0" becomes "j" + its last character.
QString chapterKey(const QString& chapter) {
  // "j05" becomes "j5" and "j012" becomes "j2", while "j12" stays. Only the key written to gcf is
  // shortened; the rate table is searched with the full key.
  return chapter.contains(QStringLiteral("j0")) ? QStringLiteral("j") + chapter.right(1) : chapter;
}

}  // namespace

QString adjustmentRateTable(const DocSlot& doc) {
  if (doc.gclb == QStringLiteral("二类")) return QStringLiteral("DEAZJJFB2");
  if (doc.gclb == QStringLiteral("三类")) return QStringLiteral("DEAZJJFB3");
  return QStringLiteral("DEAZJJFB1");
}

// The library's chapter for the quota number wins over the one kept in the row. The row's zj
// serves when the library is closed, the number is empty, the quota table or the quota is absent,
// or its zj is empty. The number is compared whole, so a combined one such as "1-1-9-5*2" is not
// split to find its first quota. An unknown row gives an empty key.
QString adjustmentChapter(DocSlot& doc, qint64 id) {
  const auto row = doc.gcdb.queryOne(QStringLiteral("SELECT debh, zj FROM tjb WHERE id = ?"), {id});
  if (!row) return {};
  if (doc.dedb.isOpen() && !(*row)[0].toString().isEmpty()) {
    library::QuotaLibrary lib(doc.dedb);
    if (!lib.realTable(doc.detable).isEmpty()) {
      const QVariant zj = lib.db().scalar(QStringLiteral("SELECT zj FROM %1 WHERE deh = ?").arg(lib.table(doc.detable)), {(*row)[0]});
      if (zj.isValid() && !zj.toString().isEmpty()) return zj.toString();
    }
  }
  return (*row)[1].toString();
}

void loadgcf(DocSlot& doc, GridModel& grid, qint64 id, bool marketPrice) {
  const store::Database& db = doc.gcdb;
  const auto row = db.queryOne(QStringLiteral("SELECT lb, gcl, glf FROM tjb WHERE id = ?"), {id});
  if (!row || (*row)[0].toString() != QStringLiteral("子目")) {
    setupAdjustmentGrid(grid);
    return;
  }
  // Read before the grid is filled anew, so that the user's cell can be made current again at the
  // end.
  const int line = grid.row(), col = grid.col();
  if (db.scalar(QStringLiteral("SELECT count(*) FROM gcf WHERE id = ?"), {id}).toInt() > 0) {
    const double management = roundHalfAway(val((*row)[2]), decimalsOf(doc.xsfmt));
    // Without content lines there is nothing to work the amounts out from, so the stored items are
    // shown as they stand.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = ?"), {id}).toInt() > 0) {
      store::Transaction tx(db);
      calc::refreshItems(db, id, calc::lineAmounts(db, id, val((*row)[1]), marketPrice, management));
      // Committed before the load below, which then shows the refreshed amounts.
      tx.commit();
    }
    loadAdjustmentItems(doc, grid, id);
  } else {
    setupAdjustmentGrid(grid);
    if (doc.dedb.isOpen()) {
      library::QuotaLibrary lib(doc.dedb);
      const QString rates = rateTableOf(doc, lib);
      if (!rates.isEmpty()) {
        // A sub-item without stored items is offered one row for each "无" entry of its chapter, as
        // a starting point for choices. These rows exist in the grid only.
        for (const store::Row& r : lib.db().query(
                 QStringLiteral("SELECT HzPage, lbmc, qfmc FROM %1 WHERE zjid = ? AND qfmc = ? ORDER BY lb, id").arg(rates),
                 {adjustmentChapter(doc, id), kNoEntry})) {
          grid.addRow({r[0].toString(), r[1].toString(), r[2].toString()});
        }
      }
    }
  }
  for (int r = grid.fixedRows(); r < grid.rows(); ++r) grid.setCellBackColor(r, 2, kChoice);
  // The new list may be shorter than the old one; the position is restored only if its row still
  // exists.
  if (line >= grid.fixedRows() && line < grid.rows() && col >= 0) grid.setCurrent(line, col);
}

// Every check that answers false comes before the first write to the grid, so a refused choice
// leaves the row as it was.
bool rateEntryChosen(DocSlot& doc, GridModel& grid, qint64 id, int row, const QString& entry) {
  if (!doc.dedb.isOpen() || row < grid.fixedRows() || row >= grid.rows()) return false;
  const QString chapter = adjustmentChapter(doc, id);
  if (chapter.isEmpty()) return false;
  library::QuotaLibrary lib(doc.dedb);
  const QString rates = rateTableOf(doc, lib);
  if (rates.isEmpty()) return false;
  // The category of the line narrows the entry when it has one; the first entry of the name wins.
  const QString category = grid.text(row, 1);
  auto r = lib.db().queryOne(QStringLiteral("SELECT qfmc, qfjs, fl, rgfl, clfl, jxfl, qtfl FROM %1 WHERE qfmc = ? AND zjid = ? AND lbmc = ? "
                                            "ORDER BY id").arg(rates),
                             {entry, chapter, category});
  // When the line's category has no entry of that name, or the line has no category, the chapter's
  // first entry of the name by id is taken.
  if (!r) {
    r = lib.db().queryOne(QStringLiteral("SELECT qfmc, qfjs, fl, rgfl, clfl, jxfl, qtfl FROM %1 WHERE qfmc = ? AND zjid = ? ORDER BY id").arg(rates),
                          {entry, chapter});
  }
  if (!r) return false;
  grid.setText(row, 2, entry);
  grid.setText(row, 3, (*r)[1].toString());
  // Result fields 2 to 6 (fl to qtfl) land in grid columns 4 to 8, the columns storeItems reads
  // back as rates.
  for (int c = 2; c <= 6; ++c) grid.setText(row, c + 2, numberText(val((*r)[c])));
  const QColor back = entry == kNoEntry ? kNone : kChosen;
  for (int c = 0; c < grid.cols(); ++c) grid.setCellBackColor(row, c, back);
  return true;
}

// Gives every listed sub-item the same grid rows in place of its old items, each under its own id1
// and chapter key. One transaction covers them all, so a failure does not leave some sub-items
// changed and others not.
void storeItems(DocSlot& doc, const GridModel& grid, const std::vector<qint64>& subItems) {
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  // The order must follow grid columns 4 to 8, because a column c is stored under kRates[c - 4]:
  // column 4 in xs, column 8 in glxs.
  static const char* const kRates[5] = {"xs", "rgxs", "clxs", "jxxs", "glxs"};
  for (const qint64 id : subItems) {
    const auto row = db.queryOne(QStringLiteral("SELECT lb, id1 FROM tjb WHERE id = ?"), {id});
    // Rows of another kind are passed over before the delete, so whatever gcf holds for them
    // stays.
    if (!row || (*row)[0].toString() != QStringLiteral("子目")) continue;
    const QString key = chapterKey(adjustmentChapter(doc, id));
    db.execute(QStringLiteral("DELETE FROM gcf WHERE id = ?"), {id});
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
      db.execute(QStringLiteral("INSERT INTO gcf (id, id1, zj, lb, mc, tz, js) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, (*row)[1].isNull() ? QVariant(0) : (*row)[1], key, grid.text(r, 0), grid.text(r, 1), grid.text(r, 2), grid.text(r, 3)});
      // The key of the row just inserted, taken before another insert can replace it; the rate
      // updates below find their row by it.
      const qint64 stid = db.lastInsertId();
      for (int c = 4; c <= 8; ++c) {
        const QString t = grid.text(r, c);
        // A blank or non-numeric cell is not written as 0; the column keeps what the insert left
        // in it.
        if (t.trimmed().isEmpty() || !isNumeric(t)) continue;
        db.execute(QStringLiteral("UPDATE gcf SET %1 = ? WHERE stid = ?").arg(QLatin1String(kRates[c - 4])), {val(t), stid});
      }
    }
  }
  tx.commit();
}

// The new item copies its lb, zj and id1 from the sub-item's first item, so a sub-item without
// items cannot be extended this way and the answer is false.
bool addItem(DocSlot& doc, qint64 id) {
  const auto first = doc.gcdb.queryOne(QStringLiteral("SELECT lb, zj, id1 FROM gcf WHERE id = ? ORDER BY stid"), {id});
  if (!first) return false;
  doc.gcdb.execute(QStringLiteral("INSERT INTO gcf (id, id1, lb, zj, mc) VALUES (?, ?, ?, ?, '增加')"), {id, (*first)[2], (*first)[0], (*first)[1]});
  return true;
}

bool hasItem(const DocSlot& doc, qint64 id, const QString& name) {
  return doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM gcf WHERE id = ? AND mc = ?"), {id, name}).toInt() > 0;
}

// Names can repeat within a sub-item, since each added item is called "增加"; one call removes only
// the oldest match by stid. With no match the inner query gives NULL and nothing is deleted.
void deleteItem(DocSlot& doc, qint64 id, const QString& name) {
  doc.gcdb.execute(QStringLiteral("DELETE FROM gcf WHERE stid = (SELECT stid FROM gcf WHERE id = ? AND mc = ? ORDER BY stid LIMIT 1)"),
                   {id, name});
}

void cancelItems(DocSlot& doc, const std::vector<qint64>& ids) {
  store::Transaction tx(doc.gcdb);
  for (const qint64 id : ids) doc.gcdb.execute(QStringLiteral("DELETE FROM gcf WHERE id = ?"), {id});
  tx.commit();
}

}  // namespace ostrel::sheet
