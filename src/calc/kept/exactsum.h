#pragma once
// A sum of doubles kept exactly: terms are added and taken away again in any order, and the value is
// the exact sum rounded once. A sum kept over many edits thus equals the sum read afresh.

#include <vector>

namespace ostrel::calc {

class ExactSum {
 public:
  void add(double x);
  void remove(double x);
  // Adds every term of another sum (kept over other terms, e.g. on another thread).
  void add(const ExactSum& other);
  double value() const;

 private:
  void addFinite(double x);
  std::vector<double> partials_;  // non-overlapping, increasing magnitude; their sum is exact
  double special_ = 0;            // infinite or NaN terms, summed as they come
  int specialCount_ = 0;
};

}  // namespace ostrel::calc
