#pragma once
// Updates that set a few columns of a table's rows, left out of the table watches
// (store::TableWatch) of other columns: a keeper of what some columns hold (the summary, of the rows'
// quantities) need not read again the rows of which only other columns (their figures) were written.

#include "store/database.h"

#include <utility>
#include <vector>

namespace ostrel::store {

// The columns an update of a table sets, for a statement run again and again.
class SetColumns {
 public:
  SetColumns(const QString& table, const QStringList& columns);

  // Whether the update leaves the columns the watch follows as they were.
  bool passesBy(const TableWatch& watch) const;

 private:
  QString table_;        // lower case
  QStringList columns_;  // lower case, sorted
  // The answer for each watch asked, by its serial (the watches of one connection are few).
  mutable std::vector<std::pair<quint64, bool>> answers_;
};

// Runs st, an update of set's table that changes no other column than set's in the rows it
// changes (nor any other row, through a trigger), and answers the number of rows changed; a watch
// of other columns alone does not note them.
int executeSetting(Statement& st, const SetColumns& set);

}  // namespace ostrel::store
