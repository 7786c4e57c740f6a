/*
 * Makes file names out of project names in two steps: fileNameOf cleans a single name, and
 * DistinctNames::take numbers the cleaned name until it is new among those it has given out.
 */
#include "exchange/filenames.h"

#include "base/programfolder.h"

#include <QRegularExpression>

namespace ostrel::exchange {

QString fileNameOf(const QString& name) {
  static const QRegularExpression reserved(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f\\x7f]"));
  QString out = name;
  out.replace(reserved, QStringLiteral("_"));
  while (out.contains(QLatin1String(".."))) out.replace(QLatin1String(".."), QLatin1String("_"));
  // Blanks and dots at either end make names the receiving system trims or hides.
  while (!out.isEmpty() && (out.front().isSpace() || out.front() == QLatin1Char('.'))) out.remove(0, 1);
  while (!out.isEmpty() && (out.back().isSpace() || out.back() == QLatin1Char('.'))) out.chop(1);
  static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
                                         QRegularExpression::CaseInsensitiveOption);
  // Checked after trimming, because "con." only becomes a device name once its dot is gone.
  if (device.match(out).hasMatch()) out += QLatin1Char('_');
  if (out.isEmpty() || !isSafeFileName(out)) out = QStringLiteral("未命名");
  return out;
}

QString DistinctNames::take(const QString& name, const QString& ext) {
  const QString base = fileNameOf(name);
  QString candidate = base;
  // Cleaned names are compared, so "a/b" and "a:b" both give a_b and the second becomes a_b(2).
  // The extension counts as well: the same base can be given again under another one.
  for (int n = 2; taken_.contains((candidate + ext).toCaseFolded()); ++n)
    candidate = base + QStringLiteral("(%1)").arg(n);
  taken_.insert((candidate + ext).toCaseFolded());
  return candidate;
}

}  // namespace ostrel::exchange
