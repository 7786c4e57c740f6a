#pragma once
// Decimal digits of a number as the program judges them: the 15-significant-digit decimal form of a
// double. Every rounding of the program (roundHalfAway, roundHalfEven, formatNumber) goes through
// Decimal::rounded, so a half is always judged on this form (18.525 is a half, although its binary
// value lies just below).

#include <cmath>
#include <iterator>
#include <optional>
#include <string>

namespace ostrel {

enum class Rounding { HalfAwayFromZero, HalfToEven };

// Rounding without the decimal form: when |value| × 10^decimals (decimals 0 to 8, below 10^12) lies
// clearly away from a half, the whole number nearest to it (whole) is what rounding the 15-digit
// form to decimals gives, in units of 1 / scale (10^decimals), by either rule. None near a half or
// beyond that range.
struct WholeAwayFromHalf {
  double whole;
  double scale;
};
inline std::optional<WholeAwayFromHalf> wholeAwayFromHalf(double value, int decimals) {
  // Away from a half, the decision does not depend on the decimal form: the nearest whole number k
  // of the scaled value is the answer, and k / 10^decimals (both exact) is the double nearest to
  // that decimal. The margin covers the difference between the value and its 15-digit form.
  static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  if (!std::isfinite(value) || decimals < 0 || decimals >= int(std::size(kScale))) return std::nullopt;
  const double scale = kScale[decimals];
  const double scaled = std::fabs(value) * scale;
  if (!(scaled < 1e12)) return std::nullopt;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (!(std::fabs(fraction - 0.5) > scaled * 4e-15 + 1e-13)) return std::nullopt;
  return WholeAwayFromHalf{fraction > 0.5 ? whole + 1 : whole, scale};
}

// value = (negative ? -1 : 1) × 0.d1d2…dn × 10^point; digits holds no trailing zeros, zero has no
// digits and is never negative.
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;

  // The 15-significant-digit form of a finite double.
  static Decimal fromDouble(double value);

  bool isZero() const { return digits.empty(); }
  // Rounded to the given number of decimals (a negative count rounds to tens, hundreds, ...).
  Decimal rounded(int decimals, Rounding rounding) const;
  // fromDouble(value).rounded(decimals, …) without the 15-digit form, where wholeAwayFromHalf
  // answers; none elsewhere.
  static std::optional<Decimal> roundedAwayFromHalf(double value, int decimals);
  // Moves the decimal point: shifted(2) multiplies by 100 exactly.
  Decimal shifted(int places) const;
  // The nearest double.
  double toDouble() const;

  // Digits before the point without leading zeros ("" below 1).
  std::string integerDigits() const;
  // The first count digits after the point, padded with zeros.
  std::string fractionDigits(int count) const;
  // Plain decimal text: no exponent, no grouping, no trailing zeros, "." as point ("-2.25", "0").
  std::string plainText() const;
};

}  // namespace ostrel
