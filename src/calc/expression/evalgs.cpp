#include "calc/expression/evalgs.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "store/numbers/values.h"

namespace ostrel::calc {

namespace {

constexpr int kMaxDepth = 200;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Recursive reading of the expression; any fault leaves the reader failed and the value unused.
// A prepared text (one that ended with "@") had its subtractions turned into added negative numbers
// before: a "-" there, inside parentheses as well, can only be the one sign of an operand.
class Reader {
 public:
  Reader(QStringView text, bool prepared) : s_(text), prepared_(prepared) {}

  std::optional<double> whole() {
    const double value = sum();
    skipBlanks();
    if (!ok_ || at_ != s_.size()) return std::nullopt;
    return value;
  }

 private:
  bool peek(char16_t c) {
    skipBlanks();
    return at_ < s_.size() && s_[at_] == c;
  }
  void skipBlanks() {
    while (at_ < s_.size() && s_[at_].isSpace()) ++at_;
  }
  double failed() {
    ok_ = false;
    return 0;
  }
  double checked(double value) { return std::isfinite(value) ? value : failed(); }

  double sum() {
    double value = product();
    while (ok_) {
      if (peek(u'+')) {
        ++at_;
        value = checked(value + product());
      } else if (peek(u'-')) {
        if (signOnly()) return failed();
        ++at_;
        value = checked(value - product());
      } else {
        break;
      }
    }
    return value;
  }

  double product() {
    double value = factor();
    while (ok_) {
      if (peek(u'*')) {
        ++at_;
        value = checked(value * factor());
      } else if (peek(u'/')) {
        ++at_;
        const double divisor = factor();
        if (divisor == 0) return failed();
        value = checked(value / divisor);
      } else {
        break;
      }
    }
    return value;
  }

  bool signOnly() const { return prepared_; }

  // Any number of minus signs (one in a prepared text), then a number or a group in parentheses.
  // A group counts with its value rounded to 4 decimals, as a result written back into the text.
  double factor() {
    if (!ok_) return 0;
    bool negative = false;
    int signs = 0;
    while (peek(u'-')) {
      ++at_;
      negative = !negative;
      if (++signs > 1 && signOnly()) return failed();
    }
    double value;
    if (peek(u'(')) {
      if (++depth_ > kMaxDepth) return failed();
      ++at_;
      value = ostrel::roundHalfAway(sum(), 4);
      if (!peek(u')')) return failed();
      ++at_;
      --depth_;
    } else {
      value = number();
    }
    return negative ? -value : value;
  }

  // Digits with an optional decimal point (".5" and "5." count) and an optional exponent.
  double number() {
    skipBlanks();
    const qsizetype start = at_;
    int digits = 0;
    bool point = false;
    while (at_ < s_.size() && (isDigit(s_[at_]) || (s_[at_] == u'.' && !point))) {
      if (s_[at_] == u'.') point = true; else ++digits;
      ++at_;
    }
    if (digits == 0) return failed();
    if (at_ < s_.size() && (s_[at_] == u'e' || s_[at_] == u'E')) {
      qsizetype exponent = at_ + 1;
      if (exponent < s_.size() && (s_[exponent] == u'+' || s_[exponent] == u'-')) ++exponent;
      if (exponent < s_.size() && isDigit(s_[exponent])) {
        at_ = exponent;
        while (at_ < s_.size() && isDigit(s_[at_])) ++at_;
      }
    }
    const std::string text = s_.mid(start, at_ - start).toLatin1().toStdString();
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return failed();
    return value;
  }

  QStringView s_;
  qsizetype at_ = 0;
  const bool prepared_;
  int depth_ = 0;
  bool ok_ = true;
};

}  // namespace

QString evalgs(const QString& expression) {
  QStringView text(expression);
  // "@" ends a text that was already prepared for evaluation.
  const bool prepared = text.endsWith(u'@');
  if (prepared) text.chop(1);
  if (text.trimmed().isEmpty()) return QStringLiteral("0");
  const std::optional<double> value = Reader(text, prepared).whole();
  if (!value) return QString();
  return ostrel::numberText(ostrel::roundHalfAway(*value, 4));
}

}  // namespace ostrel::calc
