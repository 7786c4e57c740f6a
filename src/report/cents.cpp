/*
 * Turns money amounts into whole cents and spreads a target sum over a non-empty list so that the
 * parts add up to it. Amounts are rounded one by one first; what that leaves over is shared in
 * proportion when large and cent by cent when small. The amounts to be apportioned are already
 * counted in cents, fractions included.
 */
#include "report/cents.h"

#include "store/values.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ostrel::report {

qint64 toCents(double amount) { return std::llround(roundHalfAway(amount, 2) * 100); }

QString centsText(qint64 cents) { return numberText(double(cents) / 100); }

namespace {

qint64 roundEach(const std::vector<double>& cents, std::vector<qint64>& whole) {
  qint64 rounded = 0;
  for (size_t i = 0; i < cents.size(); ++i) {
    whole[i] = std::llround(roundHalfAway(cents[i], 0));
    rounded += whole[i];
  }
  return rounded;
}

}  // namespace

std::vector<qint64> apportionCents(const std::vector<double>& given, qint64 target) {
  std::vector<double> cents = given;
  std::vector<qint64> whole(cents.size());
  if (cents.empty()) return whole;
  qint64 rounded = roundEach(cents, whole);
  // A residue of more than a cent for each amount is shared in proportion; a smaller one moves
  // single cents.
  const auto nonZero = std::count_if(cents.begin(), cents.end(), [](double c) { return c != 0; });
  const double sum = std::accumulate(cents.begin(), cents.end(), 0.0);
  if (sum != 0 && std::llabs(target - rounded) > nonZero) {
    for (double& c : cents) c *= double(target) / sum;
    rounded = roundEach(cents, whole);
  }
  std::vector<size_t> order(cents.size());
  std::iota(order.begin(), order.end(), size_t(0));
  const bool anyNonZero = std::any_of(cents.begin(), cents.end(), [](double c) { return c != 0; });
  for (qint64 missing = target - rounded; missing != 0;) {
    const qint64 step = missing > 0 ? 1 : -1;
    // Amounts that lost most by rounding come first, ties in their given order. For 33.3, 33.3,
    // 33.4 and target 100 the rounded 33 + 33 + 33 miss one cent, and the third becomes 34.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return step * (cents[a] - double(whole[a])) > step * (cents[b] - double(whole[b]));
    });
    for (const size_t i : order) {
      if (missing == 0) break;
      // Zero amounts stay zero unless all are zero; then they share the target.
      if (anyNonZero && cents[i] == 0) continue;
      whole[i] += step;
      missing -= step;
    }
  }
  return whole;
}

}  // namespace ostrel::report
