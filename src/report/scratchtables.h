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

}  // namespace ostrel::report
