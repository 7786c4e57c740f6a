#include "report/layout/memotext.h"

#include <QHash>

namespace ostrel::report {

namespace {

QList<MemoPart> parseText(const QString& text) {
  QList<MemoPart> parts;
  auto literal = [&parts](const QString& s) {
    if (s.isEmpty()) return;
    if (!parts.isEmpty() && parts.last().kind == MemoPart::Literal) {
      parts.last().text += s;
    } else {
      parts.append({MemoPart::Literal, s, {}});
    }
  };
  qsizetype pos = 0;
  while (pos < text.size()) {
    const qsizetype open = text.indexOf(QLatin1String("[#"), pos);
    if (open < 0) break;
    const qsizetype close = text.indexOf(QLatin1String("#]"), open + 2);
    if (close < 0) break;
    literal(text.mid(pos, open - pos));
    const QString inner = text.mid(open + 2, close - open - 2);
    MemoPart part;
    part.kind = MemoPart::Reference;
    const qsizetype colon = inner.indexOf(QLatin1Char(':'));
    QString name = (colon < 0 ? inner : inner.left(colon)).trimmed();
    if (colon >= 0) part.format = inner.mid(colon + 1);
    if (name.startsWith(QLatin1String("Sum("), Qt::CaseInsensitive) && name.endsWith(QLatin1Char(')'))) {
      part.kind = MemoPart::Sum;
      name = name.mid(4, name.size() - 5).trimmed();
    }
    part.text = name;
    parts.append(part);
    pos = close + 2;
  }
  literal(text.mid(pos));
  return parts;
}

}  // namespace

QList<MemoPart> parseMemo(const QString& text) {
  // Parsed once a thread for each text: every part of a form lays out the same boxes. The memo is
  // cleared when it grows past what any form holds.
  thread_local QHash<QString, QList<MemoPart>> parsed;
  if (const auto it = parsed.constFind(text); it != parsed.constEnd()) return *it;
  if (parsed.size() >= 1024) parsed.clear();
  return *parsed.insert(text, parseText(text));
}

}  // namespace ostrel::report
