#pragma once
// Rows of another project file (or a template, or a fee-rate file) taken over unit by unit. The
// source is attached to the project's connection by a bound path; the rows of each unit project of
// the project are copied from the source's unit at the same place in its project tree, so a unit
// never depends on the source's unit numbers being its own.

#include "store/database.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace ostrel::calc {

// An outside database file attached to a connection for as long as this object lives. Opening it
// with the wrong key or a file that is no database raises store::StoreError.
class AttachedFile {
 public:
  AttachedFile(const store::Database& db, const QString& path, const QString& key, const QString& alias);
  ~AttachedFile();
  AttachedFile(const AttachedFile&) = delete;
  AttachedFile& operator=(const AttachedFile&) = delete;
  const QString& alias() const { return alias_; }

 private:
  store::Database db_;
  QString alias_;
};

// The unit projects (xmb lb 2) of a schema of the connection, in the order of the project tree.
std::vector<int> projectUnits(const store::Database& db, const QString& schema = QStringLiteral("main"));

// The units a source offers for the rows of a table: its unit projects, or, when it lists none (a
// template, a fee-rate file), the unit numbers its rows carry in `column`, ascending. Fee-file
// numbers of the self-procured sheet (unit + 900) count as their unit.
std::vector<int> sourceUnits(const store::Database& db, const QString& schema, const QString& table, const QString& column);

// The source unit that target unit `unit` takes its rows from: the source unit at the same place in
// order; target units beyond the source's count take the source's last. Empty source: 0.
int mappedUnit(const std::vector<int>& source, const std::vector<int>& target, int unit);

// Appends to main.table the rows of schema.table whose `column` equals from, with `column` set to
// to; every other column the two tables share is copied by name (an own row number of the target,
// its INTEGER PRIMARY KEY, is given afresh). Rows go in the order of orderBy (a column list).
// Answers the number of rows copied.
int copyUnitRows(const store::Database& db, const QString& schema, const QString& table, const QString& column,
                 const QVariant& from, const QVariant& to, const QString& orderBy);

// Appends every row of schema.table to main.table, shared columns by name.
int copyAllRows(const store::Database& db, const QString& schema, const QString& table, const QString& orderBy);

}  // namespace ostrel::calc
