/*
 * Evaluates a rate table as a piecewise linear function in one pass over the rows, then adds the
 * share beyond the lower threshold to that threshold's rate.
 */
#include "calc/rates/feeratesinterpolate.h"

#include "store/numbers/values.h"

#include <cmath>
#include <optional>

namespace ostrel::calc {

double interpolateRate(const std::vector<RatePoint>& points, double x) {
  std::optional<RatePoint> lower, previous, upper, increment;
  bool above = false;  // a threshold lies above x
  for (const RatePoint& p : points) {
    if (p.increment) {
      if (!increment) increment = p;
      continue;
    }
    if (p.threshold <= x) {
      previous = lower;
      lower = p;
    }
    // With ascending thresholds, a row exactly at x is both lower and upper, so its own rate comes
    // back unchanged.
    if (p.threshold >= x && lower && !upper) upper = p;
    if (p.threshold > x) above = true;
  }
  if (!lower) return 0;
  const double l = lower->threshold;
  double d = 0;
  if (l > 0) {
    if (upper) {
      if (upper->threshold != l) d = roundHalfEven((x - l) * (upper->rate - lower->rate) / (upper->threshold - l), 2);
    } else {
      if (previous && previous->threshold != l) {
        d = roundHalfEven((x - l) * (lower->rate - previous->rate) / (l - previous->threshold), 2);
      }
      // This replaces the continued slope: rate 2 at 200 plus 0.1 per 50 gives 2.2 at 300.
      if (increment && increment->step != 0 && !above) d = increment->rate * (x - l) / std::abs(increment->step);
    }
  }
  return roundHalfEven(lower->rate + d, 2);
}

}  // namespace ostrel::calc
