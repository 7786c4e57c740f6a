#pragma once
// The detail records of one report run: the fetch event appends them, the layout reads them.
// A record holds one value per field of the template's detail grid, in field order.

#include "report/template/template.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantHash>

namespace ostrel::report {

struct Record {
  QList<QVariant> values;       // one per field; null where nothing was set
  bool pageBreakBefore = false;  // this record starts a new page
};

class Recordset {
 public:
  explicit Recordset(QList<Field> fields = {}) : fields_(std::move(fields)) {}

  const QList<Field>& fields() const { return fields_; }
  int fieldIndex(const QString& name) const;  // without regard to case; -1 when absent

  // Appends an empty record and returns its index.
  int append();
  // Appends a record with the values given by field name; names that are no field are ignored.
  int append(const QVariantHash& valuesByField);
  void setValue(int row, int field, const QVariant& value);
  // False when there is no such field.
  bool setValue(int row, const QString& field, const QVariant& value);
  void setPageBreakBefore(int row, bool on = true) { records_[row].pageBreakBefore = on; }

  int count() const { return static_cast<int>(records_.size()); }
  const Record& record(int row) const { return records_[row]; }
  QVariant value(int row, int field) const;

  // Drops the records and takes a new field list.
  void reset(QList<Field> fields);

 private:
  QList<Field> fields_;
  QList<Record> records_;
};

}  // namespace ostrel::report
