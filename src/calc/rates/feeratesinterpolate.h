#pragma once
// The rate of one fee class for a numeric rate parameter (a distance, a count), read from the
// standard's rate rows: thresholds in ascending order, each with its rate, and optionally an
// increment row ("每增加" a step) that continues the table beyond its last threshold.

#include <vector>

namespace ostrel::calc {

struct RatePoint {
  double threshold = 0;   // the row's PValue
  double rate = 0;        // its rate for the fee class
  bool increment = false; // an increment row: rate per step beyond the last threshold
  double step = 0;        // the step of an increment row
};

// The rate for value x, rounded half to even to 2 decimals:
// - below the first threshold: 0;
// - on or between thresholds: the lower threshold's rate plus the straight-line share up to the
//   upper one (that share rounded to 2 decimals); nothing is added above a threshold of 0 or less;
// - beyond the last threshold: the increment row's rate per step times the distance beyond it
//   when the table has one, otherwise the slope of the last two thresholds continued.
double interpolateRate(const std::vector<RatePoint>& points, double x);

}  // namespace ostrel::calc
