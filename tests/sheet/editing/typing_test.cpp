// Typing codes into the estimate sheet: each kind of code fills the row it is typed into, the row
// and the unit are recalculated at once to the figures a full recalculation gives, and the status
// text reports the unit total.

#include "sheet/editing/typing.h"

#include "calc/engine.h"
#include "sheet/editing/celledit.h"
#include "library/quotas/quotatables.h"
#include "store/numbers/values.h"
#include "sheet/typingfixture.h"

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

// The tests type codes into rows of the estimate sheet with type() and then compare the places
// that must agree: the stored fields read by field(), the grid texts read by text() and the status
// text kept by follow_. Row 1 carries the unit total in hj. Content lines are the hlb rows with
// the sheet row's id, so a row without content counts 0. The TypedCodes tests need no document, as
// they check functions that work on the typed text alone.
class TypingTest : public test::TypingFixture {
 protected:
  double total() const { return field(1, "hj").toDouble(); }
  int lineCount(qint64 id) const { return doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = ?"), {id}).toInt(); }
};

TEST_F(TypingTest, EachKindOfCodeFillsItsRowAndTheTotalFollows) {
  // A numeric quota number: typed "7" below a sub-item of chapter 1 means 1-7.
  doc_.dedb.execute(QStringLiteral("INSERT INTO DEB (id, deh, mc, dw, dergf, sybh) VALUES (901, '7', '数字定额', 'm3', 10, '3'), "
                                   "(902, '1-7', '人工整修边坡', '100m2', 300, '3')"));
  // This single decjb line is why the numeric case below expects one content line. Quota 7 is a
  // decoy: if the chapter were not put before the typed number, the row would get its name and
  // unit instead of those of 1-7.
  doc_.dedb.execute(QStringLiteral("INSERT INTO decjb (deh, cjid, sl) VALUES ('1-7', '1', 6.1)"));
  const qint64 earth = 4;
  const qint64 labour = addRow(3, 4, QStringLiteral("子目"));
  const qint64 cement = addRow(3, 4, QStringLiteral("子目"));
  const qint64 numeric = addRow(3, 4, QStringLiteral("子目"));
  const qint64 section = addRow(2, 3, QStringLiteral("分项"));

  const struct {
    qint64 id;
    const char* typed;
    const char* lb;
    const char* deh;
    const char* mc;
    const char* dw;
    const char* jsgs;
    // The quantity is the formula's result, and the divisor follows the unit: 1250 in units of
    // 1000m3 gives 1.25, in units of 100m2 it gives 12.5. The resource rows and the section have
    // no formula and stay at 0.
    double gcl;
    int lines;
  } cases[] = {
      {earth, "1-1-9-5", "子目", "1-1-9-5", "1.0m3以内挖掘机挖装普通土", "1000m3", "(1250*1)/1000", 1.25, 3},
      {labour, "1", "人工", "1", "人工", "工日", "", 0, 1},
      {cement, "832", "材料", "832", "32.5级水泥", "t", "", 0, 1},
      {numeric, "7", "子目", "1-7", "人工整修边坡", "100m2", "(1250*1)/100", 12.5, 1},
      {section, "1020101", "分项", "1020101", "清理与掘除", "m2", "", 0, 0},
  };
  // The order of the cases matters: 7 becomes 1-7 because the first case has by then put 1-1-9-5
  // into a sub-item above. The codes 1 and 832 typed in between have no dash, so they offer no
  // chapter.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Read anew in each round, because the rows filled earlier already count in the total.
    const double before = total();
    ASSERT_TRUE(type(c.id, QString::fromUtf8(c.typed)));
    EXPECT_EQ(field(c.id, "lb").toString(), QString::fromUtf8(c.lb));
    EXPECT_EQ(field(c.id, "deh").toString(), QString::fromUtf8(c.deh));
    EXPECT_EQ(field(c.id, "mc").toString(), QString::fromUtf8(c.mc));
    EXPECT_EQ(field(c.id, "dw").toString(), QString::fromUtf8(c.dw));
    EXPECT_EQ(field(c.id, "jsgs").toString(), QString::fromUtf8(c.jsgs));
    EXPECT_DOUBLE_EQ(field(c.id, "gcl").toDouble(), c.gcl);
    EXPECT_EQ(lineCount(c.id), c.lines);
    // The grid shows the filled row, the status bar the unit total.
    EXPECT_EQ(text(c.id, kCodeCol), QString::fromUtf8(c.deh));
    EXPECT_EQ(text(c.id, kNameCol), QString::fromUtf8(c.mc));
    EXPECT_EQ(follow_.status, calc::statusText(total()));
    if (c.gcl > 0) {
      EXPECT_GT(total(), before) << "a sub-item with a quantity adds to the total";
    }
  }

  // The figures the typing left are those of a full recalculation.
  const double typedTotal = total();
  const double earthTotal = field(earth, "hj").toDouble();
  EXPECT_GT(earthTotal, 0);
  EXPECT_EQ(text(1, 10), gridText(field(1, "hj"))) << "the total row is redrawn";
  // Both figures had to be read before this call, which computes the unit's figures again. Equal
  // values afterwards show that the recalculation done while typing missed nothing.
  calc::recalculateUnit(doc_, 1);
  EXPECT_DOUBLE_EQ(total(), typedTotal);
  EXPECT_DOUBLE_EQ(field(earth, "hj").toDouble(), earthTotal);
}

TEST_F(TypingTest, ACodeTheLibraryDoesNotKnowLeavesTheRow) {
  EXPECT_FALSE(type(4, QStringLiteral("9-9-9-9")));
  EXPECT_FALSE(type(4, QStringLiteral("123456")));  // numeric: read as a material code
  EXPECT_TRUE(field(4, "mc").isNull());
  EXPECT_EQ(lineCount(4), 0);
  // Nothing valid was typed in this test, so an empty status shows that neither refused code
  // announced a new total.
  EXPECT_TRUE(follow_.status.isEmpty());
}

TEST_F(TypingTest, ReplacingAQuotaReplacesItsContent) {
  ASSERT_TRUE(type(4, QStringLiteral("1-1-9-5")));
  ASSERT_TRUE(type(4, QStringLiteral("2-1-7-5"), true));
  EXPECT_EQ(field(4, "deh").toString(), QStringLiteral("2-1-7-5"));
  // The table above gives 1-1-9-5 three lines, so 9 here would mean that the old quota's lines
  // were left beside the new ones.
  EXPECT_EQ(lineCount(4), 6) << "only the new quota's lines";
}

TEST_F(TypingTest, ACombinedExpressionFillsTheRowWithTheCombination) {
  ASSERT_TRUE(type(4, QStringLiteral("2-1-7-5+2-1-7-6*2")));
  EXPECT_EQ(field(4, "deh").toString(), QStringLiteral("2-1-7-5+2-1-7-6*2")) << "the row keeps the whole expression";
  EXPECT_EQ(field(4, "debh").toString(), QStringLiteral("2-1-7-5")) << "the main quota";
  EXPECT_EQ(field(4, "mc").toString(), QStringLiteral("水泥稳定碎石基层 水泥剂量5% 压实厚度15cm"));
  const auto shl = [this](const char* code) {
    return doc_.gcdb.scalar(QStringLiteral("SELECT shl FROM hlb WHERE id = 4 AND cjid = ?"), {QString::fromUtf8(code)}).toDouble();
  };
  // The second quota's lines are added into those of the first with the same cjid, not appended,
  // so the count is that of 2-1-7-5 alone.
  EXPECT_EQ(lineCount(4), 6);
  // Each consumption is the main quota's plus twice the other's: 6.8 + 0.9 = 7.7 here, then 16.497
  // + 2.2 = 18.697 and 0.22 + 0.02 = 0.24.
  EXPECT_DOUBLE_EQ(shl("1"), 6.8 + 2 * 0.45);
  EXPECT_DOUBLE_EQ(shl("832"), 16.497 + 2 * 1.1);
  EXPECT_DOUBLE_EQ(shl("1205"), 0.22 + 2 * 0.01);
  EXPECT_EQ(text(4, kCodeCol), QStringLiteral("2-1-7-5+2-1-7-6*2"));
  EXPECT_EQ(follow_.status, calc::statusText(field(1, "hj").toDouble()));
  EXPECT_GT(field(4, "hj").toDouble(), 0);

  // A star alone: its quota is the main quota.
  const qint64 twice = addRow(3, 4, QStringLiteral("子目"));
  ASSERT_TRUE(type(twice, QStringLiteral("2-1-7-6*2")));
  EXPECT_EQ(field(twice, "debh").toString(), QStringLiteral("2-1-7-6"));
  // 2-1-7-6 has 0.45 of resource 1, as in the sum above, and the star doubles it.
  EXPECT_DOUBLE_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT shl FROM hlb WHERE id = ? AND cjid = '1'"), {twice}).toDouble(), 0.9);
}

// The main quota is the text before the first plus, and only without a plus the text before the
// star. So a*2+b gives a*2, with its factor, and an expression that begins with a plus has an
// empty main quota.
TEST(TypedCodes, CombinedExpressionsAndTheirMainQuota) {
  const struct {
    const char* code;
    bool combined;
    const char* main;
  } cases[] = {{"2-1-7-5", false, "2-1-7-5"},
               {"a+b*2", true, "a"},
               {"a*2", true, "a"},
               {"a*2+b", true, "a*2"},
               {"+b", true, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(isCombinedCode(QString::fromUtf8(c.code)), c.combined) << c.code;
    EXPECT_EQ(mainQuotaOf(QString::fromUtf8(c.code)), QString::fromUtf8(c.main)) << c.code;
  }
}

// The question is asked only when both texts are there; a row lacking either one is filled without
// asking. The question joins code and kind with nothing between them.
TEST(TypedCodes, TheReplaceQuestion) {
  EXPECT_TRUE(asksToReplace(QStringLiteral("1-1-9-5"), QStringLiteral("挖土方")));
  EXPECT_FALSE(asksToReplace(QString(), QStringLiteral("挖土方")));
  EXPECT_FALSE(asksToReplace(QStringLiteral("1-1-9-5"), QString()));
  EXPECT_EQ(replaceQuestion(QStringLiteral("1-1-9-5"), QStringLiteral("子目")), QStringLiteral("当前[1-1-9-5子目]已存在,是否替换"));
}

// Without a dash there is no filter at all, which callers must check before using the result.
// Blanks around the typed text do not matter.
TEST(TypedCodes, TheTypedAheadListNeedsADash) {
  EXPECT_FALSE(typedAheadFilter(QStringLiteral("11")));
  EXPECT_TRUE(typedAheadFilter(QStringLiteral(" 1-1 ")));
}

TEST_F(TypingTest, TheTypedAheadListNarrowsAndWidens) {
  library::QuotaTable quotas(library::QuotaLibrary(doc_.dedb), QStringLiteral("deb"));
  // The filter is dereferenced unchecked, so each text counted here must contain a dash.
  const auto count = [&](const QString& typed) { return quotas.list(*typedAheadFilter(typed)).size(); };
  EXPECT_EQ(count(QStringLiteral("1-1")), 28u);
  // The match is on the beginning of the code and not on whole parts between dashes, so 1-1-1 also
  // lists 1-1-18. The 3 quotas counted next are among these 18.
  EXPECT_EQ(count(QStringLiteral("1-1-1")), 18u) << "1-1-1, 1-1-11, 1-1-12, 1-1-15 and 1-1-18";
  EXPECT_EQ(count(QStringLiteral("1-1-18")), 3u);
}

TEST_F(TypingTest, ResolvingANumericCode) {
  // The library needs a quota numbered 7 for the bare number to resolve as a quota; 832 is
  // expected to come out as a resource.
  doc_.dedb.execute(QStringLiteral("INSERT INTO DEB (id, deh, mc, dw) VALUES (901, '7', '数字定额', 'm3')"));
  // No dashed sub-item above: the number stays as typed.
  EXPECT_EQ(resolveCode(doc_, sheet1_, row(4), QStringLiteral("7")).code, QStringLiteral("7"));
  EXPECT_EQ(resolveCode(doc_, sheet1_, row(4), QStringLiteral("7")).kind, content::FillKind::Quota);
  EXPECT_EQ(resolveCode(doc_, sheet1_, row(4), QStringLiteral("832")).kind, content::FillKind::Resource);
  EXPECT_EQ(resolveCode(doc_, sheet1_, row(4), QStringLiteral("1-1-9-5")).kind, content::FillKind::Quota);
  ASSERT_TRUE(type(4, QStringLiteral("2-1-7-5")));
  const qint64 below = addRow(3, 4, QStringLiteral("子目"));
  // The chapter is the part before the first dash of the sub-item above: 2-1-7-5 gives 2, and the
  // typed 7 becomes 2-7.
  EXPECT_EQ(resolveCode(doc_, sheet1_, row(below), QStringLiteral("7")).code, QStringLiteral("2-7"));
}

// The answer is a row and whether to insert after it. The last argument is the mark that asks for
// a new row. The checks with an empty next row must come before a code is typed into it, since
// that changes the answer.
TEST_F(TypingTest, EnterAfterTheQuantity) {
  const qint64 second = addRow(3, 4, QStringLiteral("子目"));
  // Not marked: the cursor goes down one row.
  EXPECT_EQ(afterQuantity(sheet1_, row(4), false).row, row(second));
  EXPECT_FALSE(afterQuantity(sheet1_, row(4), false).insert);
  // Marked, the next row an empty sub-item: the new row goes after the typed one.
  EXPECT_EQ(afterQuantity(sheet1_, row(4), true).row, row(4));
  EXPECT_TRUE(afterQuantity(sheet1_, row(4), true).insert);
  // Marked, the next row a sub-item with a code: the new row goes after it.
  ASSERT_TRUE(type(second, QStringLiteral("1-1-9-5")));
  EXPECT_EQ(afterQuantity(sheet1_, row(4), true).row, row(second));
  // The last row stays where it is.
  EXPECT_EQ(afterQuantity(sheet1_, row(second), false).row, row(second));
}

TEST_F(TypingTest, AMaterialCodeForAContentLine) {
  const auto m = typedMaterial(doc_, QStringLiteral("832"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->mc, QStringLiteral("32.5级水泥"));
  EXPECT_EQ(m->xhgg, QStringLiteral("P.O 32.5"));
  EXPECT_EQ(m->dw, QStringLiteral("t"));
  EXPECT_DOUBLE_EQ(m->dedj, 320);
  // The two prices differ in the library, so a mix-up of dedj and scdj would show.
  EXPECT_DOUBLE_EQ(m->scdj, 380);
  EXPECT_FALSE(typedMaterial(doc_, QStringLiteral("nothing")));
}

TEST_F(TypingTest, TheCodeCellIsStoredOnTheRow) {
  // This stores the cell through savecell alone, without the filling that type() does, so it shows
  // what the cell edit itself changes.
  const auto storeCode = [this](qint64 id, const QString& code) {
    command([&] { sheet::savecell(doc_, sheet1_, row(id), id, kCodeCol, code); });
  };
  storeCode(4, QStringLiteral("1-1-9-5"));
  EXPECT_EQ(field(4, "deh").toString(), QStringLiteral("1-1-9-5"));
  ASSERT_TRUE(type(4, QStringLiteral("832")));
  // Typing 832 made row 4 a material row with one content line, and a new code must reach that
  // line's cjid as well as the row.
  storeCode(4, QStringLiteral("866"));
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT cjid FROM hlb WHERE id = 4")).toString(), QStringLiteral("866"))
      << "a material row's line follows its code";
  const qint64 blank = addRow(3, 4, QString());
  storeCode(blank, QStringLiteral("x"));
  EXPECT_TRUE(field(blank, "deh").isNull()) << "a row without kind stores nothing";
}

}  // namespace
