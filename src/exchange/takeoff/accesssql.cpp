/*
 * Rewrites a query in a single left-to-right scan that tells apart string literals, bracketed
 * names, words and single signs, and copies what it has no rule for. Nothing is parsed beyond
 * that: the only context is the last word, which marks a literal after LIKE as a pattern, and a
 * look ahead for the parenthesis after a function name.
 */
#include "exchange/takeoff/accesssql.h"

#include "store/database.h"

#include <QHash>

namespace ostrel::exchange {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

QString quoted(const QString& text) { return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// The words Access writes differently; functions keep their argument lists.
const QHash<QString, QString>& words() {
  static const QHash<QString, QString> map{
      {QStringLiteral("true"), QStringLiteral("1")},         {QStringLiteral("false"), QStringLiteral("0")},
      {QStringLiteral("len"), QStringLiteral("length")},     {QStringLiteral("mid"), QStringLiteral("substr")},
      {QStringLiteral("ucase"), QStringLiteral("upper")},    {QStringLiteral("lcase"), QStringLiteral("lower")},
      {QStringLiteral("distinctrow"), QStringLiteral("distinct")},
  };
  return map;
}

}  // namespace

QString sqliteFromAccess(const QString& sql) {
  QString out;
  QString lastWord;  // the last keyword or name written, lower-cased, to know a LIKE pattern
  for (qsizetype i = 0; i < sql.size();) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // A string literal, its quote doubled inside.
      QString text;
      qsizetype j = i + 1;
      for (; j < sql.size(); ++j) {
        if (sql[j] == c) {
          if (j + 1 < sql.size() && sql[j + 1] == c) {
            text += c;
            ++j;
            continue;
          }
          break;
        }
        text += sql[j];
      }
      const bool pattern = lastWord == QLatin1String("like");
      // SQLite's LIKE has no escape character unless one is named, so a rewritten pattern carries
      // its own ESCAPE clause.
      out += pattern ? quoted(store::likeFromJet(text)) + QStringLiteral(" ESCAPE '\\'") : quoted(text);
      lastWord.clear();
      // An unclosed literal leaves j at the end of the text, so the scan stops and the output
      // still gets a closing quote.
      i = j + 1;
    } else if (c == QLatin1Char('[')) {
      // A bracketed name stays as it is.
      const qsizetype end = sql.indexOf(QLatin1Char(']'), i);
      const qsizetype stop = end < 0 ? sql.size() : end + 1;
      out += sql.mid(i, stop - i);
      lastWord.clear();
      i = stop;
    } else if (isWordChar(c)) {
      qsizetype j = i;
      while (j < sql.size() && isWordChar(sql[j])) ++j;
      const QString word = sql.mid(i, j - i);
      const QString lower = word.toLower();
      const QString replaced = words().value(lower);
      // Function names change only before "(": Len(mc) becomes length(mc), while a column called
      // Len stays. The other words in the map change wherever they stand as words.
      const bool function = lower == QLatin1String("len") || lower == QLatin1String("mid") || lower == QLatin1String("ucase") ||
                            lower == QLatin1String("lcase");
      qsizetype k = j;
      while (k < sql.size() && sql[k].isSpace()) ++k;
      const bool call = k < sql.size() && sql[k] == QLatin1Char('(');
      out += !replaced.isEmpty() && (!function || call) ? replaced : word;
      lastWord = lower;
      i = j;
    } else if (c == QLatin1Char('&')) {
      out += QStringLiteral("||");
      lastWord.clear();
      ++i;
    } else {
      out += c;
      // Spaces keep the last word, so LIKE and its pattern may stand apart; any other sign clears
      // it.
      if (!c.isSpace()) lastWord.clear();
      ++i;
    }
  }
  return out;
}

}  // namespace ostrel::exchange
