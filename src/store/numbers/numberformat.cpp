// Number patterns as the original runtime's Format$ reads them.
//
// A pattern has up to three sections "positive;negative;zero". In a section:
//   "0"  a digit, or 0 where the number has none;
//   "#"  a digit, or nothing where the number has none (so "#.##" shows 0.5 as ".5");
//   "."  the decimal point, always shown when the section has one: as in the runtime, "#,###.##"
//        shows 1234 as "1,234." and 0 as "." (the runtime's known behaviour, kept on purpose);
//        without a place before it (".00") the integer digits are still shown;
//   ","  before the point: digits are grouped by three;
//   "%"  the number is multiplied by 100 and "%" is shown where it stands;
//   "\x" and "text" show x and text as they are; any other character is shown as it is.
// The number is rounded, halves away from zero, to as many decimals as the section has digit
// places after the point; trailing zeros of "#" places are dropped, those of "0" places kept.
//
// Choice of section: a negative number uses the negative section without its minus sign; when that
// section is missing or empty, the positive section with a leading "-". A number that rounds to
// zero in its section counts as zero: it uses the zero section when there is a non-empty one,
// otherwise the positive section, and never shows a minus sign (no "-0.00"). So "0.000;;#" shows
// 0 and 0.0001 as "" and -1.5 as "-1.500".

#include "store/numbers/decimal.h"
#include "store/numbers/excelformat.h"
#include "store/numbers/values.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <cmath>

namespace ostrel {

namespace {

struct Token {
  enum Kind { Digit, Point, Literal } kind = Literal;
  QChar placeholder;  // '0' or '#' for a digit
  bool fraction = false;
  QString text;       // literal text
};

struct Section {
  QList<Token> tokens;
  bool empty = true;
  bool grouping = false;
  int percents = 0;
  int integerPlaces = 0;
  int fractionPlaces = 0;
  int fractionMinimum = 0;  // fraction places up to the last "0"
};

void addLiteral(Section& s, const QString& text) {
  if (!s.tokens.isEmpty() && s.tokens.last().kind == Token::Literal) {
    s.tokens.last().text += text;
  } else {
    Token t;
    t.text = text;
    s.tokens.append(t);
  }
}

QList<Section> parsePattern(const QString& pattern) {
  QList<Section> sections(1);
  bool point = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    Section& s = sections.last();
    if (c == QLatin1Char(';')) {
      sections.append(Section());
      point = false;
      continue;
    }
    s.empty = false;
    if (c == QLatin1Char('"')) {
      const qsizetype close = pattern.indexOf(QLatin1Char('"'), i + 1);
      const qsizetype stop = close < 0 ? pattern.size() : close;
      addLiteral(s, pattern.mid(i + 1, stop - i - 1));
      i = stop;
    } else if (c == QLatin1Char('\\')) {
      if (i + 1 < pattern.size()) addLiteral(s, QString(pattern[++i]));
    } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      Token t;
      t.kind = Token::Digit;
      t.placeholder = c;
      t.fraction = point;
      s.tokens.append(t);
      if (point) {
        ++s.fractionPlaces;
        if (c == QLatin1Char('0')) s.fractionMinimum = s.fractionPlaces;
      } else {
        ++s.integerPlaces;
      }
    } else if (c == QLatin1Char('.') && !point) {
      point = true;
      Token t;
      t.kind = Token::Point;
      s.tokens.append(t);
    } else if (c == QLatin1Char(',')) {
      if (!point) s.grouping = true;
    } else {
      if (c == QLatin1Char('%')) ++s.percents;
      addLiteral(s, QString(c));
    }
  }
  return sections;
}

// Writes a non-negative rounded number (already scaled for "%") with one section.
QString render(const Section& s, const Decimal& number) {
  const QString whole = QString::fromStdString(number.integerDigits());
  QString fraction = QString::fromStdString(number.fractionDigits(s.fractionPlaces));
  qsizetype shown = fraction.size();
  while (shown > s.fractionMinimum && fraction[shown - 1] == QLatin1Char('0')) --shown;
  fraction.truncate(shown);

  QString out;
  const qsizetype digits = whole.size();
  // Writes one digit that stands at position (from the right, 1 = units) of the integer part.
  auto putDigit = [&](QChar d, qsizetype position) {
    out += d;
    if (s.grouping && position > 1 && (position - 1) % 3 == 0) out += QLatin1Char(',');
  };
  int integerSeen = 0;
  int fractionSeen = 0;
  for (const Token& t : s.tokens) {
    switch (t.kind) {
      case Token::Literal:
        out += t.text;
        break;
      case Token::Point:
        if (s.integerPlaces == 0) {
          for (qsizetype p = digits; p >= 1; --p) putDigit(whole[digits - p], p);
        }
        out += QLatin1Char('.');
        break;
      case Token::Digit:
        if (t.fraction) {
          if (fractionSeen < fraction.size()) out += fraction[fractionSeen];
          ++fractionSeen;
          break;
        }
        {
          const qsizetype position = s.integerPlaces - integerSeen;
          if (integerSeen == 0) {
            // The first place also takes every digit the pattern has no place for.
            for (qsizetype p = digits; p > position; --p) putDigit(whole[digits - p], p);
          }
          if (position <= digits) {
            putDigit(whole[digits - position], position);
          } else if (t.placeholder == QLatin1Char('0')) {
            putDigit(QLatin1Char('0'), position);
          }
          ++integerSeen;
        }
        break;
    }
  }
  return out;
}

}  // namespace

namespace {

// The sections of a pattern, parsed once a thread: the forms format thousands of numbers with the
// same few patterns. The memo is cleared when it grows past what any report uses.
const QList<Section>& parsedPattern(const QString& pattern) {
  thread_local QHash<QString, QList<Section>> memo;
  if (const auto it = memo.constFind(pattern); it != memo.constEnd()) return *it;
  if (memo.size() >= 256) memo.clear();
  return *memo.insert(pattern, parsePattern(pattern));
}

}  // namespace

QString formatNumber(double value, const QString& pattern) {
  if (!std::isfinite(value)) return {};
  if (pattern.isEmpty()) return numberText(value);
  const QList<Section>& sections = parsedPattern(pattern);
  const Section* section = &sections[0];
  bool minus = false;
  if (value < 0) {
    if (sections.size() >= 2 && !sections[1].empty) {
      section = &sections[1];
    } else {
      minus = true;
    }
  }
  // "%" multiplies by 100 on the decimal form: the magnitude rounded to that many more decimals.
  const int shift = 2 * section->percents;
  Decimal shown;
  if (const std::optional<Decimal> near = Decimal::roundedAwayFromHalf(std::fabs(value), section->fractionPlaces + shift)) {
    shown = near->shifted(shift);
  } else {
    shown = Decimal::fromDouble(std::fabs(value)).shifted(shift).rounded(section->fractionPlaces, Rounding::HalfAwayFromZero);
  }
  if (shown.isZero()) {
    minus = false;
    section = sections.size() >= 3 && !sections[2].empty ? &sections[2] : &sections[0];
  }
  const QString text = render(*section, shown);
  return minus ? QLatin1Char('-') + text : text;
}

QString formatValue(const QVariant& value, const QString& pattern) {
  if (!value.isValid() || value.isNull()) return {};
  if (!isNumeric(value)) return value.toString();
  return formatNumber(val(value), pattern);
}

QString excelNumberFormat(const QString& pattern) {
  // The sections as written, split at ";" outside quotes and escapes.
  QStringList sections(QString{});
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == QLatin1Char(';')) {
      sections.append(QString());
      continue;
    }
    sections.last() += c;
    if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
      sections.last() += pattern[++i];
    } else if (c == QLatin1Char('"')) {
      const qsizetype close = pattern.indexOf(QLatin1Char('"'), i + 1);
      const qsizetype stop = close < 0 ? pattern.size() - 1 : close;
      sections.last() += pattern.mid(i + 1, stop - i);
      i = stop;
    }
  }
  if (sections.size() < 2) return pattern;
  const QString& positive = sections[0];
  QString out = positive + QLatin1Char(';') + (sections[1].isEmpty() ? QLatin1Char('-') + positive : sections[1]);
  if (sections.size() >= 3 && !sections[2].isEmpty()) out += QLatin1Char(';') + sections[2];
  return out;
}

int decimalsOf(const QString& pattern) {
  return parsedPattern(pattern).first().fractionPlaces;
}

}  // namespace ostrel
