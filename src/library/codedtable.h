#pragma once
// A table of a library file whose rows are reached by a code compared without regard to case: the
// quota tables (quota number deh) and the material tables (resource code cjid). Every value is
// bound; the table name is checked against the library and column names given by callers against
// the table.

#include "library/filter.h"
#include "library/quotalibrary.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace ostrel::library {

// A named column of a library row: its text, and its number as val reads it.
QString textOf(const store::Row& r, const char* column);
double numberOf(const store::Row& r, const char* column);

class CodedTable {
 public:
  bool contains(const QString& code) const;

 protected:
  // The table must exist in the library (store::StoreError otherwise). code: its code column;
  // order: the column its rows are listed by; kind: what a row is, for error texts.
  CodedTable(QuotaLibrary lib, const QString& name, const char* code, const char* order, const char* kind);

  // The first row of a code, in list order.
  std::optional<store::Row> findRow(const QString& code) const;
  // The rows matching the filter, in list order.
  std::vector<store::Row> rows(const Filter& filter) const;
  // The code after the newest code (in stored order) that begins with prefix; a code the table
  // holds is never answered (nextSupplementaryCode).
  QString nextSupplementary(const QString& prefix) const;
  // Stores one column of the rows of a code; a column the table lacks raises store::StoreError.
  void updateColumn(const QString& code, const QString& column, const QVariant& value) const;
  // Deletes the rows of a code.
  void removeRows(const QString& code) const;

  QuotaLibrary lib_;
  QString table_;
  QStringList columns_;

 private:
  QString code_;
  QString order_;
  QString kind_;
};

}  // namespace ostrel::library
