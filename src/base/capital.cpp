// Money amounts in Chinese capital numerals (大写金额).

#include "base/compute.h"
#include "store/values.h"

#include <algorithm>
#include <cmath>

namespace Compute {

namespace {

const QString kZero = QStringLiteral("零");

// Puts one non-units position in front of a group's text: the numeral and its unit when the digit
// is not 0; for 0 a single "零" unless the text already begins with one.
void putPosition(QString& group, int digit, const QString& unit) {
  if (digit != 0) {
    group.prepend(dxsz(digit) + unit);
  } else if (!group.startsWith(kZero)) {
    group.prepend(kZero);
  }
}

void dropTrailingZero(QString& group) {
  if (group.endsWith(kZero)) group.chop(kZero.size());
}

}  // namespace

QString dxsz(int digit) {
  static const char16_t* const numerals[] = {u"零", u"壹", u"贰", u"叁", u"肆",
                                             u"伍", u"陆", u"柒", u"捌", u"玖"};
  if (digit < 0 || digit > 9) return {};
  return QString::fromUtf16(numerals[digit]);
}

QString dxje(double amount) {
  if (!std::isfinite(amount)) return {};
  if (amount == 0) return kZero;
  if (amount < 0) return QStringLiteral("负") + dxje(-amount);

  const QString text = ostrel::numberText(amount);
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  const QString whole = dot < 0 ? text : text.left(dot);
  const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);

  // As financial writing has it: a zero 角 before a non-zero 分 is written 零 after the yuan, and a
  // zero 分 is not written.
  const int jiao = fraction.isEmpty() ? 0 : fraction[0].digitValue();
  const int fen = fraction.size() >= 2 ? fraction[1].digitValue() : 0;
  QString fractionText;
  if (jiao != 0) fractionText += dxsz(jiao) + QStringLiteral("角");
  if (fen != 0) fractionText += (jiao == 0 && !whole.isEmpty() && whole != QLatin1String("0") ? kZero : QString()) + dxsz(fen) + QStringLiteral("分");

  QString low;   // positions 1 to 4
  QString high;  // positions 5 to 11
  bool tenThousands = false;  // a digit of positions 5 to 8 is not 0
  const qsizetype count = std::min<qsizetype>(whole.size(), 11);
  for (int position = 1; position <= count; ++position) {
    const int digit = whole[whole.size() - position].digitValue();
    if (position >= 5 && position <= 8 && digit != 0) tenThousands = true;
    switch (position) {
      case 1: low.prepend(dxsz(digit)); break;
      case 2: putPosition(low, digit, QStringLiteral("拾")); break;
      case 3: putPosition(low, digit, QStringLiteral("佰")); break;
      case 4: putPosition(low, digit, QStringLiteral("仟")); break;
      case 5: high.prepend(dxsz(digit)); break;
      case 6: putPosition(high, digit, QStringLiteral("拾")); break;
      case 7: putPosition(high, digit, QStringLiteral("佰")); break;
      case 8:
        if (digit != 0) high.prepend(dxsz(digit) + QStringLiteral("仟"));
        break;
      case 9: high.prepend((digit != 0 ? dxsz(digit) : QString()) + QStringLiteral("亿")); break;
      case 10: putPosition(high, digit, QStringLiteral("拾")); break;
      case 11: putPosition(high, digit, QStringLiteral("佰")); break;
    }
  }
  dropTrailingZero(low);
  if (!high.isEmpty()) {
    dropTrailingZero(high);
    if (tenThousands) high += QStringLiteral("万");
  }
  if (high.isEmpty() && low.isEmpty()) return fractionText;
  return high + low + QStringLiteral("元") + fractionText;
}

}  // namespace Compute
