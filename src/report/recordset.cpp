/*
 * Holds the detail rows with one value slot per field, reached by index or by name without regard
 * to case.
 */
#include "report/recordset.h"

namespace ostrel::report {

int Recordset::fieldIndex(const QString& name) const {
  for (int i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// Sizes the record to the current fields, so value and setValue need only check the field index.
int Recordset::append() {
  Record record;
  record.values.resize(fields_.size());
  records_.append(std::move(record));
  return count() - 1;
}

int Recordset::append(const QVariantHash& valuesByField) {
  const int row = append();
  for (auto it = valuesByField.cbegin(); it != valuesByField.cend(); ++it) setValue(row, it.key(), it.value());
  return row;
}

// An index out of range is ignored, as value answers it with a null QVariant.
void Recordset::setValue(int row, int field, const QVariant& value) {
  if (row < 0 || row >= count() || field < 0 || field >= fields_.size()) return;
  records_[row].values[field] = value;
}

bool Recordset::setValue(int row, const QString& field, const QVariant& value) {
  const int index = fieldIndex(field);
  if (index < 0) return false;
  setValue(row, index, value);
  return true;
}

QVariant Recordset::value(int row, int field) const {
  if (row < 0 || row >= count() || field < 0 || field >= fields_.size()) return {};
  return records_[row].values[field];
}

// Records go with the old fields, because their values are matched by position alone.
void Recordset::reset(QList<Field> fields) {
  fields_ = std::move(fields);
  records_.clear();
}

}  // namespace ostrel::report
