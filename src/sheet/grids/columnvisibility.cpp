/*
 * Reads and writes the hidden flags of a grid's layout rows in table bg. Both public functions
 * fetch their rows through layoutRows, whose fixed order makes position k in the hidden list the
 * same column that columnLayout answered at k.
 */
#include "sheet/grids/columnvisibility.h"

#include "store/numbers/values.h"

namespace ostrel::sheet {

namespace {

std::vector<store::Row> layoutRows(const store::Database& db, int bgid) {
  return db.query(QStringLiteral("SELECT rowid, mc, yc FROM bg WHERE bgid = ? AND col > 0 ORDER BY col, rowid"), {bgid});
}

}  // namespace

std::vector<LayoutColumn> columnLayout(const store::Database& db, int bgid, const QStringList& captions) {
  std::vector<store::Row> rows = layoutRows(db, bgid);
  if (rows.empty() && !captions.isEmpty()) {
    store::Transaction tx(db);
    for (int col = 1; col <= captions.size(); ++col)
      db.execute(QStringLiteral("INSERT INTO bg (bgid, col, mc, yc) VALUES (?, ?, ?, 0)"), {bgid, col, captions.at(col - 1)});
    tx.commit();
    rows = layoutRows(db, bgid);
  }
  std::vector<LayoutColumn> out;
  out.reserve(rows.size());
  for (const store::Row& r : rows) out.push_back({r[1].toString(), val(r[2]) != 0});
  return out;
}

void storeHiddenColumns(const store::Database& db, int bgid, const std::vector<bool>& hidden) {
  const std::vector<store::Row> rows = layoutRows(db, bgid);
  store::Transaction tx(db);
  // The shorter list ends the loop, so rows beyond hidden keep their flag. Hidden is stored as -1,
  // and columnLayout reads any value other than 0 as hidden.
  for (size_t k = 0; k < rows.size() && k < hidden.size(); ++k)
    db.execute(QStringLiteral("UPDATE bg SET yc = ? WHERE rowid = ?"), {hidden[k] ? -1 : 0, rows[k][0]});
  tx.commit();
}

}  // namespace ostrel::sheet
