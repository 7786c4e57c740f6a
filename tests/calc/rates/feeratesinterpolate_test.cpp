/*
 * Pins down how a rate is read off a table of thresholds: linear interpolation between two points,
 * the last slope carried on past the table, and an optional increment row that replaces that
 * slope. A case brings its own points, value and expected rate to one parameterized test, so a new
 * rule needs only a new case.
 */
#include "calc/rates/feeratesinterpolate.h"

#include <gtest/gtest.h>

#include <vector>

using ostrel::calc::interpolateRate;
using ostrel::calc::RatePoint;

namespace {

RatePoint threshold(double t, double rate) { return {t, rate, false, 0}; }
// The true flag marks a row whose rate is what one step adds past the last threshold; 99999 must
// not be taken for a point to interpolate towards.
RatePoint increment(double step, double rate) { return {99999, rate, true, step}; }

struct Case {
  const char* what;
  std::vector<RatePoint> points;
  double x;
  double rate;
};

class InterpolateRate : public testing::TestWithParam<Case> {};

TEST_P(InterpolateRate, GivesTheRateOfTheValue) {
  const Case& c = GetParam();
  EXPECT_DOUBLE_EQ(interpolateRate(c.points, c.x), c.rate) << c.what;
}

const std::vector<RatePoint> kFiveTenFifteen = {threshold(5, 2.0), threshold(10, 3.0), threshold(15, 3.5)};
// Removal distances of the sample standard (工地转移, class 1) with its increment row last.
const std::vector<RatePoint> kRemoval = {threshold(50, 0.15), threshold(100, 0.21), threshold(300, 0.30),
                                         threshold(500, 0.38), threshold(1000, 0.51), increment(100, 0.01)};

// The share added to the lower rate is rounded, as 11 shows: 1 + round(1 / 30, 2) = 1.03. At 700
// it is 0.38 + round(0.13 × 200 / 500, 2) = 0.43; at 1050 half a step adds 0.005, which counts as
// 0.01.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, InterpolateRate,
    testing::Values(
        Case{"between two thresholds", kFiveTenFifteen, 7, 2.4},
        Case{"beyond the last threshold the last slope continues", kFiveTenFifteen, 20, 4.0},
        Case{"below the first threshold", kFiveTenFifteen, 3, 0},
        Case{"on a middle threshold", kFiveTenFifteen, 10, 3.0},
        Case{"on the last threshold", kFiveTenFifteen, 15, 3.5},
        Case{"on the first threshold", kFiveTenFifteen, 5, 2.0},
        Case{"no share above a threshold of 0", {threshold(0, 1.0), threshold(10, 2.0)}, 4, 1.0},
        Case{"the share is rounded to 2 decimals", {threshold(10, 1.0), threshold(40, 2.0)}, 11, 1.03},
        Case{"the increment row is no threshold", kRemoval, 700, 0.43},
        Case{"beyond the table the increment row counts per step", kRemoval, 1200, 0.53},
        Case{"a part of a step counts its share", kRemoval, 1050, 0.52},
        Case{"a single threshold has no slope to continue", {threshold(5, 2.0)}, 9, 2.0},
        Case{"an empty table", {}, 9, 0},
        Case{"falling rates interpolate downwards", {threshold(10, 3.0), threshold(20, 2.0)}, 15, 2.5}));

}  // namespace
