#pragma once
// Temporary stand-ins for project tables, dropped when the object goes. Made with the project
// table's own definition, so a report or workbook query reads them as it would read the table
// while the project file itself stays untouched.

#include "store/database.h"

#include <QStringList>

namespace ostrel::report {

class ScratchTables {
 public:
  explicit ScratchTables(const store::Database& db) : db_(db) {}
  ~ScratchTables();
  ScratchTables(const ScratchTables&) = delete;
  ScratchTables& operator=(const ScratchTables&) = delete;

  // An empty stand-in for the table; false when the project has no such table.
  bool make(const QString& table);

 private:
  store::Database db_;
  QStringList made_;
};

// The writes of one step to the stand-ins made as one transaction: outside one, every statement
// commits the temporary database by itself, which costs more than the write when a step writes row
// by row. What a statement has written stays as it would outside a transaction (it is released,
// not rolled back, when the step ends early). Nothing but the stand-ins is written meanwhile.
class ScratchWrites {
 public:
  explicit ScratchWrites(const store::Database& db);
  ~ScratchWrites();
  ScratchWrites(const ScratchWrites&) = delete;
  ScratchWrites& operator=(const ScratchWrites&) = delete;

 private:
  store::Database db_;
};

}  // namespace ostrel::report
