/*
 * Reads a whole file into one string and, separately, cuts a string into items. readTextItems
 * works on text alone, walking it once with a single index that its two lambdas share. The
 * decoding choice is made for the file as a whole, so one invalid byte sequence sends all of it to
 * the GBK decoder.
 */
#include "base/textitems.h"

#include <QFile>
#include <QStringDecoder>

namespace ostrel {

std::optional<QString> readTextFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = f.readAll();
  // Stateless makes a character cut off at the end of the data count as an error instead of being
  // held back for a next chunk.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) {
    // Where Qt has no GBK converter, the UTF-8 result stays, with replacement characters for the
    // bad bytes.
    QStringDecoder gbk("GBK");
    if (gbk.isValid()) text = gbk.decode(bytes);
  }
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

QStringList readTextItems(const QString& text, int maxItems) {
  QStringList items;
  const qsizetype n = text.size();
  qsizetype i = 0;
  auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  auto isLineEnd = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
  // Moves past one delimiter: a comma, or a line end (CRLF counts once).
  auto skipDelimiter = [&] {
    if (i >= n) return;
    if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) {
      i += 2;
    } else {
      ++i;
    }
  };
  // Empty text gives no items, and a delimiter that ends the text adds none after it: "a,b\n"
  // gives two items, "a,,b" three with an empty one between.
  while (i < n && (maxItems < 0 || items.size() < maxItems)) {
    while (i < n && isBlank(text[i])) ++i;
    QString item;
    if (i < n && text[i] == QLatin1Char('"')) {
      const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
      const qsizetype end = close < 0 ? n : close;
      item = text.mid(i + 1, end - i - 1);
      i = close < 0 ? n : close + 1;
      while (i < n && text[i] != QLatin1Char(',') && !isLineEnd(text[i])) ++i;
    } else {
      const qsizetype start = i;
      while (i < n && text[i] != QLatin1Char(',') && !isLineEnd(text[i])) ++i;
      item = text.mid(start, i - start).trimmed();
    }
    items << item;
    // A comma directly followed by the line end ends one item, not two.
    if (i < n && text[i] == QLatin1Char(',')) {
      skipDelimiter();
      if (i < n && isLineEnd(text[i])) skipDelimiter();
    } else {
      skipDelimiter();
    }
  }
  return items;
}

}  // namespace ostrel
