/*
 * Turns the rows of the layout table bg into the columns of a sheet grid. readSheetLayout reads
 * the rows, leaves out some hidden ones and checks the expressions of the rest; selectList and
 * colOf then serve the code that queries tjb and looks up fields. The order of the vector is the
 * contract: entry i is grid column i + 1 and value i of a record.
 */
#include "sheet/grids/sheetlayout.h"

#include "sheet/grids/columnexpression.h"
#include "store/numbers/values.h"
#include "store/database.h"

namespace ostrel::sheet {

// With n = 20, hidden rows at positions 11 to 15 are left out, while 0 to 10 and 16 to 19 stay
// even when hidden. With 15 rows or fewer nothing is left out.
bool keepsLayoutRow(int i, int n, bool hidden) { return !(hidden && i > 10 && i < n - 4); }

QString SheetLayout::selectList() const {
  QStringList parts;
  parts.reserve(qsizetype(columns.size()));
  for (const SheetColumn& c : columns) parts << c.sql;
  return parts.join(QLatin1Char(','));
}

int SheetLayout::colOf(const QString& field) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return int(i) + 1;
  return -1;
}

QStringList SheetLayout::refusedExpressions() const {
  QStringList list;
  for (const SheetColumn& c : columns)
    if (c.refused) list << c.gs;
  return list;
}

namespace {

std::vector<store::Row> layoutRows(const store::Database& db, int bgid) {
  // rowid settles the order of rows with equal col, so the grid columns come out the same on every
  // read.
  return db.query(QStringLiteral("SELECT * FROM bg WHERE bgid = ? ORDER BY col, rowid"), {bgid});
}

}  // namespace

SheetLayout readSheetLayout(const store::Database& db, int bgid, std::optional<int> fallback) {
  SheetLayout layout;
  std::vector<store::Row> rows = layoutRows(db, bgid);
  layout.bgid = bgid;
  if (rows.empty() && fallback) {
    rows = layoutRows(db, *fallback);
    layout.bgid = *fallback;
  }
  if (rows.empty()) {
    layout.bgid = 0;
    return layout;
  }
  const QStringList tjb = db.columns(QStringLiteral("tjb"));
  // A project may have no hlb; its column list is then empty.
  const QStringList hlb = db.hasTable(QStringLiteral("hlb")) ? db.columns(QStringLiteral("hlb")) : QStringList();
  const int n = int(rows.size());
  for (int i = 0; i < n; ++i) {
    const store::Row& r = rows[size_t(i)];
    const bool hidden = val(r.value(QStringLiteral("yc"))) != 0;
    // i and n count the stored rows, those left out included, not the columns kept so far.
    if (!keepsLayoutRow(i, n, hidden)) continue;
    SheetColumn c;
    const QString mc = r.value(QStringLiteral("mc")).toString();
    const qsizetype dash = mc.indexOf(QLatin1Char('-'));
    c.top = dash < 0 ? mc : mc.left(dash);
    c.bottom = dash < 0 ? mc : mc.mid(dash + 1);
    c.gs = r.value(QStringLiteral("gs")).toString();
    if (const auto expr = parseColumnExpression(c.gs, tjb, hlb)) {
      c.sql = expr->sql;
      c.field = expr->field;
    } else {
      // Without a value in its place, all later columns would shift against the record; the empty
      // field means no tjb column name finds it.
      c.sql = QStringLiteral("NULL");
      c.refused = true;
    }
    c.hidden = hidden;
    const QVariant width = r.value(QStringLiteral("width"));
    // A missing width stays without a value, which is distinct from a stored width of 0.
    if (!width.isNull() && !width.toString().isEmpty()) c.widthTwips = int(val(width));
    c.numeric = !r.value(QStringLiteral("xs")).toString().isEmpty();
    c.checkBox = val(r.value(QStringLiteral("lb"))) != 0;
    layout.columns.push_back(std::move(c));
  }
  return layout;
}

}  // namespace ostrel::sheet
