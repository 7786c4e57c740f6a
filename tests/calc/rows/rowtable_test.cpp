// The estimate rows of a computation held in memory (calc/rows/rowtable.h): every row of a unit read
// again in one pass takes the stored figures, and is refused when a row came, went, or moved; rows
// loaded in parts and taken together end as one load of them all; the
// table's own writes leave the watch only where the file gives back what was written, and pass by a
// watch of columns they do not set; every cell
// reads as the file holds it and as written, in a column every row shares as in any other; each
// changed row keeps the cells the file holds until it is written, whichever rows changed before.

#include "calc/rows/rowtable.h"

#include "calc/projectfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

using ostrel::calc::Cell;
using ostrel::calc::RowTable;
using ostrel::test::M;
using ostrel::test::ProjectFixture;

class RowTableTest : public ::testing::Test {
 protected:
  RowTableTest() {
    for (int i = 0; i < 3; ++i) ids_.push_back(f_.row(M({{"lb", "子目"}, {"gcl", 1 + i}, {"lbid", 2}})));
    f_.row(M({{"sy", 3}, {"lb", "子目"}, {"gcl", 9}}));
  }
  RowTable loaded() const {
    RowTable table(f_.doc.gcdb.columns(QStringLiteral("tjb")));
    gcl_ = table.require(QStringLiteral("gcl"));
    bg_ = table.require(QStringLiteral("bg"));
    table.load(f_.doc.gcdb, QStringLiteral("sy=?"), {2});
    return table;
  }
  bool rereadAll(RowTable& table) const { return table.rereadAll(f_.doc.gcdb, QStringLiteral("sy=?"), {2}, {bg_}); }

  ProjectFixture f_;
  std::vector<qint64> ids_;
  mutable int gcl_ = -1;
  mutable int bg_ = -1;
};

TEST(RowTableParts, RowsLoadedInPartsEndAsOneLoadOfThemAll) {
  ProjectFixture f;
  // Parts of ids 1–4, 5, 6 (another unit's row), 7–12 and none: a column each part holds the same in
  // (dj), texts only some parts hold (bl), the same text in every row (fy), rows out of sheet order.
  for (int id = 1; id <= 12; ++id) {
    f.row(M({{"id", id}, {"sy", id == 6 ? 3 : 2}, {"syid", id == 3 ? QVariant() : QVariant(id % 4 * 10 + id)},
             {"lb", "子目"}, {"gcl", id * 1.5}, {"dj", id <= 4 ? 5.0 : 7.0}, {"fy", "1)类别"},
             {"bl", id < 7 ? QVariant() : QVariant(id % 2 ? "a" : "b")}}));
  }
  RowTable whole(f.doc.gcdb.columns(QStringLiteral("tjb")));
  for (const char* c : {"gcl", "dj", "fy", "bl", "lb"}) whole.require(QString::fromUtf8(c));
  whole.load(f.doc.gcdb, QStringLiteral("sy=?"), {2});
  // Parts without room for the others' rows, and with it (the first then taken as it lies).
  for (const qint64 room : {0, 12}) {
    SCOPED_TRACE(room);
    std::vector<RowTable> parts;
    const std::pair<int, int> ranges[] = {{1, 4}, {5, 5}, {6, 6}, {7, 12}, {13, 20}};
    for (const auto& [first, last] : ranges) {
      parts.push_back(whole.emptyLike(room));
      parts.back().load(f.doc.gcdb, QStringLiteral("sy=? and id between ? and ?"), {2, first, last});
    }
    RowTable taken = whole.emptyLike();
    taken.appendParts(parts);
    ASSERT_EQ(taken.rowCount(), whole.rowCount());
    EXPECT_EQ(taken.rowsRead(), whole.rowsRead());
    for (int r = 0; r < whole.rowCount(); ++r) {
      ASSERT_EQ(taken.id(r), whole.id(r)) << r;
      for (int c = 0; c < whole.columnCount(); ++c) {
        EXPECT_EQ(taken.isNull(r, c), whole.isNull(r, c)) << r << " " << c;
        EXPECT_EQ(taken.text(r, c), whole.text(r, c)) << r << " " << c;
      }
    }
  }
}

TEST_F(RowTableTest, EveryRowReadAgainTakesTheStoredFigures) {
  RowTable table = loaded();
  table.resetCounts();
  f_.doc.gcdb.execute(QStringLiteral("UPDATE tjb SET gcl = gcl * 10 WHERE sy = 2"));
  ASSERT_TRUE(rereadAll(table));
  EXPECT_EQ(table.rowsRead(), 3);
  for (size_t i = 0; i < ids_.size(); ++i) EXPECT_EQ(table.number(table.rowOf(ids_[i]), gcl_), 10.0 * double(i + 1));
}

TEST_F(RowTableTest, ARowThatCameWentOrMovedIsRefused) {
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"row added", [&] { f_.row(M({{"lb", "子目"}, {"gcl", 4}})); }},
      {"row deleted", [&] { f_.doc.gcdb.execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {ids_[1]}); }},
      {"row moved to another unit", [&] { f_.set(ids_[2], QStringLiteral("sy"), 3); }},
      {"row moved in the sheet", [&] { f_.set(ids_[0], QStringLiteral("syid"), 100); }},
      {"row moved to another sheet", [&] { f_.set(ids_[1], QStringLiteral("bg"), 10); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ostrel::store::Transaction tx(f_.doc.gcdb);  // rolled back after the case
    RowTable table = loaded();
    c.change();
    EXPECT_FALSE(rereadAll(table));
  }
}

TEST_F(RowTableTest, OwnWritesLeaveTheWatchOnlyWhereTheyReadBackAsWritten) {
  const struct {
    const char* what;
    const char* column;
    double value;
    bool left;  // the write left the watch
  } cases[] = {
      {"number into a real column", "gcl", 7.25, true},
      {"number into an integer column", "tj", 1, true},
      {"number into a text column (stored as text)", "mc", 7.25, false},
      {"NaN (stored as null)", "gcl", std::numeric_limits<double>::quiet_NaN(), false},
  };
  const ostrel::store::Database& db = f_.doc.gcdb;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ostrel::store::Transaction tx(db);  // rolled back after the case
    RowTable table(db.columns(QStringLiteral("tjb")));
    const int gcl = table.require(QStringLiteral("gcl"));
    const int column = table.require(QLatin1String(c.column));
    table.load(db, QStringLiteral("sy=?"), {2});
    const auto watch = db.watchTable(QStringLiteral("tjb"));
    table.followOwnWrites(db, watch);
    const int row = table.rowOf(ids_[0]);
    table.setNumber(row, column, c.value);
    EXPECT_EQ(table.writeBack(db), 1);
    const auto changed = watch->take();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->empty(), c.left);
    // A change by anyone else stays in the watch.
    table.setNumber(table.rowOf(ids_[1]), gcl, 8.5);
    table.writeBack(db);
    f_.set(ids_[1], QStringLiteral("gcl"), 9);
    EXPECT_EQ(watch->take(), std::vector<qint64>{ids_[1]});
  }
}

TEST_F(RowTableTest, RowsWhoseFiguresAloneAreWrittenPassByAWatchOfOtherColumns) {
  const ostrel::store::Database& db = f_.doc.gcdb;
  RowTable table(db.columns(QStringLiteral("tjb")));
  const int gcl = table.require(QStringLiteral("gcl"));
  const int hj = table.require(QStringLiteral("hj"));
  table.load(db, QStringLiteral("sy=?"), {2});
  const auto quantities = db.watchTable(QStringLiteral("tjb"), {QStringLiteral("sy"), QStringLiteral("gcl")});
  const auto every = db.watchTable(QStringLiteral("tjb"));
  table.setNumber(table.rowOf(ids_[0]), hj, 12.5);
  table.setNumber(table.rowOf(ids_[1]), hj, 7);
  table.setNumber(table.rowOf(ids_[1]), gcl, 8.5);
  EXPECT_EQ(table.writeBack(db), 2);
  EXPECT_EQ(quantities->take(), std::vector<qint64>{ids_[1]});
  EXPECT_EQ(every->take(), (std::vector<qint64>{ids_[0], ids_[1]}));
  EXPECT_EQ(f_.value(ids_[0], QStringLiteral("hj")).toDouble(), 12.5);
}

// A cell as text: its kind and the exact bits of a number ("n:" + hex), so that −0 and 0 differ.
QString described(double v) {
  quint64 bits = 0;
  std::memcpy(&bits, &v, sizeof v);
  return QStringLiteral("n:") + QString::number(bits, 16);
}
QString described(const RowTable& table, int row, int column) {
  const Cell& c = table.cell(row, column);
  EXPECT_EQ(&table.cells(row).at(column), &c);
  switch (c.kind()) {
    case Cell::Number: return described(c.number());
    case Cell::Text: return QStringLiteral("t:") + table.text(row, column);
    default: return QStringLiteral("null");
  }
}

// Every cell of the rows (by id) and columns (names and their indices in the table) against the file.
void expectAsTheFile(const ProjectFixture& f, const RowTable& t, const std::vector<qint64>& ids, const QStringList& names,
                     const std::vector<int>& columns, const char* when) {
  SCOPED_TRACE(when);
  ASSERT_EQ(t.rowCount(), int(ids.size()));
  // Each row's id names it, and the rows are those ids in sheet order.
  for (int r = 0; r < t.rowCount(); ++r) {
    EXPECT_EQ(t.rowOf(t.id(r)), r);
    EXPECT_NE(std::find(ids.begin(), ids.end(), t.id(r)), ids.end()) << "row " << r << " of id " << t.id(r);
    if (r > 0) {
      const QVariant a = f.value(t.id(r - 1), QStringLiteral("syid")), b = f.value(t.id(r), QStringLiteral("syid"));
      const bool ordered = a.isNull() ? b.isNull() ? t.id(r - 1) < t.id(r) : true
                           : b.isNull() ? false
                                        : a.toDouble() < b.toDouble() || (a.toDouble() == b.toDouble() && t.id(r - 1) < t.id(r));
      EXPECT_TRUE(ordered) << "rows " << r - 1 << " and " << r;
    }
  }
  for (const qint64 id : ids) {
    for (qsizetype k = 0; k < names.size(); ++k) {
      const QVariant v = f.value(id, names[k]);
      const QString stored = v.isNull() ? QStringLiteral("null")
                             : v.typeId() == QMetaType::QString ? QStringLiteral("t:") + v.toString()
                                                                : described(v.toDouble());
      EXPECT_EQ(described(t, t.rowOf(id), columns[size_t(k)]), stored) << names[k].toStdString() << " of row " << id;
    }
  }
}

TEST_F(RowTableTest, EveryCellReadsAsStoredAndAsWrittenWhereAllRowsHoldTheSame) {
  const ostrel::store::Database& db = f_.doc.gcdb;
  constexpr int kUnit = 4;
  constexpr int kRows = 40;
  // Columns every row holds alike (null, −0, a large number, a text, 0) beside a column whose last
  // row alone differs, one that differs in every row, and one of texts whose last row differs.
  std::vector<qint64> ids;
  for (int i = 0; i < kRows; ++i) {
    const bool last = i == kRows - 1;
    ids.push_back(f_.row(M({{"sy", kUnit}, {"lb", "子目"}, {"mc", "挖土方"}, {"gcl", -0.0}, {"dj", 1e200},
                            {"hj", last ? QVariant(2.5) : QVariant()}, {"dw", last ? "m3" : "km"}, {"zcf", i * 0.1}, {"sbf", 0}})));
  }
  const QStringList names = {"lb", "mc", "gcl", "dj", "hj", "dw", "zcf", "sbf", "js"};
  RowTable table(db.columns(QStringLiteral("tjb")));
  std::vector<int> columns;
  for (const QString& name : names) columns.push_back(table.require(name));
  table.load(db, QStringLiteral("sy=?"), {kUnit});
  ASSERT_EQ(table.rowCount(), kRows);
  const auto expectAsTheFile = [&](const RowTable& t, const char* when) { ::expectAsTheFile(f_, t, ids, names, columns, when); };
  expectAsTheFile(table, "loaded");
  const int gcl = columns[2], dj = columns[3], hj = columns[4], mc = columns[1], js = columns[8];
  EXPECT_TRUE(std::signbit(table.cell(0, gcl).number()) == std::signbit(f_.number(ids[0], QStringLiteral("gcl"))));

  // Changes into shared columns: a number, null, a large number, NaN; each row else keeps its cell.
  const int a = table.rowOf(ids[5]), b = table.rowOf(ids[0]);
  const QString before = described(table, a, gcl), textBefore = described(table, a, mc);
  table.setNumber(a, gcl, 7.25);
  table.setNull(a, mc);
  table.setNumber(b, dj, 1e300);
  table.setNumber(b, js, std::numeric_limits<double>::quiet_NaN());
  table.setNumber(b, hj, -1e-300);
  EXPECT_EQ(described(table, a, gcl), described(7.25));
  EXPECT_EQ(described(table, a, mc), QStringLiteral("null"));
  EXPECT_EQ(described(table, b, dj), described(1e300));
  EXPECT_TRUE(table.cell(b, js).kind() == Cell::Number && std::isnan(table.cell(b, js).number()));
  EXPECT_EQ(described(table, b, hj), described(-1e-300));
  const Cell storedGcl = table.stored(a, gcl);
  EXPECT_EQ(described(storedGcl.number()), before);
  EXPECT_TRUE(table.stored(a, mc).kind() == Cell::Text);
  EXPECT_EQ(described(table, a, mc), QStringLiteral("null"));
  EXPECT_NE(textBefore, QStringLiteral("null"));
  for (int r = 0; r < table.rowCount(); ++r) {
    if (r == a || r == b) continue;
    EXPECT_EQ(described(table, r, gcl), before) << "row " << r;
    EXPECT_EQ(described(table, r, mc), textBefore) << "row " << r;
    EXPECT_EQ(described(table, r, dj), described(1e200)) << "row " << r;
    EXPECT_EQ(described(table, r, js), QStringLiteral("null")) << "row " << r;
  }
  EXPECT_EQ(table.writeBack(db), 2);
  table.setNull(b, js);  // as the file holds the NaN
  table.writeBack(db);
  expectAsTheFile(table, "written");
  RowTable fresh(db.columns(QStringLiteral("tjb")));
  for (const QString& name : names) fresh.require(name);
  fresh.load(db, QStringLiteral("sy=?"), {kUnit});
  expectAsTheFile(fresh, "written, loaded again");

  // Multiplied by a power of two, a shared column and one of each row's own, as the file's were.
  db.execute(QStringLiteral("update tjb set dj=dj*4, zcf=zcf*4 where sy=? and dj>0"), {kUnit});
  table.scale(QStringLiteral("dj"), 4, 0);
  table.scale(QStringLiteral("zcf"), 4, 0);
  expectAsTheFile(table, "scaled");

  // Read again: one row changed in a shared column, a row new in the unit, every row's text.
  f_.set(ids[3], QStringLiteral("sbf"), 5);
  ids.push_back(f_.row(M({{"sy", kUnit}, {"lb", "子目"}, {"mc", "挖土方"}, {"gcl", 3}, {"dw", "km"}, {"sbf", 0}})));
  table.reread(db, {ids[3], ids.back()}, kUnit, {});
  expectAsTheFile(table, "changed rows read again");
  db.execute(QStringLiteral("update tjb set mc='填土方', sbf=1 where sy=?"), {kUnit});
  ASSERT_TRUE(table.rereadAll(db, QStringLiteral("sy=?"), {kUnit}, {}));
  expectAsTheFile(table, "every row read again");
}

TEST_F(RowTableTest, EveryCellReadsAsStoredWhereRowsHoldFewDistinctCells) {
  const ostrel::store::Database& db = f_.doc.gcdb;
  constexpr int kUnit = 5;
  constexpr int kRows = 60;
  const int byte = int(ostrel::calc::kPaletteSize);
  // Columns of a few distinct cells each: four kinds; null, 0 and one −0; as many numbers as a byte
  // names; fee classes and null; a number and null. Beside them one of a distinct number more.
  std::vector<qint64> ids;
  for (int i = 0; i < kRows; ++i) {
    ids.push_back(f_.row(M({{"sy", kUnit}, {"syid", i}, {"lb", QStringList{"合计", "分部", "清单", "子目"}[i % 4]},
                            {"djsg", i % 3 == 0 ? QVariant() : QVariant(i == 7 ? -0.0 : 0.0)}, {"tj", i % byte},
                            {"gcl", i % (byte + 1) * 0.5}, {"fy", i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("%1)类别").arg(i % 13))},
                            {"hj", i % 10 == 0 ? QVariant() : QVariant(2.5)}})));
  }
  const QStringList names = {"lb", "djsg", "tj", "gcl", "fy", "hj"};
  RowTable table(db.columns(QStringLiteral("tjb")));
  std::vector<int> columns;
  for (const QString& name : names) columns.push_back(table.require(name));
  const auto expectAsTheFile = [&](const RowTable& t, const char* when) { ::expectAsTheFile(f_, t, ids, names, columns, when); };
  table.load(db, QStringLiteral("sy=?"), {kUnit});
  expectAsTheFile(table, "loaded");
  // Loaded in parts that each hold other cells, and taken together.
  std::vector<RowTable> parts;
  for (const auto& [first, last] : {std::pair{0, 9}, {10, 10}, {11, 59}}) {
    parts.push_back(table.emptyLike());
    parts.back().load(db, QStringLiteral("sy=? and syid between ? and ?"), {kUnit, first, last});
  }
  RowTable taken = table.emptyLike();
  taken.appendParts(parts);
  expectAsTheFile(taken, "loaded in parts");

  // Changes: cells new to a column, one at a time until a byte can name them no more, while the
  // columns beside it keep theirs; a cell new to a column beside and one named before; null into a
  // column of texts.
  const int lb = columns[0], djsg = columns[1], tj = columns[2], fy = columns[4];
  for (int k = 0; k < 3; ++k) table.setNumber(table.rowOf(ids[size_t(k)]), tj, 100.0 + k);
  table.setNumber(table.rowOf(ids[3]), djsg, 5);
  table.setNull(table.rowOf(ids[4]), djsg);
  table.setNull(table.rowOf(ids[5]), lb);
  table.setNull(table.rowOf(ids[6]), fy);
  EXPECT_EQ(table.writeBack(db), 7);
  expectAsTheFile(table, "written");
  RowTable fresh = table.emptyLike();
  fresh.load(db, QStringLiteral("sy=?"), {kUnit});
  expectAsTheFile(fresh, "written, loaded again");

  // Multiplied by a power of two, as the file's were.
  db.execute(QStringLiteral("update tjb set hj=hj*4 where sy=? and hj>0"), {kUnit});
  table.scale(QStringLiteral("hj"), 4, 0);
  expectAsTheFile(table, "scaled");

  // Read again: a row deleted, one new in the unit taking its room, with cells new to its columns.
  db.execute(QStringLiteral("delete from tjb where id=?"), {ids[8]});
  const qint64 gone = ids[8];
  ids.erase(ids.begin() + 8);
  ids.push_back(f_.row(M({{"sy", kUnit}, {"syid", kRows}, {"lb", "估价"}, {"djsg", 9}, {"tj", -1}, {"gcl", 0.25}, {"fy", "x"}, {"hj", 7}})));
  table.reread(db, {gone, ids.back()}, kUnit, {});
  expectAsTheFile(table, "changed rows read again");
}

TEST_F(RowTableTest, EachChangedRowKeepsTheStoredCellsUntilWritten) {
  const ostrel::store::Database& db = f_.doc.gcdb;
  const QStringList names = {"gcl", "hj", "dj"};
  RowTable table(db.columns(QStringLiteral("tjb")));
  std::vector<int> columns;
  for (const QString& name : names) columns.push_back(table.require(name));
  table.load(db, QStringLiteral("sy=?"), {2});
  ASSERT_EQ(table.rowCount(), 3);
  // Rows change, are written one by one or all at once, and change again: a row changing after
  // another was written, in columns that one had changed, keeps its own stored cells.
  enum Act { Set, WriteRow, WriteBack };
  const struct {
    Act act;
    int row;     // by ids_
    int column;  // by names
    double value;
    int written;  // rows writeBack writes
  } steps[] = {
      {Set, 0, 0, 10, 0},   {Set, 1, 1, 5, 0},   {Set, 0, 1, 6, 0},    {Set, 0, 0, 11, 0},
      {WriteRow, 0, 0, 0, 0}, {Set, 2, 0, 7, 0}, {Set, 2, 1, 8, 0},    {WriteRow, 1, 0, 0, 0},
      {Set, 1, 2, 1, 0},    {Set, 0, 2, 4, 0},   {WriteBack, 0, 0, 0, 3}, {Set, 0, 0, 12, 0},
      {Set, 2, 2, 9, 0},    {WriteBack, 0, 0, 0, 2},
  };
  std::vector<std::vector<QString>> held;  // by ids_ and names: what each cell holds
  for (const qint64 id : ids_) {
    held.emplace_back();
    for (const QString& name : names) held.back().push_back(described(table, table.rowOf(id), columns[size_t(&name - names.data())]));
  }
  for (size_t i = 0; i < std::size(steps); ++i) {
    const auto& step = steps[i];
    SCOPED_TRACE(i);
    const int row = table.rowOf(ids_[size_t(step.row)]);
    switch (step.act) {
      case Set:
        table.setNumber(row, columns[size_t(step.column)], step.value);
        held[size_t(step.row)][size_t(step.column)] = described(step.value);
        break;
      case WriteRow: table.writeRow(db, row); break;
      case WriteBack: EXPECT_EQ(table.writeBack(db), step.written); break;
    }
    // Each cell as set, and as the file holds it before it is written.
    for (size_t r = 0; r < ids_.size(); ++r) {
      for (qsizetype k = 0; k < names.size(); ++k) {
        const QVariant v = f_.value(ids_[r], names[k]);
        const Cell stored = table.stored(table.rowOf(ids_[r]), columns[size_t(k)]);
        EXPECT_EQ(stored.isNull() ? QStringLiteral("null") : described(stored.number()), v.isNull() ? QStringLiteral("null") : described(v.toDouble()))
            << names[k].toStdString() << " of row " << r;
        EXPECT_EQ(described(table, table.rowOf(ids_[r]), columns[size_t(k)]), held[r][size_t(k)]) << names[k].toStdString() << " of row " << r;
      }
    }
  }
  for (size_t r = 0; r < ids_.size(); ++r) {
    for (qsizetype k = 0; k < names.size(); ++k) EXPECT_EQ(described(f_.value(ids_[r], names[k]).toDouble()), held[r][size_t(k)]);
  }
}

}  // namespace
