#pragma once
// A stored value kept to be ordered in C++ as the database's ORDER BY orders it (no collation):
// NULL first, then numbers compared by value (an integer against a real exactly), then texts and
// then blobs, each by their bytes. Rows read in one scan can so be sorted here in the order a
// query with ORDER BY would have given them.

#include "store/database.h"

#include <QByteArray>

namespace ostrel::store {

class StoredOrder {
 public:
  StoredOrder() = default;
  // Column i of the statement's current row.
  StoredOrder(const Statement& st, int i);
  // An integer as the database holds one.
  static StoredOrder ofInteger(qint64 value) {
    StoredOrder v;
    v.type_ = Statement::Type::Integer;
    v.integer_ = value;
    return v;
  }

  bool isInteger() const { return type_ == Statement::Type::Integer; }
  qint64 integer() const { return integer_; }

  // <0, 0 or >0 as a is ordered before, with or after b.
  static int compare(const StoredOrder& a, const StoredOrder& b);
  friend bool operator<(const StoredOrder& a, const StoredOrder& b) { return compare(a, b) < 0; }

 private:
  Statement::Type type_ = Statement::Type::Null;
  qint64 integer_ = 0;
  double real_ = 0;
  QByteArray bytes_;  // of a text or a blob
};

}  // namespace ostrel::store
