// Money amounts in Chinese capital numerals (大写金额), written as bills and settlement vouchers
// require: a 零 for each run of zeros inside the number, none before a group name (万, 亿), and 整
// after an amount that ends at 元 or 角.

#include "base/compute.h"
#include "store/numbers/values.h"

#include <cmath>
#include <cstdint>

namespace ostrel {

namespace {

const QString kZero = QStringLiteral("零");

// 1 to 9999: each non-zero digit with its unit, one 零 for a run of zeros between two of them.
QString fourDigits(int n) {
  static const char16_t* const units[] = {u"仟", u"佰", u"拾", u""};
  QString text;
  bool zeroRun = false;
  int divisor = 1000;
  for (int i = 0; i < 4; ++i, divisor /= 10) {
    const int digit = n / divisor % 10;
    if (digit == 0) {
      zeroRun = !text.isEmpty();
      continue;
    }
    if (zeroRun) text += kZero;
    zeroRun = false;
    text += dxsz(digit) + QString::fromUtf16(units[i]);
  }
  return text;
}

// A whole number above 0 in groups of 亿 and 万: the lower part gets a 零 in front when it does
// not fill its group's first position (100050000 gives 壹亿零伍万, 10000000000 壹佰亿).
QString wholeNumber(std::int64_t n) {
  constexpr std::int64_t kYi = 100000000;
  constexpr std::int64_t kWan = 10000;
  const auto split = [](std::int64_t value, std::int64_t groupSize, const QString& groupName,
                        const auto& writeHigh, const auto& writeLow) {
    const std::int64_t high = value / groupSize;
    const std::int64_t low = value % groupSize;
    QString text = writeHigh(high) + groupName;
    if (low != 0) text += (low < groupSize / 10 ? kZero : QString()) + writeLow(low);
    return text;
  };
  const auto belowYi = [&](std::int64_t value) {
    if (value < kWan) return fourDigits(static_cast<int>(value));
    return split(value, kWan, QStringLiteral("万"), [](std::int64_t h) { return fourDigits(static_cast<int>(h)); },
                 [](std::int64_t l) { return fourDigits(static_cast<int>(l)); });
  };
  if (n < kYi) return belowYi(n);
  // The part above 亿 is itself written with 万 (壹万亿 for 10^12).
  return split(n, kYi, QStringLiteral("亿"), belowYi, belowYi);
}

}  // namespace

QString dxsz(int digit) {
  static const char16_t* const numerals[] = {u"零", u"壹", u"贰", u"叁", u"肆",
                                             u"伍", u"陆", u"柒", u"捌", u"玖"};
  if (digit < 0 || digit > 9) return {};
  return QString::fromUtf16(numerals[digit]);
}

QString dxje(double amount) {
  if (!std::isfinite(amount) || std::fabs(amount) >= kDxjeLimit) return dxjeRefusal();
  if (amount < 0) return QStringLiteral("负") + dxje(-amount);

  // Below kDxjeLimit the 15-significant-digit text holds the amount exactly to the fen; digits
  // after the fen are dropped, not rounded.
  const QString text = ostrel::numberText(amount);
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  const std::int64_t whole = (dot < 0 ? text : text.left(dot)).toLongLong();
  const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
  const int jiao = fraction.isEmpty() ? 0 : fraction[0].digitValue();
  const int fen = fraction.size() >= 2 ? fraction[1].digitValue() : 0;

  QString words = whole != 0 ? wholeNumber(whole) + QStringLiteral("元") : QString();
  if (jiao != 0) words += dxsz(jiao) + QStringLiteral("角");
  if (fen == 0) return (words.isEmpty() ? QStringLiteral("零元") : words) + QStringLiteral("整");
  // A zero 角 between 元 and 分 is written 零.
  if (jiao == 0 && whole != 0) words += kZero;
  return words + dxsz(fen) + QStringLiteral("分");
}

QString dxjeRefusal() { return QStringLiteral("金额过大，不能写成大写金额"); }

}  // namespace ostrel
