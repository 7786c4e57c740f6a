#include "store/storedorder.h"

#include <cstring>

namespace ostrel::store {

namespace {

// The storage classes in the order the database sorts them; integers and reals are one class.
int rank(Statement::Type type) {
  switch (type) {
    case Statement::Type::Null: return 0;
    case Statement::Type::Integer:
    case Statement::Type::Real: return 1;
    case Statement::Type::Text: return 2;
    case Statement::Type::Blob: return 3;
  }
  return 0;
}

// An integer against a real, exactly (a real beyond the integers' range is beyond every integer).
int compareIntegerReal(qint64 i, double r) {
  if (r < -9223372036854775808.0) return 1;
  if (r >= 9223372036854775808.0) return -1;
  const qint64 whole = qint64(r);
  if (i != whole) return i < whole ? -1 : 1;
  const double fraction = r - double(whole);  // the part of r past its integer
  return fraction > 0 ? -1 : (fraction < 0 ? 1 : 0);
}

}  // namespace

StoredOrder::StoredOrder(const Statement& st, int i) : type_(st.typeAt(i)) {
  switch (type_) {
    case Statement::Type::Integer: integer_ = st.integerAt(i); break;
    case Statement::Type::Real: real_ = st.realAt(i); break;
    case Statement::Type::Text:
    case Statement::Type::Blob: bytes_ = st.textAt(i).toByteArray(); break;
    case Statement::Type::Null: break;
  }
}

int StoredOrder::compare(const StoredOrder& a, const StoredOrder& b) {
  const int ra = rank(a.type_), rb = rank(b.type_);
  if (ra != rb) return ra < rb ? -1 : 1;
  using Type = Statement::Type;
  switch (ra) {
    case 1:
      if (a.type_ == Type::Integer && b.type_ == Type::Integer) return a.integer_ < b.integer_ ? -1 : (a.integer_ > b.integer_ ? 1 : 0);
      if (a.type_ == Type::Real && b.type_ == Type::Real) return a.real_ < b.real_ ? -1 : (a.real_ > b.real_ ? 1 : 0);
      if (a.type_ == Type::Integer) return compareIntegerReal(a.integer_, b.real_);
      return -compareIntegerReal(b.integer_, a.real_);
    case 2:
    case 3: {
      const qsizetype n = std::min(a.bytes_.size(), b.bytes_.size());
      if (const int c = n > 0 ? std::memcmp(a.bytes_.constData(), b.bytes_.constData(), size_t(n)) : 0; c != 0) return c < 0 ? -1 : 1;
      return a.bytes_.size() < b.bytes_.size() ? -1 : (a.bytes_.size() > b.bytes_.size() ? 1 : 0);
    }
    default: return 0;
  }
}

}  // namespace ostrel::store
