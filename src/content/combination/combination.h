#pragma once
// Quota combination: the resource content of one estimate row built from a main quota and up to
// three auxiliary quotas, each taken with coefficients. The heart is one text, the combination
// expression, such as "2-1-5+2-1-6*2" (the lines of 2-1-6 counted twice) or "2-1-6*j2a1.5" (the
// whole quota twice, its labour once more times 1.5).
//
// Expression (library/quotas/quotaexpression.h): terms joined by "+", taken from the left; the first four
// terms are used (position 1 the main quota, 2 to 4 the auxiliary ones); in a coefficient text "-"
// extends the number, so a coefficient may be negative.

#include "document/docslot.h"
#include "library/quotas/quotaexpression.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace ostrel::content {

struct CombinationTerm : library::QuotaTerm {
  int position = 0;  // 1 the main quota, 2 to 4 the auxiliary quotas
};

std::vector<CombinationTerm> combinationTerms(const QString& expression);

// The expression of the combination dialog's boxes: the main quota, then each auxiliary pair
// (number, coefficient text) whose number is given, as number + "*" + coefficient, joined by "+".
// Nothing when an auxiliary number is the main quota number itself (compared whole, without regard
// to case: 1-1-10 does not repeat 1-1-1) or when auxiliary numbers are given without a main quota.
std::optional<QString> boxExpression(const QString& mainQuota, const std::array<std::pair<QString, QString>, 3>& auxiliary);

// One resource of the combined content.
struct CombinedLine {
  QString cjid, mc, dw;
  double dedj = 0;                  // quota price of the library
  std::array<double, 4> amounts{};  // consumption brought by the main quota and auxiliary quotas 1 to 3
  double total = 0;                 // the combined consumption: the sum of the four
  int cjlb = 0;                     // category
};

struct Combination {
  std::vector<CombinationTerm> terms;
  std::array<QString, 4> headings;  // captions of the four amount columns that received amounts
  std::vector<CombinedLine> lines;  // ordered by category, then by code
};

// Combines the quotas of an expression from the document's library (its quota table detable, the
// consumption table decjb and the base resource table cjb). Each line of a term's quota counts
// consumption × j, and × a for labour, × b for materials and mixes, × c for machinery; amounts go
// to the column of the term that names the line's quota (its last term when named twice). A quota
// named twice keeps the coefficients of its first term. A consumption line whose code is itself a
// quota brings that quota's lines, times its consumption, with the coefficients of its term, into
// the main column. Unknown quotas contribute nothing; lines whose resource the library's cjb lacks
// are dropped. mainQuota is the main quota as shown (the caption of the main column when no term
// fills it).
Combination combine(const DocSlot& doc, const QString& expression, const QString& mainQuota);

// The content lines of row rowId as the dialog shows them before a combination: the consumption in
// the main column and the total, category order kept as stored; no terms (nothing to save).
Combination currentContent(const DocSlot& doc, qint64 rowId);

// Writes the combined content into estimate row rowId in one transaction: its content lines are
// replaced by one line per combined resource (category order), priced at the project's market
// price of the code (the quota price when the project has none, or when the name holds "调整" or
// "管理费"), flagged sc from the document's resource table (unflagged when it lacks the code), and
// machine and mix breakdowns are brought into the project. Nothing is written when mainQuota is
// empty or the combination has no term. The row is marked to be costed (content/lineprices.h).
void saveCombination(DocSlot& doc, qint64 rowId, const QString& mainQuota, const Combination& combination);

}  // namespace ostrel::content
