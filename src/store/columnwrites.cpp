/*
 * Decides whether an update leaves a watch's columns alone by comparing lower-cased names, and
 * keeps each answer under the watch's serial.
 */
#include "store/columnwrites.h"

#include <algorithm>

namespace ostrel::store {

SetColumns::SetColumns(const QString& table, const QStringList& columns) : table_(table.toLower()) {
  for (const QString& c : columns) columns_ << c.trimmed().toLower();
  columns_.sort();
}

bool SetColumns::passesBy(const TableWatch& watch) const {
  // A watch that names no columns counts as following them all, so no update passes it by.
  if (watch.columns_.isEmpty() || watch.table_ != table_) return false;
  for (const auto& [serial, passes] : answers_) {
    if (serial == watch.serial_) return passes;
  }
  const auto shared = std::find_first_of(columns_.begin(), columns_.end(), watch.columns_.begin(), watch.columns_.end());
  const bool passes = shared == columns_.end();
  answers_.emplace_back(watch.serial_, passes);
  return passes;
}

}  // namespace ostrel::store
