#include "report/forms/cents.h"

#include "store/numbers/values.h"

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
  const qint64 missing = target - rounded;
  if (missing == 0) return whole;
  // The cents still missing go one at a time to the amounts that rounding cut most (or, when cents
  // are too many, that it raised most); amounts of 0 take none while another amount is not 0. A
  // residue larger than the amounts that take it goes round them whole times first.
  const qint64 step = missing > 0 ? 1 : -1;
  std::vector<size_t> order(cents.size());
  std::iota(order.begin(), order.end(), size_t(0));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return step * (cents[a] - double(whole[a])) > step * (cents[b] - double(whole[b]));
  });
  const bool anyNonZero = std::any_of(cents.begin(), cents.end(), [](double c) { return c != 0; });
  std::erase_if(order, [&](size_t i) { return anyNonZero && cents[i] == 0; });
  const auto takers = qint64(order.size());
  const qint64 rounds = std::llabs(missing) / takers;
  const qint64 rest = std::llabs(missing) % takers;
  for (qint64 k = 0; k < takers; ++k) whole[order[size_t(k)]] += step * (rounds + (k < rest ? 1 : 0));
  return whole;
}

}  // namespace ostrel::report
