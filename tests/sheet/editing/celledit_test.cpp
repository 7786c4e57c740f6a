// Cell edits of the estimate sheets and what they store: names, fee classes carried to sub-items,
// quantity formulas into quantity lines and content lines, prices turning rows into priced items,
// resource rows whose content line follows them, ticks, and the recalculation each edit starts.

#include "content/contentfixture.h"
#include "content/rowfill.h"
#include "sheet/editfixture.h"
#include "sheet/followfigures.h"
#include "calc/operation.h"
#include "calc/staleness.h"
#include "sheet/editing/entrycheck.h"
#include "sheet/quantities/quantity.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::sheet;
using ostrel::test::EditFixture;
using ostrel::test::Mark;

namespace {

// Total 1 > chapter 2 > bill item 3 > sub-items 4 (with a child 7), priced item 5 and 内容 6; a
// material row 8 and a main-material row 9 beside the sub-items.
class CellEditTest : public ::testing::Test {
 protected:
  // The rows and content lines go into the database first and the sheets are built last, because
  // build() reads them from there. The second argument of addRow is the parent's id: 7 names 4,
  // while 4, 5, 6, 8 and 9 all name 3. A test that adds a row of its own has to call build() again
  // before it can find that row in the sheet.
  CellEditTest() {
    f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
    f.addRow(2, 1, 2, 2, QStringLiteral("分部"));
    f.addRow(3, 2, 3, 3, QStringLiteral("清单"));
    f.addRow(4, 3, 4, 4, QStringLiteral("子目"));
    f.addRow(7, 4, 5, 5, QStringLiteral("子目"));
    f.addRow(5, 3, 6, 4, QStringLiteral("估价"));
    f.addRow(6, 3, 7, 4, QStringLiteral("子目"));
    f.addRow(8, 3, 8, 4, QStringLiteral("材料"));
    f.addRow(9, 3, 9, 4, QStringLiteral("主材"));
    // The library number tells row 4 apart from row 6, which is also a 子目 but has none. The price
    // tests depend on that difference.
    f.set(4, "debh", QStringLiteral("1-1-6-1"));
    f.set(8, "deh", QStringLiteral("5503005"));
    f.set(8, "zc", 5.0);
    // The line repeats the row's code and price (5503005, 5), but its consumption is 2, so a test
    // can tell a consumption reset to 1 from one left alone.
    f.addLine(8, QStringLiteral("5503005"), 2, 5, 2, QStringLiteral("中(粗)砂"));
    f.set(9, "deh", QStringLiteral("zcb001"));
    f.set(9, "zc", 10.0);
    f.addLine(9, QStringLiteral("zcb001"), 1, 10, 5, QStringLiteral("钢筋"));
    f.addLine(4, QStringLiteral("1"), 3, 100, 1);
    f.build(4);
  }
  EditFixture f;
};

// The cell's own text is entered again, so old and new text are equal. The edit has to report no
// change and leave the list of marks empty.
TEST_F(CellEditTest, UnchangedTextStoresAndRecalculatesNothing) {
  const SheetEdit e = f.edit(4, kNameCol, f.cell(4, kNameCol));
  EXPECT_FALSE(e.changed);
  EXPECT_TRUE(f.marked().empty());
}

// A name has no part in the price, so it is stored without marking a row. The returned flag tells
// the caller to fit the name column to the new text.
TEST_F(CellEditTest, NameIsStoredAndTheColumnFitsAgain) {
  const SheetEdit e = f.edit(4, kNameCol, QStringLiteral("挖土方 运距50m"));
  EXPECT_TRUE(e.autoSizeName);
  EXPECT_EQ(f.field(4, "mc").toString(), QStringLiteral("挖土方 运距50m"));
  EXPECT_TRUE(f.marked().empty());
}

// A bill item does not keep a fee class itself. The typed class is handed to its direct children
// of kind 子目, here 4 and 6, and the bill item's own cell is emptied again.
TEST_F(CellEditTest, FeeClassOfABillItemGoesToItsSubItemsOnly) {
  f.edit(3, kFeeClassCol, QStringLiteral("2)机械土方"));
  // Both NULL and an empty string count as no fee class here.
  EXPECT_TRUE(f.field(3, "fy").isNull() || f.field(3, "fy").toString().isEmpty());
  EXPECT_TRUE(f.cell(3, kFeeClassCol).isEmpty());
  EXPECT_EQ(f.field(4, "fy").toString(), QStringLiteral("2)机械土方"));
  EXPECT_EQ(f.field(6, "fy").toString(), QStringLiteral("2)机械土方"));
  EXPECT_EQ(f.cell(6, kFeeClassCol), QStringLiteral("2)机械土方"));
  // The priced item, the material row and the sub-item's own child keep theirs.
  EXPECT_TRUE(f.field(5, "fy").isNull());
  EXPECT_TRUE(f.field(8, "fy").isNull());
  EXPECT_TRUE(f.field(7, "fy").isNull());
  // The comparison includes the order: the bill item is marked first, then its sub-items in sheet
  // order.
  const std::vector<Mark> expected{{'c', 3}, {'c', 4}, {'c', 6}};
  EXPECT_EQ(f.marked(), expected);
}

// On a sub-item the class stays in the row where it was typed, and that row is the single mark.
// Its bill item 3 is not listed.
TEST_F(CellEditTest, FeeClassOfASubItemRecalculatesTheRowAndTheUnit) {
  f.edit(6, kFeeClassCol, QStringLiteral("8)构造物I"));
  EXPECT_EQ(f.field(6, "fy").toString(), QStringLiteral("8)构造物I"));
  const std::vector<Mark> expected{{'c', 6}};
  EXPECT_EQ(f.marked(), expected);
}

// One row to type a price into and the kind it must have afterwards. The kind is a UTF-8 literal,
// so it is read with fromUtf8 before comparing.
struct PriceCase {
  qint64 id;
  const char* kindAfter;
};

class PriceEditTest : public CellEditTest, public ::testing::WithParamInterface<PriceCase> {};

// A 子目 without library number turns into an 估价 when a price is typed (row 6). One with a number
// stays a 子目 (row 4), and a chapter stays a chapter (row 2). The stored kind and the kind cell
// must agree, and the row is marked once.
TEST_P(PriceEditTest, PriceTypedIntoARowKeepsOrSetsItsKind) {
  const PriceCase c = GetParam();
  f.edit(c.id, kUnitPriceCol, QStringLiteral("123.5"));
  EXPECT_EQ(f.field(c.id, "lb").toString(), QString::fromUtf8(c.kindAfter));
  EXPECT_EQ(f.cell(c.id, kKindCol), QString::fromUtf8(c.kindAfter));
  EXPECT_DOUBLE_EQ(val(f.field(c.id, "dj")), 123.5);
  const std::vector<Mark> expected{{'c', c.id}};
  EXPECT_EQ(f.marked(), expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PriceEditTest,
                         ::testing::Values(PriceCase{6, "估价"},   // a sub-item without library number
                                           PriceCase{4, "子目"},   // with a library number
                                           PriceCase{2, "分部"}));  // a chapter

TEST_F(CellEditTest, QuantityFormulaBecomesTheQuantityAndTheQuantityLine) {
  f.edit(6, kFormulaCol, QStringLiteral("(1250*1)/100"));
  EXPECT_EQ(f.field(6, "jsgs").toString(), QStringLiteral("(1250*1)/100"));
  EXPECT_DOUBLE_EQ(val(f.field(6, "gcl")), 12.5);
  EXPECT_EQ(f.cell(6, kQuantityCol), QStringLiteral("12.5"));
  const auto line = f.db().queryOne(QStringLiteral("SELECT gs, gcl, \"row\" FROM gcl WHERE id = 6"));
  ASSERT_TRUE(line);
  EXPECT_EQ((*line)[0].toString(), QStringLiteral("1250*1"));
  EXPECT_DOUBLE_EQ(val((*line)[1]), 1250);
  EXPECT_EQ(val((*line)[2]), 1);
}

// The row's quantity is repeated in its content lines, so both places must hold 2.5 after the
// edit.
TEST_F(CellEditTest, QuantityReachesTheContentLines) {
  f.edit(4, kQuantityCol, QStringLiteral("2.5"));
  EXPECT_DOUBLE_EQ(val(f.field(4, "gcl")), 2.5);
  EXPECT_DOUBLE_EQ(val(f.db().scalar(QStringLiteral("SELECT gcl FROM hlb WHERE id = 4"))), 2.5);
}

// When a quantity entry is passed, the typed text goes to it and the storing and marking are left
// to it. The one given here just records its call, so nothing is marked.
TEST_F(CellEditTest, QuantityEntryTakesTypedQuantities) {
  std::vector<std::pair<int, QString>> entered;
  f.edit(4, kQuantityCol, QStringLiteral("50"), [&](int, int col, const QString& text) { entered.emplace_back(col, text); });
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(entered[0], std::make_pair(kQuantityCol, QStringLiteral("50")));
  EXPECT_TRUE(f.marked().empty());
}

// The text 2*a is kept as typed in jsgs, but it yields no value: the quantity stays 7 and no
// quantity line is written.
TEST_F(CellEditTest, FormulaThatCannotBeReadKeepsTheQuantity) {
  f.set(6, "gcl", 7.0);
  f.edit(6, kFormulaCol, QStringLiteral("2*a"));
  EXPECT_EQ(f.field(6, "jsgs").toString(), QStringLiteral("2*a"));
  EXPECT_DOUBLE_EQ(val(f.field(6, "gcl")), 7);
  EXPECT_EQ(f.count(QStringLiteral("gcl"), 6), 0);
}

TEST_F(CellEditTest, TextInANumericFieldIsNotStored) {
  // The 7 is written to the database after the sheets were built, so the cell does not show it
  // yet. When the cell reads 7 at the end, the refused edit has put the stored value back into it.
  f.set(6, "gcl", 7.0);
  f.edit(6, kQuantityCol, QStringLiteral("abc"));
  EXPECT_DOUBLE_EQ(val(f.field(6, "gcl")), 7);
  EXPECT_EQ(f.cell(6, kQuantityCol), QStringLiteral("7"));
}

// Name, unit and model of a material row are held twice, in the row and in its content line (mc,
// dw, xhgg). Three separate edits must each reach the line without undoing the one before.
TEST_F(CellEditTest, ResourceRowCarriesNameUnitAndModelIntoItsLine) {
  f.edit(8, kNameCol, QStringLiteral("中砂"));
  f.edit(8, kUnitCol, QStringLiteral("m3"));
  f.edit(8, kSpecCol, QStringLiteral("细度模数2.5"));
  const auto line = f.db().queryOne(QStringLiteral("SELECT mc, dw, xhgg FROM hlb WHERE id = 8"));
  EXPECT_EQ((*line)[0].toString(), QStringLiteral("中砂"));
  EXPECT_EQ((*line)[1].toString(), QStringLiteral("m3"));
  EXPECT_EQ((*line)[2].toString(), QStringLiteral("细度模数2.5"));
}

// Row 20 already carries code 5505016 at price 8. Typing that code into row 8 replaces its price 5
// by 8 in the row, the cell and the content line, so that one code has one price.
TEST_F(CellEditTest, NewCodeBringsThePriceAnotherRowHas) {
  f.addRow(20, 3, 20, 4, QStringLiteral("材料"));
  f.set(20, "deh", QStringLiteral("5505016"));
  f.set(20, "zc", 8.0);
  f.build(8);
  f.edit(8, kCodeCol, QStringLiteral("5505016"));
  EXPECT_DOUBLE_EQ(val(f.field(8, "zc")), 8);
  EXPECT_EQ(f.cell(8, kPriceCol), QStringLiteral("8"));
  const auto line = f.db().queryOne(QStringLiteral("SELECT cjid, scdj FROM hlb WHERE id = 8"));
  EXPECT_EQ((*line)[0].toString(), QStringLiteral("5505016"));
  EXPECT_DOUBLE_EQ(val((*line)[1]), 8);
  // Row 8 has to be among the marks. The test leaves open whether other rows are marked too.
  const std::vector<Mark> marked = f.marked();
  EXPECT_NE(std::find(marked.begin(), marked.end(), Mark{'c', 8}), marked.end());
}

// Rows 9 and 21 share zcb001 at price 10. Changing the price under the shared code would change
// row 21 as well, so row 9 gets a new code that begins with "zcb001." and row 21 keeps the old
// one.
TEST_F(CellEditTest, NewPriceOfAMainMaterialSharedByOtherRowsGetsACodeOfItsOwn) {
  f.addRow(21, 3, 21, 4, QStringLiteral("主材"));
  f.set(21, "deh", QStringLiteral("zcb001"));
  f.addLine(21, QStringLiteral("zcb001"), 1, 10, 5, QStringLiteral("钢筋"));
  f.build(9);
  // The consumption is put into the cell without being committed. The 1.02 found in the content
  // line later shows that the price edit also takes the consumption from the sheet.
  f.s1.grid().setText(f.row(9), kConsumptionCol, QStringLiteral("1.02"));
  f.edit(9, kPriceCol, QStringLiteral("12"));
  const QString code = f.field(9, "deh").toString();
  EXPECT_TRUE(code.startsWith(QStringLiteral("zcb001."))) << code.toStdString();
  EXPECT_EQ(f.cell(9, kCodeCol), code);
  const auto line = f.db().queryOne(QStringLiteral("SELECT cjid, shl, scdj FROM hlb WHERE id = 9"));
  EXPECT_EQ((*line)[0].toString(), code);
  EXPECT_DOUBLE_EQ(val((*line)[1]), 1.02);
  EXPECT_DOUBLE_EQ(val((*line)[2]), 12);
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT cjid FROM hlb WHERE id = 21")).toString(), QStringLiteral("zcb001"));
  EXPECT_DOUBLE_EQ(val(f.field(9, "zc")), 12);
}

// The content line starts with consumption 2, so the 1 found after typing x was really written and
// is not the old value left standing.
TEST_F(CellEditTest, ConsumptionThatIsNoNumberCountsOne) {
  f.edit(8, kConsumptionCol, QStringLiteral("x"));
  EXPECT_DOUBLE_EQ(val(f.db().scalar(QStringLiteral("SELECT shl FROM hlb WHERE id = 8"))), 1);
  f.edit(8, kConsumptionCol, QStringLiteral("1.5"));
  EXPECT_DOUBLE_EQ(val(f.db().scalar(QStringLiteral("SELECT shl FROM hlb WHERE id = 8"))), 1.5);
}

// Unlike a material row, a 配合比 row does not pass its new name on to its content line, which keeps
// C25混凝土.
TEST_F(CellEditTest, MixRowChangesItselfOnly) {
  f.addRow(22, 3, 22, 4, QStringLiteral("配合比"));
  f.addLine(22, QStringLiteral("1501001"), 1, 200, 4, QStringLiteral("C25混凝土"));
  f.build(22);
  f.edit(22, kNameCol, QStringLiteral("C30混凝土"));
  EXPECT_EQ(f.field(22, "mc").toString(), QStringLiteral("C30混凝土"));
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT mc FROM hlb WHERE id = 22")).toString(), QStringLiteral("C25混凝土"));
}

TEST_F(CellEditTest, TickIsStoredOnEveryClickWithoutRecalculation) {
  // The column is looked up by its field name, and the test stops here if the layout does not have
  // it.
  const int col = f.s1.layout().colOf(QStringLiteral("tj"));
  ASSERT_GT(col, 0);
  f.s1.grid().setChecked(f.row(4), col, true);
  // Both clicks pass the same old text, -1, and both must be stored: -1 for ticked, 0 for cleared.
  // Comparing old and new text therefore must not decide whether a tick is saved.
  afterEdit(f.doc, f.s1, f.row(4), col, QStringLiteral("-1"));
  EXPECT_EQ(val(f.field(4, "tj")), -1);
  f.s1.grid().setChecked(f.row(4), col, false);
  afterEdit(f.doc, f.s1, f.row(4), col, QStringLiteral("-1"));
  EXPECT_EQ(val(f.field(4, "tj")), 0);
  EXPECT_TRUE(f.marked().empty());
}

TEST_F(CellEditTest, BlankRowStoresNothing) {
  // The kind is removed in the database alone and the sheet is not built again, so it is the
  // stored kind that makes the row blank for savecell. The name given when the row was added
  // stays.
  f.db().execute(QStringLiteral("UPDATE tjb SET lb = NULL WHERE id = 6"));
  sheet::savecell(f.doc, f.s1, f.row(6), 6, kNameCol, QStringLiteral("x"));
  EXPECT_EQ(f.field(6, "mc").toString(), QStringLiteral("子目6"));
}

}  // namespace

// One formula cannot stand for several quantity lines, so savegclgs returns false and the three
// lines keep their formula '1'.
TEST(SaveGclgs, RowWithSeveralLinesIsLeftAlone) {
  EditFixture f;
  for (int i = 1; i <= 3; ++i)
    f.db().execute(QStringLiteral("INSERT INTO gcl (id, \"row\", gs, gcl) VALUES (5, ?, '1', 1)"), {i});
  QString formula = QStringLiteral("2*3"), value;
  EXPECT_FALSE(sheet::savegclgs(f.db(), 5, formula, value));
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM gcl WHERE id = 5 AND gs = '1'")).toInt(), 3);
}

// Formula and value are passed by reference and come back as stored: the formula without its unit
// factor, and the value as text. The same row is used throughout, so each later call overwrites
// the line of the call before.
TEST(SaveGclgs, FormulaIsStoredWithItsValue) {
  EditFixture f;
  QString formula = QStringLiteral("12.5*4"), value;
  EXPECT_TRUE(sheet::savegclgs(f.db(), 5, formula, value));
  EXPECT_EQ(formula, QStringLiteral("12.5*4"));
  EXPECT_EQ(value, QStringLiteral("50"));
  // The outer brackets and /100 are dropped, so the value is 1250 and not 12.5.
  formula = QStringLiteral("(1250*1)/100");
  EXPECT_TRUE(sheet::savegclgs(f.db(), 5, formula, value));
  EXPECT_EQ(formula, QStringLiteral("1250*1"));
  EXPECT_EQ(value, QStringLiteral("1250"));
  // Two calls have left one line, so the second replaced the first instead of adding to it.
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM gcl WHERE id = 5")).toInt(), 1);
  // Parentheses that are not the division by a unit factor stay as typed.
  formula = QStringLiteral("2*(3+4)");
  EXPECT_TRUE(sheet::savegclgs(f.db(), 5, formula, value));
  EXPECT_EQ(formula, QStringLiteral("2*(3+4)"));
  EXPECT_EQ(value, QStringLiteral("14"));
  // A bracket closed before the division does not make the whole formula a divided one.
  formula = QStringLiteral("(2+3)*(4+1)/5");
  EXPECT_TRUE(sheet::savegclgs(f.db(), 5, formula, value));
  EXPECT_EQ(formula, QStringLiteral("(2+3)*(4+1)/5"));
  EXPECT_EQ(value, QStringLiteral("5"));
  // Here the first bracket closes right before the division, so it encloses the whole dividend.
  // The line gets (2+3)*4 with the value 20, not 2.
  formula = QStringLiteral("((2+3)*4)/10");
  EXPECT_TRUE(sheet::savegclgs(f.db(), 5, formula, value));
  EXPECT_EQ(formula, QStringLiteral("(2+3)*4"));
  EXPECT_EQ(value, QStringLiteral("20"));
}

// The same edits as commands of the write path on the sample project: the row and the unit are
// computed at once, and the sheet and the status bar follow the announcement.
class EngineEditTest : public ostrel::test::ContentTest {
 protected:
  // The quota is filled into row 4 and committed before the sheets are built, so that their cells
  // start with the computed figures.
  EngineEditTest() : s1_(1), s10_(10) {
    calc::Operation op(doc_);
    content::setxm(doc_, content::FillKind::Quota, 1, 4, QStringLiteral("1-1-6-1"), false);
    op.commit();
    settjb(doc_, s1_, s10_);
    s1_.grid().outline(-1);
  }
  // The total as stored in the database; tests compare the cell text with it separately.
  double hj(qint64 id) const { return val(field(id, "hj")); }
  // Types text into a cell of row id and enters it, as one command (a quantity as the window enters it).
  void edit(qint64 id, int col, const QString& text) {
    // The new text has to be in the cell before afterEdit is called, which is given the old text
    // alone. The operation encloses the edit, and its commit computes what the edit marked, so
    // totals can be read as soon as this returns.
    const int r = s1_.findRow(id);
    const QString old = s1_.grid().text(r, col);
    s1_.grid().setText(r, col, text);
    calc::Operation op(doc_);
    afterEdit(doc_, s1_, r, col, old, [&](int row, int c, const QString& typed) { jsgclzm(doc_, s1_, row, typed, c); });
    op.commit();
  }
  SheetGrid s1_;
  SheetGrid s10_;
};

TEST_F(EngineEditTest, QuantityEditRecalculatesTheRowAndTheUnit) {
  const double before = hj(4);
  ASSERT_GT(before, 0);
  const int r = s1_.findRow(4);
  const QString old = s1_.grid().text(r, kQuantityCol);
  s1_.grid().setText(r, kQuantityCol, QStringLiteral("2.5"));
  // The follower must exist before the commit, since it gets the status text and updates the sheet
  // from the announcement the commit makes.
  ostrel::test::FollowFigures follow(doc_, {&s1_});
  calc::Operation op(doc_);
  afterEdit(doc_, s1_, r, kQuantityCol, old);
  op.commit();
  const QString status = follow.status;
  // The total grows in proportion to the quantity. The tolerance leaves room for rounding of the
  // stored amounts.
  EXPECT_NEAR(hj(4), before * 2.5 / val(old), 0.02);
  EXPECT_NEAR(hj(3), hj(4), 0.005);
  EXPECT_EQ(s1_.grid().text(s1_.findRow(4), kTotalCol), numberText(hj(4)));
  EXPECT_EQ(s1_.grid().text(s1_.findRow(3), kTotalCol), numberText(hj(3)));
  EXPECT_TRUE(status.startsWith(QStringLiteral("工程造价:"))) << status.toStdString();
}


// A 总额 bill item (竣工文件) without sub-items is priced by the unit price typed into it, as its
// fixed amount, and a whole recalculation keeps it; its chapter and the unit add it up; a new
// quantity keeps the unit price.
TEST_F(EngineEditTest, AUnitPriceTypedOnABillItemWithoutSubItemsIsKept) {
  doc_.gcdb.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl) "
                                   "VALUES (50, 2, 1, 2, 10, 3, '清单', '102-1', '竣工文件', '总额', 1)"));
  // The new row is known to the database alone until the sheets are built again; edit() looks it
  // up in the sheet.
  settjb(doc_, s1_, s10_);
  s1_.grid().outline(-1);
  edit(50, kUnitPriceCol, QStringLiteral("30000"));
  EXPECT_DOUBLE_EQ(hj(50), 30000);
  EXPECT_NEAR(hj(2), hj(3) + 30000, 0.005);
  EXPECT_EQ(field(50, "lb").toString(), QStringLiteral("清单")) << "it stays a bill item";
  {
    calc::Operation op(doc_);
    // Marks the whole of sheet 1, so that row 50 is computed anew from what is stored and not from
    // the edit just made.
    calc::markSheetRecalculation(doc_, doc_.dqsy, 1);
    op.commit();
  }
  EXPECT_DOUBLE_EQ(hj(50), 30000) << "a whole recalculation keeps the price";
  EXPECT_NEAR(hj(1), hj(3) + 30000, 0.005);
  // The typed price is kept as text in js, the field that otherwise holds a base formula.
  EXPECT_EQ(field(50, "js").toString(), QStringLiteral("30000"));
  // With quantity 2 the amount becomes 2 * 30000 = 60000, and the unit price stays as typed.
  edit(50, kQuantityCol, QStringLiteral("2"));
  EXPECT_DOUBLE_EQ(hj(50), 60000);
  EXPECT_DOUBLE_EQ(val(field(50, "dj")), 30000);
  // A total typed in is the amount.
  edit(50, kTotalCol, QStringLiteral("45000"));
  // The quantity is still 2, yet the amount is 45000 and not 90000: a typed total is not
  // multiplied.
  EXPECT_DOUBLE_EQ(hj(50), 45000);
}

// 暂列金额 takes its amount from its base formula: a price typed into it would be replaced at once,
// so it is refused before anything is stored.
TEST_F(EngineEditTest, APriceTypedOnARowWithABaseFormulaIsRefused) {
  doc_.gcdb.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, gcl, js, bl) "
                                   "VALUES (51, 2, 1, 1, 11, 2, '分部', '900', '暂列金额', 1, 'zdj*0.05', 'ZLJE')"));
  for (const int col : {kUnitPriceCol, kTotalCol}) {
    // The refusal comes back as a message that quotes the base formula; an empty result means the
    // entry may go on.
    const auto refused = entryRefusal(doc_, col, QStringLiteral("200000"), 51);
    ASSERT_TRUE(refused) << col;
    EXPECT_TRUE(refused->contains(QStringLiteral("zdj*0.05"))) << refused->toStdString();
  }
  EXPECT_FALSE(entryRefusal(doc_, kQuantityCol, QStringLiteral("2"), 51)) << "its quantity is typed";
  EXPECT_FALSE(entryRefusal(doc_, kUnitPriceCol, QStringLiteral("200000"), 3));
  // Once a fixed amount (设置基数计算 200000), a typed price replaces it.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET js = '200000' WHERE id = 51"));
  EXPECT_FALSE(entryRefusal(doc_, kUnitPriceCol, QStringLiteral("250000"), 51));
  // The checks above needed the document alone. The edit that follows needs row 51 in the sheet,
  // so the sheets are built now.
  settjb(doc_, s1_, s10_);
  s1_.grid().outline(-1);
  edit(51, kUnitPriceCol, QStringLiteral("250000"));
  EXPECT_DOUBLE_EQ(hj(51), 250000);
  EXPECT_EQ(field(51, "js").toString(), QStringLiteral("250000"));
}
