/*
 * Keeps the project's set of marked row ids in one settings text and mirrors it as stars in column
 * 0 of the grid. Toggling updates both; showBookmarks redraws the column from the stored set.
 * nextBookmark looks only at the column, so a rebuilt sheet needs showBookmarks first.
 */
#include "sheet/editing/bookmarks.h"

#include "document/projectfile.h"
#include "sheet/grids/sheetgrid.h"
#include "store/database.h"

namespace ostrel::sheet {

namespace {

const QString kKey = QStringLiteral("书签");

void storeBookmarks(const store::Database& db, const QSet<qint64>& ids) {
  // A QSet has no fixed order; sorting gives equal sets equal text, so 12 and 5 are stored as
  // 5\12\.
  QList<qint64> sorted(ids.begin(), ids.end());
  std::sort(sorted.begin(), sorted.end());
  QString value;
  for (const qint64 id : sorted) value += QString::number(id) + QLatin1Char('\\');
  document::writeSetting(db, kKey, value);
}

}  // namespace

QString bookmarkMark() { return QStringLiteral("★"); }

QSet<qint64> readBookmarks(const store::Database& db) {
  QSet<qint64> ids;
  for (const QString& item : document::readSetting(db, kKey).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 id = item.trimmed().toLongLong(&ok);
    // Ids of deleted rows drop out here, and the next toggle rewrites the setting without them.
    if (ok && db.queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE id = ?"), {id})) ids.insert(id);
  }
  return ids;
}

bool toggleBookmark(const DocSlot& doc, SheetGrid& sheet) {
  GridModel& grid = sheet.grid();
  const int row = grid.row();
  const qint64 id = sheet.rowId(row);
  if (row < kFirstDataRow || id == 0) return false;
  QSet<qint64> ids = readBookmarks(doc.gcdb);
  const bool on = !ids.contains(id);
  if (on) ids.insert(id);
  else ids.remove(id);
  storeBookmarks(doc.gcdb, ids);
  grid.setText(row, 0, on ? bookmarkMark() : QString());
  return on;
}

void showBookmarks(const DocSlot& doc, SheetGrid& sheet) {
  GridModel& grid = sheet.grid();
  const QSet<qint64> ids = readBookmarks(doc.gcdb);
  for (int r = kFirstDataRow; r < grid.rows(); ++r) {
    const bool on = !ids.isEmpty() && ids.contains(sheet.rowId(r));  // no id read where none is marked
    // Clears a star whose row is no longer marked, but leaves other text in column 0 alone.
    if (on || grid.text(r, 0) == bookmarkMark()) grid.setText(r, 0, on ? bookmarkMark() : QString());
  }
}

int nextBookmark(const SheetGrid& sheet, bool down) {
  const GridModel& grid = sheet.grid();
  const int step = down ? 1 : -1;
  // Starts beside the current row and stops at the sheet's ends without wrapping round.
  for (int r = grid.row() + step; r >= kFirstDataRow && r < grid.rows(); r += step)
    if (grid.text(r, 0) == bookmarkMark()) return r;
  return -1;
}

}  // namespace ostrel::sheet
