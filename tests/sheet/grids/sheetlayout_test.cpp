// The layout rule of the sheet columns and the checking of the layouts' column expressions.

#include "sheet/grids/columnexpression.h"
#include "sheet/grids/sheetlayout.h"

#include "sheet/sheetfixture.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

// One call of keepsLayoutRow and its expected answer. The position counts from 0 and rows is the
// length of the whole layout, so the last four positions begin at rows - 4: at 26 for 30 rows, and
// at 12 for 16.
struct KeepCase {
  int position;
  int rows;
  bool hidden;
  bool kept;
};

TEST(SheetLayout, HiddenRowsBetweenTheFirstElevenAndTheLastFourAreLeftOut) {
  const KeepCase cases[] = {
      {5, 30, true, true},     // among the first eleven: queried and hidden
      {10, 30, true, true},    // the eleventh row
      {11, 30, true, false},   // the first row that can be left out
      {12, 30, true, false},
      {25, 30, true, false},   // the last row before the last four
      {26, 30, true, true},    // the first of the last four
      {27, 30, true, true},
      {29, 30, true, true},
      {12, 30, false, true},   // shown rows are always kept
      {11, 15, true, true},    // a 15-row layout: the first eleven and the last four are all its rows
      {11, 16, true, false},
      {12, 16, true, true},
      {11, 12, true, true},    // short layouts keep everything
  };
  for (const KeepCase& c : cases)
    EXPECT_EQ(keepsLayoutRow(c.position, c.rows, c.hidden), c.kept)
        << "position " << c.position << " of " << c.rows << (c.hidden ? " hidden" : " shown");
}

// The columns an expression may name. WBS is in capitals on purpose: the parser matches names
// without regard to case but returns the spelling of this list, so [wbs] must come back as WBS.
const QStringList kTjb{QStringLiteral("id"),  QStringLiteral("sy"),   QStringLiteral("deh"), QStringLiteral("mc"),
                       QStringLiteral("gcl"), QStringLiteral("dj"),   QStringLiteral("hj"),  QStringLiteral("glf"),
                       QStringLiteral("rgf"), QStringLiteral("nr"),   QStringLiteral("WBS")};
// The columns of hlb, kept apart because they are reachable only through the subquery on a row's
// own resource line.
const QStringList kHlb{QStringLiteral("id"), QStringLiteral("cjid"), QStringLiteral("shl")};

TEST(ColumnExpression, AcceptsExpressionsOverTheRowsColumns) {
  struct Case {
    const char* text;
    // A name means that the expression is just that column, an empty string means that it is
    // accepted but computed, and nullptr means that it must be refused.
    const char* field;
  };
  const Case cases[] = {
      {"hj", "hj"},
      {"HJ", "hj"},
      {"tjb.dj", "dj"},
      {"[wbs]", "WBS"},
      {"tjb.[mc]", "mc"},
      {"rgf*gcl", ""},
      {"glf/gcl", ""},
      {"-hj + 2.5e2 - .5", ""},
      {"(select shl from hlb where hlb.id=tjb.id and hlb.cjid=tjb.deh)", ""},
      {"iif(gcl<>0, hj/gcl, 0)", ""},
      {"Format(hj, '0.00')", ""},
      {"mc & ' ' & deh", ""},
      {"nz(dj, 0) >= 1 and not (gcl = 0 or hj is null)", nullptr},  // "is" is no part of the language
      {"round(hj, 2)", ""},
      {"'it''s'", ""},
      {"\"text\"", ""},
      {"null", ""},
      {"true", ""},
  };
  for (const Case& c : cases) {
    const auto expr = parseColumnExpression(QString::fromUtf8(c.text), kTjb, kHlb);
    if (!c.field) {
      EXPECT_FALSE(expr.has_value()) << c.text;
      continue;
    }
    // ASSERT ends the test here if parsing failed; the next line would otherwise dereference an
    // empty optional.
    ASSERT_TRUE(expr.has_value()) << c.text;
    EXPECT_EQ(expr->field, QString::fromUtf8(c.field)) << c.text;
  }
}

TEST(ColumnExpression, RefusesEverythingThatIsNotAnExpressionOverTheRow) {
  // Several entries differ only slightly from accepted ones. The hlb subquery passes only with
  // both its id and cjid conditions, so leaving them out or adding 1=1 is refused. Text is joined
  // with &, not ||, and iif needs its third argument. Aggregates such as sum(hj) would collapse
  // the rows of the select into one.
  const char* const refused[] = {
      "",
      "   ",
      "nosuchcolumn",
      "hj; DROP TABLE tjb",
      "hj -- comment",
      "hj /* comment */",
      "hj, nr",
      "hj FROM tjb UNION SELECT nr FROM xtxx",
      "(select nr from xtxx where mc='密码')",
      "(select shl from hlb)",
      "(select shl from hlb where hlb.id=tjb.id and hlb.cjid=tjb.deh and 1=1)",
      "(select nosuch from hlb where hlb.id=tjb.id and hlb.cjid=tjb.deh)",
      "xtxx.nr",
      "main.tjb.hj",
      "load_extension('evil.so')",
      "randomblob(1000000000)",
      "sqlite_version()",
      "max(hj)",
      "sum(hj)",
      "iif(hj, 1)",
      "left(mc)",
      "hj || nr",
      "hj % 2",
      "12abc",
      "'unterminated",
      "[unterminated",
      "(hj",
      "hj)",
      "hj hj",
      "hj is null",
      "hj collate nocase",
      "cast(hj as text)",
      "case when hj then 1 end",
      "?",
      ":name",
      "x'00'",
  };
  for (const char* text : refused)
    EXPECT_FALSE(parseColumnExpression(QString::fromUtf8(text), kTjb, kHlb).has_value()) << text;
  // A single leading minus is accepted in the test above; a hundred in a row are not.
  EXPECT_FALSE(parseColumnExpression(QStringLiteral("-").repeated(100) + QStringLiteral("hj"), kTjb, kHlb)
                   .has_value())
      << "nesting is bounded";
}

// Every accepted expression of the shipped layouts runs as SQL over the real tjb.
TEST(ColumnExpression, ShippedLayoutsSelectAsTheyAreWritten) {
  test::SheetFixture f;
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  // The values make each computed column easy to check: glf/gcl is 10/4 = 2.5 and scrgf*gcl is
  // 2.5*4 = 10. The deh of 832 is what ties this row to the hlb line inserted next.
  f.db().execute(QStringLiteral("UPDATE tjb SET gcl = 4, rgf = 2.5, scrgf = 2.5, glf = 10, deh = '832' WHERE id = 1"));
  // Both id and cjid must match the tjb row, or the subquery finds nothing and grid column 13 is
  // null instead of 0.25.
  f.db().execute(QStringLiteral("INSERT INTO hlb (id, cjid, shl) VALUES (1, '832', 0.25)"));
  for (const int bgid : {1, 10}) {
    const SheetLayout layout = readSheetLayout(f.db(), bgid);
    EXPECT_TRUE(layout.refusedExpressions().isEmpty()) << layout.refusedExpressions().join(QLatin1Char('|')).toStdString();
    const auto row = f.db().queryOne(QStringLiteral("SELECT %1 FROM tjb WHERE tjb.id = 1").arg(layout.selectList()));
    ASSERT_TRUE(row.has_value());
    // colOf counts grid columns from 1 while the values of the query count from 0, hence the minus
    // one. The fixed indexes below are shifted likewise: 12 is grid column 13.
    EXPECT_DOUBLE_EQ(row->values()[size_t(layout.colOf(QStringLiteral("gcl")) - 1)].toDouble(), 4);
    // grid column 13 消耗量: the row's own resource line; 17 单价构成-管理费: glf/gcl; 21 合价构成-人工费: scrgf*gcl
    EXPECT_DOUBLE_EQ(row->values()[12].toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(row->values()[16].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(row->values()[20].toDouble(), 10);
  }
}

TEST(SheetLayout, ShippedLayoutGivesTheSheetColumns) {
  test::SheetFixture f;
  const SheetLayout layout = readSheetLayout(f.db(), 1);
  // 37 layout rows; the hidden rows at positions 27 to 32 are left out, the last four stay.
  ASSERT_EQ(layout.columns.size(), 31u);
  EXPECT_EQ(layout.colOf(QStringLiteral("deh")), 2);
  EXPECT_EQ(layout.colOf(QStringLiteral("lb")), 3);
  EXPECT_EQ(layout.colOf(QStringLiteral("mc")), 4);
  EXPECT_EQ(layout.colOf(QStringLiteral("gcl")), 8);
  EXPECT_EQ(layout.colOf(QStringLiteral("hj")), 10);
  // Layout positions and grid columns part here. Positions 0 to 26 fill columns 1 to 27, the next
  // six are dropped, and position 33, the first of the last four, becomes column 28.
  EXPECT_EQ(layout.colOf(QStringLiteral("zj")), 28);
  EXPECT_EQ(layout.colOf(QStringLiteral("sybh")), 29);
  EXPECT_EQ(layout.colOf(QStringLiteral("id")), layout.idCol());
  EXPECT_TRUE(layout.columns[0].hidden);  // 工作内容: among the first eleven, queried and hidden
  EXPECT_TRUE(layout.columns.back().hidden);
  EXPECT_EQ(layout.columns[13].top, QStringLiteral("单价构成"));
  EXPECT_EQ(layout.columns[13].bottom, QStringLiteral("人工费"));
  EXPECT_EQ(layout.columns[1].top, QStringLiteral("编号"));
  // A column without a group has the same heading in both header rows, unlike 人工费 above, which
  // stands under 单价构成.
  EXPECT_EQ(layout.columns[1].bottom, QStringLiteral("编号"));
  EXPECT_TRUE(layout.columns[24].checkBox);
  EXPECT_TRUE(layout.columns[7].numeric);
  EXPECT_FALSE(layout.columns[3].numeric);
  EXPECT_EQ(layout.columns[3].widthTwips, 3600);
}

// A refused column still takes its place, as NULL in the select list, so the count stays 31 and
// the columns after it do not shift. A query built from the layout therefore still runs.
TEST(SheetLayout, RefusedExpressionKeepsItsColumnAndSelectsNothing) {
  test::SheetFixture f;
  // The doubled quotes are SQL escaping, so the stored expression has single quotes around the
  // text. Layout column 4 is columns[3], counted from 0.
  f.db().execute(QStringLiteral("UPDATE bg SET gs = '(select nr from xtxx where mc=''计价方式'')' "
                                "WHERE bgid = 1 AND col = 4"));
  f.db().execute(QStringLiteral("UPDATE bg SET gs = 'hj); DELETE FROM tjb; SELECT (1' WHERE bgid = 1 AND col = 5"));
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
  const SheetLayout layout = readSheetLayout(f.db(), 1);
  EXPECT_EQ(layout.columns.size(), 31u);
  EXPECT_EQ(layout.refusedExpressions().size(), 2);
  EXPECT_EQ(layout.columns[3].sql, QStringLiteral("NULL"));
  const auto row = f.db().queryOne(QStringLiteral("SELECT %1 FROM tjb").arg(layout.selectList()));
  ASSERT_TRUE(row.has_value());
  EXPECT_TRUE(row->values()[3].isNull());
  // The row is still there, so the DELETE inside the second expression never reached the database.
  EXPECT_EQ(f.rowCount(), 1);
}

// The optional third argument names the layout to read when the first has no rows, and bgid
// reports which one was really used. Without a fallback, the result is an empty layout with bgid
// 0.
TEST(SheetLayout, Layout10FallsBackToLayout1) {
  test::SheetFixture f;
  f.db().execute(QStringLiteral("DELETE FROM bg WHERE bgid = 10"));
  EXPECT_EQ(readSheetLayout(f.db(), 10, 1).bgid, 1);
  EXPECT_EQ(readSheetLayout(f.db(), 10).bgid, 0);
  EXPECT_TRUE(readSheetLayout(f.db(), 10).isEmpty());
}

}  // namespace
