#pragma once
// Stored numbers multiplied in C++ exactly as the database's `*` multiplies them, so a sum made from
// a plain scan equals, bit for bit, the sum of the same product written in a query: two integers
// give their integer product (a real one when it overflows), anything with a real gives the real
// product, NULL gives NULL and so does a product that is not a number (∞ × 0). Texts and blobs are
// not handled here: the database's reading of them is its own, so the caller asks it.

#include "store/database.h"

#include <cmath>

namespace ostrel::calc {

struct SqlNumber {
  store::Statement::Type type = store::Statement::Type::Null;
  qint64 integer = 0;
  double real = 0;

  bool isNumberOrNull() const { return type != store::Statement::Type::Text && type != store::Statement::Type::Blob; }
  bool isNull() const { return type == store::Statement::Type::Null; }
  double toDouble() const { return type == store::Statement::Type::Integer ? double(integer) : real; }
};

// Column i of the current row as stored (a text or blob only by its type).
inline SqlNumber sqlNumberAt(const store::Statement& st, int i) {
  SqlNumber n;
  n.type = st.typeAt(i);
  if (n.type == store::Statement::Type::Integer) n.integer = st.integerAt(i);
  if (n.type == store::Statement::Type::Real) n.real = st.realAt(i);
  return n;
}

// a * b of two numbers or NULLs.
inline SqlNumber sqlTimes(const SqlNumber& a, const SqlNumber& b) {
  using Type = store::Statement::Type;
  SqlNumber p;
  if (a.isNull() || b.isNull()) return p;
  if (a.type == Type::Integer && b.type == Type::Integer && !__builtin_mul_overflow(a.integer, b.integer, &p.integer)) {
    p.type = Type::Integer;
    return p;
  }
  const double real = b.toDouble() * a.toDouble();
  if (std::isnan(real)) return p;
  p.type = Type::Real;
  p.real = real;
  return p;
}

}  // namespace ostrel::calc
