/*
 * Looks up the wizard's templates and item tables by category and pricing mode, and lets choose
 * preselect an entry by the end of the library name.
 */
#include "shell/manager/wizardlists.h"

namespace ostrel::manager {

namespace {

Choices choose(const std::vector<store::Row>& rows, const QString& hint) {
  Choices c;
  for (const store::Row& row : rows) c.items << row[0].toString();
  if (c.items.isEmpty()) return c;
  // The first entry stays the default unless a name contains the hint. With a library ending in
  // "18", the first template containing "18" is taken; an empty hint matches the first entry.
  c.current = 0;
  for (int i = 0; i < c.items.size(); ++i) {
    if (c.items.at(i).contains(hint)) {
      c.current = i;
      break;
    }
  }
  return c;
}

// The tables are queried with "0" where the wizard has no category.
QString categoryOrZero(const QString& category) { return category.isEmpty() ? QStringLiteral("0") : category; }

}  // namespace

Choices templateChoices(const store::Database& setdb, const QString& category, int jjlb, const QString& library) {
  if (!setdb.isOpen()) return {};
  return choose(setdb.query(QStringLiteral("SELECT file FROM filegl WHERE dek=? AND jjlb=? ORDER BY rowid"),
                            {categoryOrZero(category), jjlb}),
                library.right(2));
}

std::optional<Choices> itemTableChoices(const store::Database& xtdb, const QString& category, int jjlb, const QString& library) {
  if (!xtdb.isOpen()) return std::nullopt;
  const Choices c = choose(xtdb.query(QStringLiteral("SELECT note FROM 项目表类别 WHERE mc=? AND jjlb=? ORDER BY rowid"),
                                      {categoryOrZero(category), jjlb}),
                           library.right(4));
  if (c.items.isEmpty()) return std::nullopt;
  return c;
}

}  // namespace ostrel::manager
