/*
 * Converts the text of three kinds of conversion rows to structures and back. The readers are
 * lenient: they accept mixed line ends and fall back to defaults for parts they cannot find. The
 * writers produce one fixed layout that the readers take apart again. The key order of
 * coefficientKeys() is shared state, since it indexes ConditionContent::coefficients in both
 * directions.
 */
#include "library/quotas/conversiontext.h"

#include "store/numbers/values.h"

namespace ostrel::library {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QStringList splitLines(const QString& text) {
  QString t = text;
  // CR LF must be replaced first, otherwise each pair would turn into two line breaks. Even empty
  // text yields one line, so readCondition can rely on lines.at(0).
  t.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t.split(QLatin1Char('\n'));
}

// Position of the first coefficient key in a line from `from` on; -1 when none.
qsizetype nextKey(const QString& lowerLine, qsizetype from) {
  qsizetype first = -1;
  for (const QString& key : coefficientKeys()) {
    const qsizetype at = lowerLine.indexOf(key + QLatin1Char('='), from);
    if (at >= 0 && (first < 0 || at < first)) first = at;
  }
  return first;
}

}  // namespace

const std::array<QString, 4>& coefficientKeys() {
  static const std::array<QString, 4> keys = {QStringLiteral("djxs"), QStringLiteral("rgxs"), QStringLiteral("clxs"),
                                               QStringLiteral("jxxs")};
  return keys;
}

// "Xrgxs=1.2jxxs=0.9" gives caption "X", labour 1.2 and machinery 0.9. Later lines without "||"
// can also set coefficients and override earlier values.
ConditionContent readCondition(const QString& hsnr) {
  ConditionContent content;
  const QStringList lines = splitLines(hsnr);
  for (int i = 0; i < lines.size(); ++i) {
    const QString lower = lines.at(i).toLower();
    if (i == 0) {
      const qsizetype key = nextKey(lower, 0);
      content.caption = key < 0 ? lines.at(0) : lines.at(0).left(key);
    }
    // The first line is never a resource line, even with "||" in it. A later line with "||" but no
    // code before it is dropped, and its keys are not read.
    if (i > 0 && lower.contains(QStringLiteral("||"))) {
      if (!lower.left(lower.indexOf(QStringLiteral("||"))).trimmed().isEmpty()) content.lines << lower;
      continue;
    }
    for (size_t k = 0; k < coefficientKeys().size(); ++k) {
      const qsizetype at = lower.indexOf(coefficientKeys()[k] + QLatin1Char('='));
      if (at < 0) continue;
      const qsizetype start = at + coefficientKeys()[k].size() + 1;
      const qsizetype end = nextKey(lower, start);
      const double v = val(lower.mid(start, end < 0 ? -1 : end - start));
      content.coefficients[k] = v == 0 ? 1 : v;
    }
  }
  return content;
}

// Settings follow each other without a separator, as the reader ends a value at the next key:
// labour 1.2 and machinery 0.5 give "rgxs=1.20jxxs=0.50" after the caption.
QString writeCondition(const ConditionContent& content) {
  QString text = content.caption;
  for (size_t k = 0; k < coefficientKeys().size(); ++k) {
    if (content.coefficients[k] == 1) continue;
    text += coefficientKeys()[k] + QLatin1Char('=') + formatNumber(content.coefficients[k], QStringLiteral("0.00"));
  }
  for (const QString& line : content.lines) text += kCrLf + line;
  return text;
}

QString readMixNumber(const QString& hsnr) {
  const qsizetype bar = hsnr.indexOf(QLatin1Char('|'));
  if (bar < 0) return hsnr.trimmed();
  return hsnr.mid(bar + 1).section(QLatin1Char('|'), 0, 0).trimmed();
}

QString writeMixNumber(const QString& number) { return QLatin1Char('|') + number; }

// Base "10", step "5" and quota 88 are written as the lines "10", "S>10", "5" and "88". The second
// line is not read by its position, and lines that are absent count as empty.
StepContent readStep(const QString& hsnr) {
  StepContent content;
  const QStringList lines = splitLines(hsnr);
  auto line = [&lines](int i) { return i < lines.size() ? lines.at(i).trimmed() : QString(); };
  if (isNumeric(line(0))) {
    content.base = line(0);
  } else if (const qsizetype le = hsnr.indexOf(QStringLiteral("<=")); le >= 0) {
    const QString between = hsnr.mid(le + 2).section(QLatin1Char('|'), 0, 0).trimmed();
    if (isNumeric(between)) content.base = between;
  }
  if (isNumeric(line(2))) content.step = line(2);
  if (isNumeric(line(3))) content.mergeId = qint64(val(line(3)));
  return content;
}

QString writeStep(const StepContent& content) {
  return content.base + kCrLf + QStringLiteral("S>") + content.base + kCrLf + content.step + kCrLf + QString::number(content.mergeId);
}

}  // namespace ostrel::library
