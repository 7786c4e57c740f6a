#pragma once
// A column of the current statement row as the engine reads numbers: a number as stored, a text
// through val (Jet's reading of "12.5" or "" as a number), nothing for NULL.

#include "store/database.h"
#include "store/numbers/values.h"

#include <optional>

namespace ostrel::calc {

inline std::optional<double> storedNumber(const store::Statement& st, int i) {
  double v = 0;
  switch (st.numberAt(i, &v)) {
    case store::Statement::Kind::Number: return v;
    case store::Statement::Kind::Null: return std::nullopt;
    case store::Statement::Kind::Text: return val(st.value(i));
  }
  return std::nullopt;
}

}  // namespace ostrel::calc
