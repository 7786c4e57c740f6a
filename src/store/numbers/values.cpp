#include "store/numbers/values.h"

#include "store/numbers/decimal.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

namespace ostrel {

namespace {

bool isBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isExponentMark(QChar c) {
  const char16_t u = c.unicode();
  return u == u'e' || u == u'E' || u == u'd' || u == u'D';
}

// A number read from text: the parts Val and IsNumeric agree on.
struct Scanned {
  bool negative = false;
  std::string whole;
  std::string fraction;
  int exponent = 0;
  qsizetype end = 0;  // index after the last character used

  bool hasDigits() const { return !whole.empty() || !fraction.empty(); }

  double toDouble() const {
    // The digits written out as "<whole>.<fraction>e<exponent>", on the stack when they are few.
    std::string heap;
    char stack[64];
    const size_t length = (whole.empty() ? 1 : whole.size()) + 1 + fraction.size() + 1 + 12;
    char* const begin = length <= sizeof stack ? stack : (heap.resize(length), heap.data());
    char* p = begin;
    const std::string_view digits = whole.empty() ? std::string_view("0") : std::string_view(whole);
    p = std::copy(digits.begin(), digits.end(), p);
    if (!fraction.empty()) {
      *p++ = '.';
      p = std::copy(fraction.begin(), fraction.end(), p);
    }
    *p++ = 'e';
    p = std::to_chars(p, begin + length, exponent).ptr;
    double value = 0.0;
    const auto res = std::from_chars(begin, p, value);
    if (res.ec != std::errc()) return 0.0;  // beyond the range of a double
    return negative && value != 0.0 ? -value : value;
  }
};

// Reads sign, digits, one ".", and an exponent when digits follow its mark, from position at.
Scanned scanNumber(const QString& text, qsizetype at) {
  Scanned s;
  const qsizetype n = text.size();
  qsizetype i = at;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    s.negative = text[i] == QLatin1Char('-');
    ++i;
  }
  bool point = false;
  for (; i < n; ++i) {
    const QChar c = text[i];
    if (isDigit(c)) {
      (point ? s.fraction : s.whole) += static_cast<char>(c.unicode());
    } else if (c == QLatin1Char('.') && !point) {
      point = true;
    } else {
      break;
    }
  }
  s.end = i;
  if (!s.hasDigits() || i >= n || !isExponentMark(text[i])) return s;
  qsizetype j = i + 1;
  bool minus = false;
  if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
    minus = text[j] == QLatin1Char('-');
    ++j;
  }
  if (j >= n || !isDigit(text[j])) return s;
  int exponent = 0;
  for (; j < n && isDigit(text[j]); ++j) {
    if (exponent < 100000) exponent = exponent * 10 + (text[j].unicode() - u'0');
  }
  s.exponent = minus ? -exponent : exponent;
  s.end = j;
  return s;
}

bool isNumericType(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

// The rounding of the decimal form near a half, where the shortest text of the value has at most
// 15 significant digits: that text is then the 15-digit form itself (no other 15-digit decimal lies
// nearer the value), and its digits decide as Decimal::rounded decides. The kept digits as a whole
// number k and k over the scale (both exact) give the double nearest to the rounded decimal, as the
// decimal form's own conversion does. None where this cannot tell.
std::optional<WholeAwayFromHalf> wholeOnShortestText(double value, int decimals, Rounding rounding) {
  static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  if (decimals < 0 || decimals >= int(std::size(kScale)) || value == 0) return std::nullopt;
  const double magnitude = std::fabs(value);
  if (!(magnitude * kScale[decimals] < 1e12)) return std::nullopt;
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  if (res.ec != std::errc()) return std::nullopt;
  // "d[.ddd]e±xx": the digits, then the power of ten of the first.
  char digits[24];
  int count = 0;
  const char* p = buf;
  for (; p != res.ptr && *p != 'e'; ++p) {
    if (*p == '.') continue;
    if (count == int(sizeof digits)) return std::nullopt;
    digits[count++] = *p;
  }
  if (p == res.ptr || p + 2 > res.ptr) return std::nullopt;
  const bool below = p[1] == '-';
  int exponent = 0;
  for (const char* e = p + 2; e != res.ptr; ++e) exponent = exponent * 10 + (*e - '0');
  while (count > 0 && digits[count - 1] == '0') --count;
  if (count == 0 || count > 15) return std::nullopt;
  const int point = (below ? -exponent : exponent) + 1;  // value = 0.digits × 10^point
  const int keep = point + decimals;
  double whole = 0;
  if (keep >= 0) {
    for (int i = 0; i < keep; ++i) whole = whole * 10 + (i < count ? digits[i] - '0' : 0);
    if (keep < count) {
      const char next = digits[keep];
      bool up = next > '5' || (next == '5' && keep + 1 < count);
      if (next == '5' && keep + 1 == count) {
        const char last = keep > 0 ? digits[keep - 1] : '0';
        up = rounding == Rounding::HalfAwayFromZero || (last - '0') % 2 == 1;
      }
      if (up) whole += 1;
    }
  }
  return WholeAwayFromHalf{whole, kScale[decimals]};
}

double rounded(double value, int decimals, Rounding rounding) {
  if (!std::isfinite(value)) return value;
  std::optional<WholeAwayFromHalf> k = wholeAwayFromHalf(value, decimals);
  if (!k) k = wholeOnShortestText(value, decimals, rounding);
  if (k) {
    if (k->whole == 0) return 0.0;
    return value < 0 ? -(k->whole / k->scale) : k->whole / k->scale;
  }
  return Decimal::fromDouble(value).rounded(decimals, rounding).toDouble();
}

}  // namespace

double val(const QString& text) {
  // Blanks anywhere are left out; most texts hold none and are read as they stand, without a copy.
  const bool blanks = std::any_of(text.begin(), text.end(), isBlank);
  QString compact;
  if (blanks) {
    compact.reserve(text.size());
    for (const QChar c : text) {
      if (!isBlank(c)) compact += c;
    }
  }
  const Scanned s = scanNumber(blanks ? compact : text, 0);
  return s.hasDigits() ? s.toDouble() : 0.0;
}

double val(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return 0.0;
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1.0 : 0.0;
  if (isNumericType(value)) return value.toDouble();
  return val(value.toString());
}

bool isNumeric(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  const QString core = text.mid(begin, end - begin);
  const Scanned s = scanNumber(core, 0);
  return s.hasDigits() && s.end == core.size();
}

bool isNumeric(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return false;
  if (value.typeId() == QMetaType::Bool || isNumericType(value)) return true;
  return isNumeric(value.toString());
}

double roundHalfAway(double value, int decimals) {
  return rounded(value, decimals, Rounding::HalfAwayFromZero);
}

double roundHalfEven(double value, int decimals) {
  return rounded(value, decimals, Rounding::HalfToEven);
}

QString numberText(double value) {
  QString text;
  appendNumberText(text, value);
  return text;
}

namespace {

// The number of significant digits of a plain decimal text ("-0.0012" has 2, "1200" has 4).
int significantDigits(const char* begin, const char* end) {
  int digits = 0;
  for (const char* p = begin; p != end; ++p) {
    if (*p < '0' || *p > '9') continue;
    if (digits == 0 && *p == '0') continue;
    ++digits;
  }
  return digits;
}

// The shortest fixed text of a number of more than 15 significant digits, in [begin, end), cut to
// its first 15 and rounded there as "%.15g" rounds the number itself: the shortest text lies
// nearer the number than any other text of as few digits, so no halfway point between two 15-digit
// decimals lies between the two, and both round alike unless the text is that point itself. The
// length of the text cut, trailing zeros of its fraction dropped; 0 where this cannot tell (the
// text is a halfway point, or the rounding carries past its first digit).
qsizetype roundedToFifteen(char* begin, char* end) {
  char* first = nullptr;  // the first significant digit
  char* cut = nullptr;    // the fifteenth
  int digits = 0;
  for (char* p = begin; p != end; ++p) {
    if (*p < '0' || *p > '9' || (digits == 0 && *p == '0')) continue;
    if (digits == 0) first = p;
    if (++digits == 15) {
      cut = p;
      break;
    }
  }
  if (!cut) return 0;
  // The digits after the cut: the sixteenth and whether any after it is not 0.
  char sixteenth = 0;
  bool more = false;
  for (char* p = cut + 1; p != end; ++p) {
    if (*p < '0' || *p > '9') continue;
    if (!sixteenth) {
      sixteenth = *p;
    } else if (*p != '0') {
      more = true;
    }
  }
  if (!sixteenth || (sixteenth == '5' && !more)) return 0;
  if (sixteenth >= '5') {
    char* p = cut;
    for (;; --p) {
      if (*p == '.') continue;
      if (*p != '9') break;
      *p = '0';
      if (p == first) return 0;
    }
    ++*p;
  }
  char* stop = cut + 1;
  if (std::find(begin, stop, '.') != stop) {
    while (stop[-1] == '0') --stop;
    if (stop[-1] == '.') --stop;
  }
  return stop - begin;
}

}  // namespace

void appendNumberText(QString& text, double value) {
  if (!std::isfinite(value)) return;
  if (value == 0) {
    text.append(QLatin1Char('0'));
    return;
  }
  // Between 1e-4 and 1e15 the "%.15g" form is already that text (correctly rounded, no exponent,
  // no trailing zeros); grids write hundreds of thousands of numbers this way.
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e-4 && magnitude < 1e15) {
    char buf[48];
    // The shortest text that reads back as the value is quick to make, and when it has at most 15
    // significant digits it is also the value rounded to 15 digits: a double's neighbours lie
    // closer together than 15-digit decimals, so no other 15-digit decimal is nearer the value.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec == std::errc() && significantDigits(buf, res.ptr) > 15) {
      // Most numbers made by arithmetic are of this kind: rounded on the text when it can tell.
      if (const qsizetype n = roundedToFifteen(buf, res.ptr)) {
        text.append(QLatin1StringView(buf, n));
        return;
      }
      res.ec = std::errc::value_too_large;
    }
    if (res.ec != std::errc()) res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (res.ec == std::errc()) {
      text.append(QLatin1StringView(buf, res.ptr - buf));
      return;
    }
  }
  text.append(QString::fromStdString(Decimal::fromDouble(value).plainText()));
}

}  // namespace ostrel
