// Sharing a rounded figure out over the lines that print it.

#include "report/forms/cents.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace ostrel::report;

namespace {

struct Share {
  std::vector<double> cents;
  qint64 target;
  std::vector<qint64> expected;
};

class ApportionCents : public ::testing::TestWithParam<Share> {};

TEST_P(ApportionCents, AddsUpToItsTargetCentByCent) {
  const Share& c = GetParam();
  const std::vector<qint64> got = apportionCents(c.cents, c.target);
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(std::accumulate(got.begin(), got.end(), qint64(0)), c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApportionCents,
    ::testing::Values(
        // rounding alone gives the target
        Share{{100.4, 200.6}, 301, {100, 201}},
        // a cent missing goes to the amount rounding cut most; one too many comes off the one it raised most
        Share{{100.4, 200.3}, 301, {101, 200}}, Share{{100.6, 200.7}, 300, {100, 200}},
        // a residue of more than a cent an amount is shared in proportion
        Share{{100, 300}, 800, {200, 600}},
        // an amount of 0 takes nothing while another can
        Share{{0, 250}, 253, {0, 253}},
        // every amount 0: a large target goes round all of them (and at once, not a cent a turn)
        Share{{0, 0, 0}, 1'000'000'000'001, {333'333'333'334, 333'333'333'334, 333'333'333'333}},
        Share{{0, 0}, -5, {-3, -2}}));

}  // namespace
