/*
 * Turns a double into 15 significant decimal digits, rounds and shifts them as text, then converts
 * them to a double or to plain digits. Since fromDouble settles the digits first, rounded judges
 * halves by comparing characters, free of binary error. Results that may end in zeros pass through
 * trimTrailingZeros, because isZero and the half test rely on trimmed digits.
 */
#include "store/numbers/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace ostrel {

namespace {

void trimTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) {
    d.negative = false;
    d.point = 0;
  }
}

}  // namespace

std::optional<Decimal> Decimal::roundedAwayFromHalf(double value, int decimals) {
  const std::optional<WholeAwayFromHalf> k = wholeAwayFromHalf(value, decimals);
  if (!k) return std::nullopt;
  Decimal d;
  if (k->whole == 0) return d;
  char buf[24];
  char* const end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(k->whole)).ptr;
  d.negative = value < 0;
  d.digits.assign(buf, end);
  // The whole number counts units of 10^-decimals: 18.537 to 2 decimals gives 1854 and point 4 - 2
  // = 2, so 0.1854 × 10^2.
  d.point = static_cast<int>(end - buf) - decimals;
  trimTrailingZeros(d);
  return d;
}

Decimal Decimal::fromDouble(double value) {
  Decimal d;
  if (value == 0.0 || !std::isfinite(value)) return d;
  // "d.dddddddddddddde±x": 15 significant digits, correctly rounded from the binary value.
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string text(buf, res.ptr);
  const std::size_t e = text.find('e');
  d.negative = value < 0;
  d.digits = text.substr(0, 1) + text.substr(2, e - 2);
  // Scientific form has one digit before its point, this form none, hence + 1: 18.525 has exponent
  // 1 and point 2.
  d.point = std::stoi(text.substr(e + 1)) + 1;
  trimTrailingZeros(d);
  return d;
}

Decimal Decimal::rounded(int decimals, Rounding rounding) const {
  const int count = static_cast<int>(digits.size());
  // A double has no digit beyond 10^-340 nor above 10^310: wider counts change nothing.
  const int keep = point + std::clamp(decimals, -400, 400);  // significant digits that stay
  if (keep >= count) return *this;
  Decimal r;
  // The first dropped place is a zero ahead of the digits, so nothing can round up: 0.004 to 1
  // decimal has keep -1.
  if (keep < 0) return r;
  r.negative = negative;
  r.point = point;
  r.digits = digits.substr(0, keep);
  const char next = digits[keep];
  const bool moreAfterNext = keep + 1 < count;  // digits has no trailing zeros
  bool up = next > '5' || (next == '5' && moreAfterNext);
  // An exact half: 18.525 to 2 decimals becomes 18.53 away from zero, but 18.52 to even.
  if (next == '5' && !moreAfterNext) {
    const char last = keep > 0 ? digits[keep - 1] : '0';
    up = rounding == Rounding::HalfAwayFromZero || (last - '0') % 2 == 1;
  }
  if (up) {
    int i = keep - 1;
    while (i >= 0 && r.digits[i] == '9') r.digits[i--] = '0';
    if (i >= 0) {
      ++r.digits[i];
    } else {
      // Every kept digit was 9, or none was kept: 9.996 to 2 decimals turns 999 into 1000 with
      // point 2, which is 10.
      r.digits.insert(r.digits.begin(), '1');
      ++r.point;
    }
  }
  trimTrailingZeros(r);
  return r;
}

Decimal Decimal::shifted(int places) const {
  Decimal r = *this;
  if (!r.isZero()) r.point += places;
  return r;
}

double Decimal::toDouble() const {
  if (isZero()) return 0.0;
  const std::string text = "0." + digits + "e" + std::to_string(point);
  double value = 0.0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars leaves value untouched here, so the sign of point tells overflow from underflow.
  if (res.ec == std::errc::result_out_of_range) {
    value = point > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

std::string Decimal::integerDigits() const {
  if (point <= 0) return {};
  const int count = static_cast<int>(digits.size());
  if (point <= count) return digits.substr(0, point);
  return digits + std::string(point - count, '0');
}

std::string Decimal::fractionDigits(int count) const {
  std::string out;
  out.reserve(count > 0 ? count : 0);
  const int size = static_cast<int>(digits.size());
  for (int i = 0; i < count; ++i) {
    // Negative while still in the zeros after the point: 0.05 has point -1, giving "05".
    const int at = point + i;
    out += (at >= 0 && at < size) ? digits[at] : '0';
  }
  return out;
}

std::string Decimal::plainText() const {
  if (isZero()) return "0";
  std::string text = negative ? "-" : "";
  const std::string whole = integerDigits();
  text += whole.empty() ? "0" : whole;
  const int fraction = static_cast<int>(digits.size()) - point;
  if (fraction > 0) text += "." + fractionDigits(fraction);
  return text;
}

}  // namespace ostrel
