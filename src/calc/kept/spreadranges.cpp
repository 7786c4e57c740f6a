/*
 * Keeps one interval per row, where {1, -1} marks a row not known and {infinity, 0} a known one
 * that holds nothing.
 */
#include "calc/kept/spreadranges.h"

#include <cmath>
#include <limits>

namespace ostrel::calc {

void SpreadRanges::resize(size_t rows) { ranges_.resize(rows); }

void SpreadRanges::forgetAll() { ranges_.assign(ranges_.size(), Range{}); }

void SpreadRanges::set(size_t row, double lo, double hi) {
  if (row >= ranges_.size()) return;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  Range r{kInf, 0};  // holds no denominator
  if (lo <= hi && lo > 0) {
    float l = float(lo), h = float(hi);
    // The cast may round outwards, so each end steps back in; lo = hi = 0.1 then leaves l above h,
    // and the row holds nothing.
    if (double(l) < lo) l = std::nextafter(l, kInf);
    if (double(h) > hi) h = std::nextafter(h, 0.0f);
    if (l <= h) r = {l, h};
  }
  ranges_[row] = r;
}

}  // namespace ostrel::calc
