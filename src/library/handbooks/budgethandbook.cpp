/*
 * Reads and writes handbook pages by page name. The tree is rebuilt in a single pass over the rows
 * from the length of each code, so row order decides where a page lands. Reading a page turns its
 * cell text and width list into the in-memory form and saving turns them back, both on the first
 * row of that name.
 */
#include "library/handbooks/budgethandbook.h"

#include "base/keys.h"

#include <QSet>

namespace ostrel::library {

BudgetHandbook BudgetHandbook::open(const QString& path) {
  return BudgetHandbook(store::Database::open(path, Keys::current().handbook, store::OpenMode::ReadWrite));
}

std::vector<BudgetPageNode> BudgetHandbook::pages() const {
  std::vector<BudgetPageNode> out;
  QSet<QString> names;
  // Indexes in out of the latest page at each level, -1 for none. Codes of length 4, 8, 12, 8 give
  // the parents -1, 0, 1, 0.
  int last4 = -1, last8 = -1, last12 = -1;
  for (const store::Row& r : db_.query(QStringLiteral("SELECT syid, mc FROM yssc ORDER BY rowid"))) {
    const QString mc = r[1].toString().trimmed();
    // A skipped page leaves the indexes alone, so pages below a repeated name join the latest page
    // kept at the level above.
    if (mc.isEmpty() || names.contains(mc)) continue;
    const qsizetype length = r[0].toString().trimmed().size();
    const int parent = length == 4 ? -1 : length == 8 ? last4 : length == 12 ? last8 : last12;
    // A page that comes before any page of the level above it has no place in the tree.
    if (length != 4 && parent < 0) continue;
    names.insert(mc);
    const int at = int(out.size());
    out.push_back({mc, parent});
    // A new page clears the levels below it; otherwise a 12-character code right after a new top
    // page would join the previous branch.
    if (length == 4) last4 = at, last8 = last12 = -1;
    else if (length == 8) last8 = at, last12 = -1;
    else if (length == 12) last12 = at;
  }
  return out;
}

std::optional<BudgetPage> BudgetHandbook::page(const QString& mc) const {
  const auto r = db_.queryOne(QStringLiteral("SELECT mc, txt, cc FROM yssc WHERE mc = ? ORDER BY rowid LIMIT 1"), {mc});
  if (!r) return std::nullopt;
  BudgetPage p;
  p.mc = (*r)[0].toString();
  p.txt = (*r)[1].toString();
  // Pairs go first, since replacing single carriage returns first would make two line breaks out
  // of one.
  p.txt.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Skipping empty parts drops the one after the closing backslash: "1200\900\" gives 1200 and
  // 900.
  for (const QString& w : (*r)[2].toString().split(QLatin1Char('\\'), Qt::SkipEmptyParts)) p.widths.push_back(w.trimmed().toInt());
  return p;
}

void BudgetHandbook::save(const BudgetPage& page) {
  QString txt = page.txt;
  txt.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  QString cc;
  for (int w : page.widths) cc += QString::number(w) + QLatin1Char('\\');
  // For a name without a row the subquery yields NULL and the update changes nothing.
  db_.execute(QStringLiteral("UPDATE yssc SET txt = ?, cc = ? WHERE rowid = (SELECT rowid FROM yssc WHERE mc = ? ORDER BY rowid LIMIT 1)"), {txt, cc, page.mc});
}

bool handbookCellMatches(const QString& cell, const QString& text, bool wholeCell, bool caseSensitive) {
  const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  return wholeCell ? cell.compare(text, cs) == 0 : cell.contains(text, cs);
}

}  // namespace ostrel::library
