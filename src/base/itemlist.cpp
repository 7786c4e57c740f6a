/*
 * Converts settings texts to lists and back through one split and one join, given the end
 * character. A separator closes an item rather than standing between two, so "a\b" reads as {a, b}
 * but is written back as "a\b\". Nothing is escaped, so an item must not contain its own
 * separator.
 */
#include "base/itemlist.h"

#include "store/numbers/values.h"

namespace ostrel::itemlist {

namespace {

QStringList split(const QString& text, QChar end) {
  // Splitting an empty text would give one empty item instead of none.
  if (text.isEmpty()) return {};
  QStringList items = text.split(end);
  // "a\b\" splits into {a, b, ""}: the last empty part only closes the last item.
  if (text.endsWith(end)) items.removeLast();
  return items;
}

QString join(const QStringList& items, QChar end) {
  QString text;
  for (const QString& item : items) text += item + end;
  return text;
}

}  // namespace

QStringList parseItems(const QString& text) { return split(text, QLatin1Char('\\')); }

QString writeItems(const QStringList& items) { return join(items, QLatin1Char('\\')); }

QStringList parseChoices(const QString& text) { return split(text, QLatin1Char('|')); }

QString writeChoices(const QStringList& items) { return join(items, QLatin1Char('|')); }

Groups parseGroups(const QString& text) {
  const qsizetype bar = text.indexOf(QLatin1Char('|'));
  if (bar < 0) return {parseItems(text), {}};
  // Only the first "|" divides; a later one stays in the second group's text.
  return {parseItems(text.left(bar)), parseItems(text.mid(bar + 1))};
}

QString writeGroups(const Groups& groups) {
  return writeItems(groups.first) + QLatin1Char('|') + writeItems(groups.second);
}

std::optional<bool> parseTruth(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  if (isNumeric(t)) return val(t) != 0.0;
  return std::nullopt;
}

QString truthText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace ostrel::itemlist
