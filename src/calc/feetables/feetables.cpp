/*
 * Describes the five fee tables and moves them between the database and a grid. A kind number
 * selects both a table and a column layout, and the same layout drives shaping, reading, checking
 * and writing, so a column added to it must fit all four. Writing checks every cell, converts the
 * rows, compares them with what is stored, and replaces the unit's rows only when something
 * differs. Edits from the user pass through feeCellEdited, which adjusts dependent cells, and
 * storeFeeTable, which also marks the unit's fee tables stale.
 */
#include "calc/feetables/feetables.h"

#include "base/itemlist.h"
#include "calc/staleness.h"
#include "calc/variables/variables.h"
#include "grid/gridmodel.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <array>
#include <cstring>
#include <vector>

namespace ostrel::calc {

namespace {

QStringList latin(std::initializer_list<const char*> names) {
  QStringList list;
  for (const char* n : names) list << QString::fromLatin1(n);
  return list;
}

QStringList utf8(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* t : texts) list << QString::fromUtf8(t);
  return list;
}

// NULL becomes a blank cell, which feeRowValues later turns back into the column's default when
// the column is a number column.
QString cellText(const QVariant& value) {
  if (value.isNull()) return {};
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float || value.typeId() == QMetaType::LongLong ||
      value.typeId() == QMetaType::Int) {
    return numberText(value.toDouble());
  }
  return value.toString();
}

}  // namespace

const FeeTableKind* feeTableKind(int kind) {
  static const std::array<FeeTableKind, 5> kinds{{
      {1, QStringLiteral("csxmb"), QStringLiteral("qsf"), QStringLiteral("glf")},
      {2, QStringLiteral("qtcsf"), QStringLiteral("dlf"), QStringLiteral("gf")},
      {3, QStringLiteral("qtxmf"), QStringLiteral("qtf"), QStringLiteral("qtf")},
      {4, QStringLiteral("qtgzf"), QStringLiteral("lxf"), QStringLiteral("lxf")},
      {kFeeSummaryKind, QStringLiteral("hzb"), QString(), QStringLiteral("zj")},
  }};
  // The index is kind - 1, so the entries must stay in order from 1 without gaps, with the summary
  // last.
  return kind >= 1 && kind <= kFeeSummaryKind ? &kinds[size_t(kind - 1)] : nullptr;
}

bool FeeGridLayout::isNumberColumn(int col) const {
  // Matched by database field name, so one list serves both layouts although their column
  // positions differ.
  static const QStringList numbers = latin({"fl", "gcl", "dj", "je", "rgf", "clf", "jxf", "glf", "lr"});
  return numbers.contains(field(col));
}

const FeeGridLayout& otherFeeLayout() {
  // Column positions are one above the index in the field list, because column 0 holds the line
  // number: gs at index 4 is column 5, st at index 17 is column 18. Inserting a field means
  // shifting the positions after it, and the captions and widths too.
  static const FeeGridLayout layout{
      11,
      latin({"bl", "mc", "dw", "lb", "gs", "gs1", "fl", "gcl", "dj", "je", "rgf", "clf", "jxf", "glf", "lr", "hj", "note", "st"}),
      utf8({"序号", "代号", "名称", "单位", "类别", "取费基数", "说明或计算过程", "费率(%)", "工程量", "单价", "合计(元)", "人工费",
            "材料费", "机械费", "管理费", "利润", "是否合计行", "备注", "系统"}),
      {40, 50, 200, 50, 50, 100, 160, 60, 70, 90, 100, 80, 80, 80, 80, 80, 70, 160, 100},
      5, 7, 9, 16, 8, 10, 11, 18};
  return layout;
}

const FeeGridLayout& summaryLayout() {
  // The three -1 entries stand for columns the summary lacks: quantity, separate row amount and
  // cost parts. Here je itself is the amount, in column 6.
  static const FeeGridLayout layout{13,
                                    latin({"bl", "mc", "gs", "gs1", "fl", "je", "hj", "note", "st"}),
                                    utf8({"序号", "代号", "费用名称", "取费基数", "费用说明", "费率%", "费用金额", "是否合计行", "备注", "系统"}),
                                    {40, 50, 200, 100, 200, 60, 110, 70, 160, 100},
                                    3, 5, 6, 7, -1, -1, -1, 9};
  return layout;
}

const FeeGridLayout& layoutOfKind(int kind) { return kind == kFeeSummaryKind ? summaryLayout() : otherFeeLayout(); }

void shapeFeeGrid(GridModel& grid, const FeeGridLayout& layout) {
  GridModel::Batch batch(grid);
  grid.clear();
  grid.setCols(layout.cols());
  grid.setRows(1);
  grid.setFixedRows(1);
  grid.setFixedCols(1);
  for (int c = 0; c < layout.cols(); ++c) {
    GridColumn column;
    column.width = layout.widths.value(c, -1);
    column.align = layout.isNumberColumn(c) ? GridAlign::Right : (c == 0 || c == layout.total ? GridAlign::Center : GridAlign::Left);
    if (layout.isTruthColumn(c)) column.type = GridType::Boolean;
    if (layout.isNumberColumn(c)) column.format = QStringLiteral("0.00");
    // The marker column is hidden but keeps its texts, since computeFeeTable reads them and
    // writeFeeTable stores them.
    column.hidden = c == layout.marker;
    grid.setColumn(c, column);
    grid.setText(0, c, layout.captions.value(c));
  }
}

void readFeeTable(const store::Database& db, int kind, int unit, GridModel& grid) {
  const FeeTableKind* k = feeTableKind(kind);
  if (!k) throw store::StoreError(QStringLiteral("不是费用表: %1").arg(kind));
  const FeeGridLayout& layout = layoutOfKind(kind);
  QStringList columns;
  for (const QString& f : layout.fields) columns << store::quoteIdentifier(f);
  // The rowid settles the order of rows that share an id, so repeated reads show them alike.
  const auto rows = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE sy=? ORDER BY id, rowid").arg(columns.join(u','), k->table), {unit});
  shapeFeeGrid(grid, layout);
  GridModel::Batch batch(grid);
  grid.setRows(1 + int(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const int r = int(i) + 1;
    // The number shown is the row's position, not its stored id; the next write stores ids
    // renumbered the same way.
    grid.setText(r, 0, QString::number(r));
    for (int c = 1; c < layout.cols(); ++c) {
      // The query selects only the layout's fields, so grid column c is result column c - 1.
      const QVariant& v = rows[i][c - 1];
      // Any nonzero stored value reads as -1, the one form of true that is written back.
      grid.setText(r, c, layout.isTruthColumn(c) ? QString::number(val(v) != 0 ? -1 : 0) : cellText(v));
    }
  }
}

std::optional<QString> refusedCell(const FeeGridLayout& layout, int col, const QString& text) {
  const QString t = text.trimmed();
  // Blank text fits every column, so it passes before the type checks; "12a" in the rate column is
  // refused.
  if (t.isEmpty()) return std::nullopt;
  if (layout.isNumberColumn(col) && !isNumeric(t)) {
    return QStringLiteral("[%1]只能填数字，\"%2\"不能保存。").arg(layout.captions.value(col), text);
  }
  if (layout.isTruthColumn(col) && !itemlist::parseTruth(t)) {
    return QStringLiteral("[%1]只能填是(-1)或否(0)，\"%2\"不能保存。").arg(layout.captions.value(col), text);
  }
  return std::nullopt;
}

namespace {

// A grid row as it is stored: its id and unit, and the value of each grid column from 1 on; an
// empty number cell has none, so its column takes the default.
struct FeeRowValues {
  int id = 0;
  int unit = 0;
  // Entry i belongs to grid column i + 1, which is also field i of the layout.
  std::vector<std::optional<QVariant>> cells;
};

FeeRowValues feeRowValues(const FeeGridLayout& layout, const GridModel& grid, int r, int unit) {
  // The id counts data rows from 1: with one heading row, grid row 1 gets id 1.
  FeeRowValues row{r - grid.fixedRows() + 1, unit, {}};
  for (int c = 1; c < layout.cols(); ++c) {
    const QString text = grid.text(r, c);
    if (layout.isTruthColumn(c)) {
      // writeFeeTable has already refused unreadable truth texts, so the fallback to 0 serves
      // blank cells.
      row.cells.emplace_back(itemlist::parseTruth(text).value_or(false) ? -1 : 0);
    } else if (!layout.isNumberColumn(c)) {
      row.cells.emplace_back(text);
    } else if (text.trimmed().isEmpty()) {
      row.cells.emplace_back(std::nullopt);  // the column's default
    } else {
      row.cells.emplace_back(val(text));
    }
  }
  return row;
}

// Whether a stored value is the one given, of the same stored type (a whole number given is
// stored as an integer, a text as a text); a real compares bit for bit.
bool sameFeeValue(const QVariant& stored, const QVariant& given) {
  if (given.isNull()) return stored.isNull();
  switch (given.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
      // A stored 5.0 does not equal a given 5, since the types must agree. Any doubt counts as
      // different, which costs no more than a rewrite.
      return stored.typeId() == QMetaType::LongLong && stored.toLongLong() == given.toLongLong();
    case QMetaType::Double: {
      if (stored.typeId() != QMetaType::Double) return false;
      const double a = stored.toDouble(), b = given.toDouble();
      // Comparing bits tells 0.0 from -0.0, which == would call equal.
      return std::memcmp(&a, &b, sizeof a) == 0;
    }
    case QMetaType::QString:
      return stored.typeId() == QMetaType::QString && stored.toString() == given.toString();
    default:
      return false;
  }
}

// Whether the unit's stored rows of the table are already what storing `rows` leaves: as many,
// in id order and rowid order alike, every column of the table holding the value given or, where
// none is given, its default. Storing them again would change nothing but the rowids.
bool feeRowsStoredAlready(const store::Database& db, const QString& table, const FeeGridLayout& layout, int unit,
                          const std::vector<FeeRowValues>& rows) {
  // The table's columns with the values their defaults store (none when not known: never equal).
  QStringList columns;
  // Two kinds of nothing are kept apart here: a null QVariant is a default known to be NULL, while
  // an empty optional is a default that could not be worked out.
  std::vector<std::optional<QVariant>> defaults;
  // PRAGMA table_info: cid, name, type, notnull, dflt_value, pk.
  for (const store::Row& c : db.query(QStringLiteral("PRAGMA main.table_info(%1)").arg(store::quoteIdentifier(table)))) {
    columns << c[1].toString();
    const QString type = c[2].toString().toUpper();
    const QString d = c[4].toString().trimmed();
    bool whole = false;
    const qlonglong n = d.toLongLong(&whole);
    if (c[4].isNull() || d.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
      defaults.emplace_back(QVariant());
    } else if (whole && type == QLatin1String("REAL")) {
      // A REAL column stores a default written as 0 as 0.0, so it is compared as a double.
      defaults.emplace_back(QVariant(double(n)));
    } else if (whole && type == QLatin1String("INTEGER")) {
      defaults.emplace_back(QVariant(n));
    } else {
      // A quoted text or an expression ends here. It matters only for a column that gets no value
      // from the grid; the comparison then fails and the rows are rewritten.
      defaults.emplace_back(std::nullopt);
    }
  }
  if (columns.isEmpty()) return false;
  // Where each column's value is given: -2 the id, -1 the unit, a grid column's index, or none.
  std::vector<std::optional<int>> source;
  for (const QString& c : columns) {
    if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
      source.emplace_back(-2);
    } else if (c.compare(QLatin1String("sy"), Qt::CaseInsensitive) == 0) {
      source.emplace_back(-1);
    } else {
      // The index in the field list is also the index into FeeRowValues::cells. A column outside
      // the layout has no source and is held to its default, because deleting and inserting the
      // row would reset it to that.
      const qsizetype f = layout.fields.indexOf(c.toLower());
      source.emplace_back(f >= 0 ? std::optional<int>(int(f)) : std::nullopt);
    }
  }
  QStringList quoted;
  for (const QString& c : columns) quoted << store::quoteIdentifier(c);
  const auto stored = db.query(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE sy=? ORDER BY id, rowid").arg(quoted.join(u','), table), {unit});
  if (stored.size() != rows.size()) return false;
  qlonglong lastRowid = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const store::Row& s = stored[i];
    // A rewrite inserts the rows in id order, so stored rowids that do not rise with the ids count
    // as a difference.
    if (i > 0 && s[0].toLongLong() <= lastRowid) return false;
    lastRowid = s[0].toLongLong();
    for (int c = 0; c < columns.size(); ++c) {
      const std::optional<int>& from = source[size_t(c)];
      std::optional<QVariant> given;
      if (from && *from == -2) {
        given = rows[i].id;
      } else if (from && *from == -1) {
        given = rows[i].unit;
      } else if (from) {
        // This may still be empty, for a blank number cell; the default then steps in below.
        given = rows[i].cells[size_t(*from)];
      }
      if (!given) given = defaults[size_t(c)];
      // Result column 0 is the rowid, so table column c is found at c + 1.
      if (!given || !sameFeeValue(s[c + 1], *given)) return false;
    }
  }
  return true;
}

}  // namespace

void writeFeeTable(const store::Database& db, int kind, int unit, const GridModel& grid) {
  const FeeTableKind* k = feeTableKind(kind);
  if (!k) throw store::StoreError(QStringLiteral("不是费用表: %1").arg(kind));
  const FeeGridLayout& layout = layoutOfKind(kind);
  // Extra columns are tolerated and ignored; missing ones would leave fields without a cell to
  // read.
  if (grid.cols() < layout.cols()) throw store::StoreError(QStringLiteral("费用表的列数不对。"));
  // Every cell is checked before anything is written.
  for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
    for (int c = 1; c < layout.cols(); ++c) {
      if (const auto refused = refusedCell(layout, c, grid.text(r, c))) {
        throw store::StoreError(QStringLiteral("第%1行%2").arg(r - grid.fixedRows() + 1).arg(*refused));
      }
    }
  }
  std::vector<FeeRowValues> rows;
  for (int r = grid.fixedRows(); r < grid.rows(); ++r) rows.push_back(feeRowValues(layout, grid, r, unit));
  // A table computed again to the same figures is left as it is.
  if (feeRowsStoredAlready(db, k->table, layout, unit, rows)) return;
  // computeFeeTable already holds a transaction when it calls this, so the one opened here has to
  // work nested.
  store::Transaction tx(db);
  // Limited to the unit's rows: the table holds those of other units as well.
  db.execute(QStringLiteral("DELETE FROM %1 WHERE sy=?").arg(k->table), {unit});
  for (const FeeRowValues& row : rows) {
    QStringList columns{QStringLiteral("id"), QStringLiteral("sy")};
    QVariantList values{row.id, row.unit};
    for (int c = 1; c < layout.cols(); ++c) {
      const std::optional<QVariant>& v = row.cells[size_t(c - 1)];
      // An omitted column takes its database default, which is what feeRowsStoredAlready compares
      // against.
      if (!v) continue;
      columns << store::quoteIdentifier(layout.field(c));
      values << *v;
    }
    const QString marks = QStringList(values.size(), QStringLiteral("?")).join(u',');
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(k->table, columns.join(u','), marks), values);
  }
  tx.commit();
}

void markFeeTablesChanged(DocSlot& doc, int unit) { markStale(doc, unit, Derived::FeeTables); }

void feeCellEdited(DocSlot& doc, int kind, GridModel& grid, int row, int col) {
  const FeeGridLayout& layout = layoutOfKind(kind);
  // The summary has no quantity to derive, and row 0 holds the captions.
  if (kind == kFeeSummaryKind || row < 1 || row >= grid.rows()) return;
  if (col == int(layout.fields.indexOf(QStringLiteral("gs1"))) + 1) {
    const double v = jsbl(doc, doc.dqsy, grid.text(row, col), layout.grid);
    // The calculation text sets the quantity: one that evaluates to 7.2 gives 7.2, one that
    // evaluates to 0 gives 1, so the row still counts once.
    grid.setText(row, layout.quantity, numberText(v == 0 ? 1 : v));
  }
  // Without a base, jfjs takes a number in the amount column as a typed price, so the last
  // computed result must go or it would live on as one.
  if (col == layout.base && grid.text(row, col).trimmed().isEmpty()) grid.setText(row, layout.amount, QString());
}

void storeFeeTable(DocSlot& doc, int kind, const GridModel& grid) {
  writeFeeTable(doc.gcdb, kind, doc.dqsy, grid);
  // Marked even when writeFeeTable found the rows unchanged and wrote nothing; a refused cell
  // throws before this point.
  markFeeTablesChanged(doc, doc.dqsy);
}

}  // namespace ostrel::calc
