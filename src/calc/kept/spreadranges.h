#pragma once
// For each row of a sheet held between computations (calc/kept/keptunit.h), the spread denominators
// with which its spread lines give what they gave when it was last computed: an interval of positive
// denominators, found once and kept while the row stays as it is, so that after an edit that moves
// the denominator the rows are told unmoved by a comparison each rather than by evaluating their
// fee lines again. Stored in single precision, rounded inwards (an interval kept is never wider
// than the one found).

#include <cstddef>
#include <vector>

namespace ostrel::calc {

class SpreadRanges {
 public:
  // The rows of a table of that many rows, the rows beyond those held not yet known.
  void resize(size_t rows);
  // Every row not known.
  void forgetAll();
  // The row not known (it is computed again or changed).
  void forget(size_t row) {
    if (row < ranges_.size()) ranges_[row] = Range{};
  }
  bool known(size_t row) const { return row < ranges_.size() && ranges_[row].known(); }
  // Keeps the row's interval [lo, hi]; lo > hi keeps it as one that holds no denominator.
  void set(size_t row, double lo, double hi);
  // Whether the row's interval, known, holds the denominator.
  bool holds(size_t row, double denominator) const {
    const Range& r = ranges_[row];
    return r.known() && denominator >= double(r.lo) && denominator <= double(r.hi);
  }

 private:
  struct Range {
    float lo = 1, hi = -1;
    bool known() const { return !(lo == 1 && hi == -1); }
  };
  std::vector<Range> ranges_;
};

}  // namespace ostrel::calc
