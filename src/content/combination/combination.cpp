/*
 * Builds the content of a combined quota from an expression such as 1-1+1-2*0.5 and stores it as
 * the lines of a sub-item. The expression is split into terms, the terms are looked up in the
 * quota library, and their resources are merged into lines that hold one amount per term and a
 * total. Combining only reads, so a result can be shown before it is saved; saving replaces the
 * row's whole content and keeps only the totals. A row's present content can be read into the same
 * structure.
 */
#include "content/combination/combination.h"

#include "content/composites.h"
#include "content/lineprices.h"
#include "library/quotalibrary.h"
#include "store/numbers/values.h"

#include <algorithm>

namespace ostrel::content {

namespace {

// Tied to the four amounts of a line: term positions 1 to 4 become the indexes 0 to 3 of amounts
// and headings, so a higher limit needs larger arrays and a longer sum in combine.
constexpr int kMaxTerms = 4;

// A code whose decjb lines are expanded, with the coefficients of the term that brought it.
struct Expansion {
  QString code;
  // Points into the terms of the result being built, so that vector must not grow or be reassigned
  // while expansions are in use.
  const CombinationTerm* term;
  // 1 for a term itself; for a code found among a term's lines, the consumption given there.
  double multiple;
};

bool sameCode(const QString& x, const QString& y) { return x.compare(y, Qt::CaseInsensitive) == 0; }

}  // namespace

std::vector<CombinationTerm> combinationTerms(const QString& expression) {
  std::vector<CombinationTerm> terms;
  for (const library::QuotaTerm& t : library::quotaTerms(expression, {kMaxTerms, true})) {
    CombinationTerm term;
    // Copies the library's part of the term only; position, which the combination adds, is set
    // next.
    static_cast<library::QuotaTerm&>(term) = t;
    term.position = int(terms.size()) + 1;
    terms.push_back(term);
  }
  return terms;
}

std::optional<QString> boxExpression(const QString& mainQuota, const std::array<std::pair<QString, QString>, 3>& auxiliary) {
  const QString main = mainQuota.trimmed();
  QStringList parts;
  for (const auto& [number, coefficient] : auxiliary) {
    const QString deh = number.trimmed();
    if (deh.isEmpty()) continue;
    // An auxiliary quota needs a main one and must differ from it, whatever the letter case;
    // otherwise there is no expression at all.
    if (main.isEmpty() || sameCode(deh, main)) return std::nullopt;
    parts << deh + QLatin1Char('*') + coefficient.trimmed();
  }
  // Main 1-1 with one auxiliary 1-2 and coefficient 0.5 gives 1-1+1-2*0.5. With no auxiliary
  // filled in, the text ends in the plus.
  return main + QLatin1Char('+') + parts.join(QLatin1Char('+'));
}

Combination currentContent(const DocSlot& doc, qint64 rowId) {
  Combination result;
  for (const store::Row& r : doc.gcdb.query(QStringLiteral("SELECT cjid, mc, dw, dedj, shl, cjlb FROM hlb WHERE id = ? ORDER BY stid"), {rowId})) {
    CombinedLine l;
    l.cjid = r[0].toString();
    l.mc = r[1].toString();
    l.dw = r[2].toString();
    l.dedj = val(r[3]);
    // The whole consumption sits in the first column, so total still equals the sum of the
    // amounts. The terms stay empty, and saveCombination therefore ignores such a result.
    l.amounts[0] = l.total = val(r[4]);
    l.cjlb = r[5].toInt();
    result.lines.push_back(l);
  }
  return result;
}

Combination combine(const DocSlot& doc, const QString& expression, const QString& mainQuota) {
  Combination result;
  result.terms = combinationTerms(expression);
  const library::QuotaLibrary lib(doc.dedb);
  const QString decjb = lib.realTable(QStringLiteral("decjb"));
  const QString cjb = lib.realTable(QStringLiteral("cjb"));
  const QString deb = lib.realTable(doc.detable);
  // Without terms or without the library's line and resource tables the result has no lines, but
  // the terms already found are kept.
  if (result.terms.empty() || decjb.isEmpty() || cjb.isEmpty()) return result;
  const store::Database& db = lib.db();
  const QString linesOf = QStringLiteral("SELECT cjid, sl FROM %1 WHERE deh = ? COLLATE NOCASE ORDER BY rowid")
                              .arg(store::quoteIdentifier(decjb));

  // The codes to expand: the terms, then the lines of the terms' quotas (a line naming a quota
  // brings that quota's lines); each code once, its first appearance kept.
  std::vector<Expansion> expansions;
  // The terms go in ahead of their lines, so when duplicates are dropped a code that is both a
  // term and a line of another term counts as the term, with multiple 1.
  for (const CombinationTerm& t : result.terms) expansions.push_back({t.deh, &t, 1.0});
  if (!deb.isEmpty()) {
    const QString isQuota = QStringLiteral("SELECT 1 FROM %1 WHERE deh = ? COLLATE NOCASE").arg(store::quoteIdentifier(deb));
    for (const CombinationTerm& t : result.terms) {
      // A term that is not in the quota table is still expanded itself, but its lines are not
      // followed further.
      if (!db.queryOne(isQuota, {t.deh})) continue;
      for (const store::Row& r : db.query(linesOf, {t.deh})) expansions.push_back({r[0].toString(), &t, val(r[1])});
    }
  }
  std::vector<Expansion> unique;
  for (const Expansion& e : expansions) {
    if (std::none_of(unique.begin(), unique.end(), [&](const Expansion& u) { return sameCode(u.code, e.code); })) unique.push_back(e);
  }

  struct Found {
    QString deh, cjid, mc, dw;
    double dedj, amount;
    int cjlb;
  };
  std::vector<Found> found;
  // The inner join leaves out lines whose resource has no entry in the library's cjb.
  const QString sql = QStringLiteral("SELECT d.cjid, c.mc, c.dw, c.dedj, d.sl, c.cjlb FROM %1 d INNER JOIN %2 c ON d.cjid = c.cjid "
                                     "WHERE d.deh = ? COLLATE NOCASE ORDER BY d.rowid")
                          .arg(store::quoteIdentifier(decjb), store::quoteIdentifier(cjb));
  for (const Expansion& e : unique) {
    for (const store::Row& r : db.query(sql, {e.code})) {
      const int cjlb = r[5].toInt();
      // The consumption is scaled twice: a line with sl 3, in a quota that a term uses 2 times,
      // under a term factor of 0.5, gives 3 * 2 * 0.5 = 3.
      found.push_back({e.code, r[0].toString(), r[1].toString(), r[2].toString(), val(r[3]),
                       val(r[4]) * e.multiple * library::termFactor(*e.term, cjlb), cjlb});
    }
  }
  // Being stable, the sort keeps lines of one code in expansion order, which decides whose name
  // and price remain after merging.
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& x, const Found& y) { return x.cjid.compare(y.cjid, Qt::CaseInsensitive) < 0; });

  for (const Found& f : found) {
    int column = 0;  // the main column, unless a term names the line's quota (its last term)
    bool named = false;
    for (const CombinationTerm& t : result.terms) {
      if (!sameCode(t.deh, f.deh)) continue;
      // Positions count from 1, columns from 0.
      column = t.position - 1;
      named = true;
    }
    result.headings[size_t(column)] = (named ? f.deh : mainQuota) + QStringLiteral(" 含量");
    auto line = std::find_if(result.lines.begin(), result.lines.end(), [&](const CombinedLine& l) { return sameCode(l.cjid, f.cjid); });
    if (line == result.lines.end()) {
      result.lines.push_back({});
      // push_back may move the lines, so the iterator is taken again.
      line = result.lines.end() - 1;
    }
    // Name, unit, price and class are overwritten by each further line of the same code, so the
    // last one stands, while the amounts add up per column.
    line->cjid = f.cjid;
    line->mc = f.mc;
    line->dw = f.dw;
    line->dedj = f.dedj;
    line->cjlb = f.cjlb;
    line->amounts[size_t(column)] += f.amount;
  }
  for (CombinedLine& l : result.lines) l.total = l.amounts[0] + l.amounts[1] + l.amounts[2] + l.amounts[3];
  // Orders by class; stability keeps the order by code within a class.
  std::stable_sort(result.lines.begin(), result.lines.end(), [](const CombinedLine& x, const CombinedLine& y) { return x.cjlb < y.cjlb; });
  return result;
}

void saveCombination(DocSlot& doc, qint64 rowId, const QString& mainQuota, const Combination& combination) {
  // Checked before the delete below, so a call without a main quota or terms leaves the row's
  // content as it was.
  if (mainQuota.isEmpty() || combination.terms.empty()) return;
  const store::Database& gc = doc.gcdb;
  const library::QuotaLibrary lib(doc.dedb);
  const QString resources = lib.realTable(doc.cjtable);
  // A resource table without the flag column counts as unreadable: every line flagged.
  const bool flagged = !resources.isEmpty() && lib.db().hasColumn(resources, QStringLiteral("sc"));
  store::Transaction tx(gc);
  gc.execute(QStringLiteral("DELETE FROM hlb WHERE id = ?"), {rowId});
  for (const CombinedLine& l : combination.lines) {
    // The base price serves as market price unless the project prices the code. Lines whose name
    // contains 调整 or 管理费 skip the lookup and keep the base price.
    double scdj = l.dedj;
    if (!l.mc.contains(QStringLiteral("调整")) && !l.mc.contains(QStringLiteral("管理费"))) {
      if (const auto p = gc.queryOne(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = ? COLLATE NOCASE"), {l.cjid})) scdj = val((*p)[0]);
    }
    bool sc = true;  // a resource table that cannot be read leaves the line flagged
    if (flagged) {
      const auto r = lib.db().queryOne(
          QStringLiteral("SELECT sc FROM %1 WHERE cjid = ? COLLATE NOCASE").arg(store::quoteIdentifier(resources)), {l.cjid});
      // Once the flag column can be read, a code missing from the table is unflagged, the opposite
      // of the default for an unreadable table.
      sc = r && val((*r)[0]) != 0;
    }
    if (l.cjlb == 3 || l.cjlb == 4) copyBreakdown(doc, l.cjid);
    // Only the total is stored as consumption; the split by term is lost, so reading the row back
    // puts everything in the first column.
    gc.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, cjlb, sc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {rowId, doc.dqsy, l.cjid, l.mc, l.dw, l.dedj, scdj, l.total, l.cjlb, sc});
  }
  // Any sheet number other than 10 counts as sheet 1, also when the row is not found.
  rowFilled(doc, gc.scalar(QStringLiteral("SELECT bg FROM tjb WHERE id = ?"), {rowId}).toInt() == 10 ? 10 : 1, rowId);
  tx.commit();
}

}  // namespace ostrel::content
