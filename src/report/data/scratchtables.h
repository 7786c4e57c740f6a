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

  // An empty stand-in for the table; false when the project has no such table. Given columns, it
  // has only those of the table's columns, each as the table defines it (a definition that cannot
  // be taken apart keeps every column).
  bool make(const QString& table, const QStringList& columns = {});

 private:
  store::Database db_;
  QStringList made_;
};

// The statements of one step run as one transaction of the connection: outside one, every
// statement begins and ends its own, locking and unlocking the project file, and one that writes a
// stand-in commits the temporary database by itself, which costs more than the write when a step
// writes row by row. What a statement has written stays as it would outside a transaction (it is
// released, not rolled back, when the step ends early). Only for steps that write nothing but
// stand-ins and give no other code a turn meanwhile (no dialog, no watched query). It never raises:
// when it cannot begin, the statements run each on its own.
class StepTransaction {
 public:
  explicit StepTransaction(const store::Database& db);
  ~StepTransaction();
  StepTransaction(const StepTransaction&) = delete;
  StepTransaction& operator=(const StepTransaction&) = delete;

 private:
  store::Database db_;
  bool begun_ = false;  // false when the savepoint could not begin (a closed connection)
};

}  // namespace ostrel::report
