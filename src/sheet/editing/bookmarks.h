#pragma once
// Bookmarks of the estimate sheets (miEsetbq, miEsetbq1, miEsetbq2): rows the user marks to jump
// between. They are kept in the project file (settings row 书签: the ids of the marked rows, each
// followed by "\"), so they stay across saving and reopening, and are shown as a mark in the
// row-header column of the sheet.

#include "document/docslot.h"

#include <QSet>
#include <QString>

namespace ostrel::sheet {

class SheetGrid;

// The mark a bookmarked row shows in column 0.
QString bookmarkMark();

// The bookmarked row ids of the project (rows that no longer exist are left out).
QSet<qint64> readBookmarks(const store::Database& db);

// Sets or clears the bookmark of the sheet's current row, stores the project's bookmarks and
// shows the mark. Answers whether the row is bookmarked now.
bool toggleBookmark(const DocSlot& doc, SheetGrid& sheet);

// Shows the marks of the bookmarked rows of the sheet (after the sheet was built).
void showBookmarks(const DocSlot& doc, SheetGrid& sheet);

// The nearest bookmarked grid row above (down = false) or below the current row; -1 when none.
int nextBookmark(const SheetGrid& sheet, bool down);

}  // namespace ostrel::sheet
