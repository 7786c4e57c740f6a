#pragma once
// A sum of terms any of which may be none: none until a term is added.

#include <optional>

namespace ostrel::calc {

inline void addTo(std::optional<double>& sum, const std::optional<double>& term) {
  if (term) sum = sum.value_or(0.0) + *term;
}

}  // namespace ostrel::calc
