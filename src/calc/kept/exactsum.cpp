#include "calc/kept/exactsum.h"

#include <cmath>
#include <utility>

namespace ostrel::calc {

void ExactSum::addFinite(double x) {
  // Each partial is split into the rounded sum and its exact error (two-sum); errors stay as partials.
  size_t kept = 0;
  for (double y : partials_) {
    if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
    const double hi = x + y;
    const double lo = y - (hi - x);
    if (lo != 0) partials_[kept++] = lo;
    x = hi;
  }
  partials_.resize(kept);
  partials_.push_back(x);
}

void ExactSum::add(double x) {
  if (std::isfinite(x)) {
    addFinite(x);
  } else {
    special_ += x;
    ++specialCount_;
  }
}

void ExactSum::add(const ExactSum& other) {
  for (const double p : other.partials_) addFinite(p);
  special_ += other.special_;
  specialCount_ += other.specialCount_;
}

void ExactSum::remove(double x) {
  if (std::isfinite(x)) {
    addFinite(-x);
  } else if (--specialCount_ <= 0) {
    special_ = 0;
    specialCount_ = 0;
  }
}

double ExactSum::value() const {
  if (specialCount_ > 0) return special_;
  if (partials_.empty()) return 0;
  // From the largest partial down until the sum is no longer exact; the rest decides a tie.
  size_t n = partials_.size() - 1;
  double hi = partials_[n];
  double lo = 0;
  while (n > 0) {
    const double x = hi;
    const double y = partials_[--n];
    hi = x + y;
    lo = y - (hi - x);
    if (lo != 0) break;
  }
  if (n > 0 && ((lo < 0 && partials_[n - 1] < 0) || (lo > 0 && partials_[n - 1] > 0))) {
    const double y = lo * 2;
    const double x = hi + y;
    if (y == x - hi) hi = x;
  }
  return hi;
}

}  // namespace ostrel::calc
