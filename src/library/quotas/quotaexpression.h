#pragma once
// The quota expression shared by quota combination in the sheet and quota merging in the library
// window: terms joined by "+" (empty terms skipped), each a quota number optionally followed by "*"
// and a coefficient text, such as "1-1-1*1.2+1-1-2*a1.1b0.9".
//
// The coefficient text (lower-cased) is read one character at a time with a current coefficient,
// first j: "。" counts as "."; digits and "." extend the number being read, which becomes the current
// coefficient's value; the letters j, a, b and c choose the whole-quota, labour, material (mixes
// too) or machinery coefficient and start a new number; any other character ends the number being
// read and keeps the choice. A coefficient given no number is 1.

#include <QString>

#include <vector>

namespace ostrel::library {

struct QuotaTerm {
  QString deh;  // quota number
  double j = 1, a = 1, b = 1, c = 1;
};

struct TermRules {
  int maxTerms = 0;             // the first terms taken; 0 takes every term
  bool minusExtends = false;    // "-" extends the number (a negative coefficient) instead of ending it
};

std::vector<QuotaTerm> quotaTerms(const QString& expression, const TermRules& rules = {});

// The coefficient a term puts on a resource of a category: j × a for labour (1), j × b for materials
// and mixes (2, 4), j × c for machinery (3), j for any other category.
double termFactor(const QuotaTerm& term, int cjlb);

}  // namespace ostrel::library
