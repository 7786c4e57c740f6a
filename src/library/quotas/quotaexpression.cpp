/*
 * Splits a quota expression at "+" into terms, each a quota number with optional coefficients
 * after the first "*", and termFactor then combines the coefficients for one cjlb value.
 */
#include "library/quotas/quotaexpression.h"

#include "store/numbers/values.h"

namespace ostrel::library {

namespace {

// Digits go to j until a letter selects another slot: "1.2a0.5" sets j to 1.2 and a to 0.5. The
// slot is rewritten after each digit, so the last write holds the whole number.
void readCoefficients(const QString& text, const TermRules& rules, QuotaTerm& term) {
  double* slot = &term.j;
  QString number;
  for (QChar ch : text.toLower()) {
    if (ch == QChar(0x3002)) ch = QLatin1Char('.');  // "。"
    if (ch.isDigit() || ch == QLatin1Char('.') || (rules.minusExtends && ch == QLatin1Char('-'))) {
      number += ch;
      *slot = val(number);
      continue;
    }
    number.clear();
    if (ch == QLatin1Char('j')) slot = &term.j;
    else if (ch == QLatin1Char('a')) slot = &term.a;
    else if (ch == QLatin1Char('b')) slot = &term.b;
    else if (ch == QLatin1Char('c')) slot = &term.c;
  }
}

}  // namespace

std::vector<QuotaTerm> quotaTerms(const QString& expression, const TermRules& rules) {
  std::vector<QuotaTerm> terms;
  for (const QString& part : expression.split(QLatin1Char('+'))) {
    // A maxTerms of 0 means no limit; blank parts do not count towards it.
    if (rules.maxTerms > 0 && int(terms.size()) == rules.maxTerms) break;
    if (part.trimmed().isEmpty()) continue;
    QuotaTerm term;
    const qsizetype star = part.indexOf(QLatin1Char('*'));
    term.deh = (star < 0 ? part : part.left(star)).trimmed();
    if (star >= 0) readCoefficients(part.mid(star + 1), rules, term);
    terms.push_back(term);
  }
  return terms;
}

// j applies to every cjlb: with j 1.2 and a 0.5, cjlb 1 gives 0.6.
double termFactor(const QuotaTerm& t, int cjlb) {
  switch (cjlb) {
    case 1: return t.j * t.a;
    case 2:
    case 4: return t.j * t.b;
    case 3: return t.j * t.c;
    default: return t.j;
  }
}

}  // namespace ostrel::library
