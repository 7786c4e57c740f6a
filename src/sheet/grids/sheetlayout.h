#pragma once
// The column layout of an estimate sheet grid, read from the project's layout table bg: which
// layout rows become grid columns, their captions, widths and kinds, and the select list that
// fills them from tjb.
//
// Grid column k (k >= 1) shows the k-th kept layout row; column 0 is the fixed row-header column.
// The last kept row selects tjb.id, so the last grid column holds the row id.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ostrel::store {
class Database;
}

namespace ostrel::sheet {

// A layout row of position i (from 0) in a layout of n rows becomes a grid column unless it is
// hidden (yc) and lies strictly between the first eleven and the last four rows (10 < i < n - 4).
bool keepsLayoutRow(int i, int n, bool hidden);

struct SheetColumn {
  QString top;     // header row 0: the caption before its first "-", or the whole caption
  QString bottom;  // header row 1: the caption after its first "-", or the whole caption
  QString gs;      // the layout's expression as written
  QString sql;     // the expression as selected ("NULL" when it was refused)
  QString field;   // the tjb column when the expression is that column alone, else ""
  bool refused = false;
  bool hidden = false;
  std::optional<int> widthTwips;
  bool numeric = false;   // xs not empty
  bool checkBox = false;  // lb = -1
};

struct SheetLayout {
  int bgid = 0;  // the layout read (1 or 10), 0 when the table had no rows for it
  std::vector<SheetColumn> columns;  // grid column k is columns[k - 1]

  bool isEmpty() const { return columns.empty(); }
  // Number of grid columns, the fixed column 0 included.
  int gridCols() const { return int(columns.size()) + 1; }
  // The select list: the expressions of the kept rows in grid order, joined by ",".
  QString selectList() const;
  // The grid column showing a tjb column (by its name), -1 when none does.
  int colOf(const QString& field) const;
  // The last grid column: the row id.
  int idCol() const { return int(columns.size()); }
  // The layout's expressions that were refused, as written.
  QStringList refusedExpressions() const;
};

// Reads layout bgid ("select * from bg where bgid=... order by col"); when it has no rows and a
// fallback layout is given, that one is read instead. Every expression is checked against the
// real columns of tjb (and hlb); a refused one selects NULL and keeps its grid column.
SheetLayout readSheetLayout(const store::Database& db, int bgid, std::optional<int> fallback = std::nullopt);

}  // namespace ostrel::sheet
