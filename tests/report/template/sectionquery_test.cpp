/*
 * Checks how section settings become the conditions and the name column of a report query, and how
 * they are read back from one. The tests fill a SectionSettings, hand it to the compose functions
 * and compare the SQL as exact text, so a changed space or a changed order of terms fails. The
 * last test feeds a composed query to the reader and expects equal settings.
 */
#include "report/template/sectionquery.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel::report;

// It has the three parts that composing treats differently: a "名称" column that can be replaced, a
// where that is replaced, and an order by that must stay.
const QString kQuery = QStringLiteral("select deh as 编号, mc as 名称, hj as 合价 from tjb where lbid>=2 order by syid");

struct ComposeCase {
  const char* what;
  SectionSettings settings;
  const char* conditions;
};

SectionSettings make(bool est, bool meas, bool total, bool chapters, bool bills, bool subs, bool zero) {
  SectionSettings s;
  s.estimateSheet = est;
  s.measureSheet = meas;
  s.totalRows = total;
  s.chapters = chapters;
  s.billItems = bills;
  s.subItems = subs;
  s.skipZero = zero;
  return s;
}

// Depths are those of tjb.lbid: 1 total row, 2 chapters, 3 bill and section items, 4+ sub-items.
TEST(SectionQuery, ConditionsFromTheBoxes) {
  // Terms run sheet by sheet and then by depth, joined with "or"; "and" binds tighter, so no inner
  // brackets are needed. With skipZero, chapters and sub-items get a zero test while total rows
  // and bill items get none. Estimate sub-items test hj+zcf after a chapter term but hj alone when
  // they come first.
  const ComposeCase cases[] = {
      {"chapters and sub-items without zero totals", make(true, false, false, true, false, true, true),
       "bg=1 and lbid=2 and hj<>0 or bg=1 and lbid>=4 and hj+zcf<>0"},
      {"sub-items first test the total alone", make(true, false, false, false, false, true, true), "bg=1 and lbid>=4 and hj<>0"},
      {"measures sheet bill items only", make(false, true, false, false, true, false, false), "bg=10 and lbid=3"},
      {"both sheets, total rows and bills", make(true, true, true, false, true, false, true),
       "bg=1 and lbid=1 or bg=1 and lbid=3 or bg=10 and lbid=1 or bg=10 and lbid=3"},
      {"measures sub-items after chapters", make(false, true, false, true, false, true, true),
       "bg=10 and lbid=2 and hj<>0 or bg=10 and lbid>=4 and hj<>0"},
      {"no sheet chosen", make(false, false, true, true, true, true, false), ""},
  };
  for (const ComposeCase& c : cases) {
    const QString expected = QString::fromUtf8(c.conditions);
    EXPECT_EQ(composeConditions(c.settings), expected) << c.what;
  }
}

TEST(SectionQuery, QueryKeepsSelectAndOrderAndReadsTheSheetItself) {
  SectionSettings s = make(true, false, false, true, true, false, false);
  EXPECT_EQ(composeSectionQuery(kQuery, s),
            QStringLiteral("select deh as 编号, mc as 名称, hj as 合价 from tjb t where (bg=1 and lbid=2 or bg=1 and lbid=3) order by syid"));
  // Nothing chosen, or no where: unchanged.
  EXPECT_EQ(composeSectionQuery(kQuery, SectionSettings{}), kQuery);
  EXPECT_EQ(composeSectionQuery(QStringLiteral("select mc as 名称 from tjb"), s), QStringLiteral("select mc as 名称 from tjb"));
}

TEST(SectionQuery, NameColumnFromTheBoxes) {
  EXPECT_EQ(composeNameExpression(true, false, false), QStringLiteral("mc"));
  // The heading 【项目特征】 appears only when the part is joined to another one. The ifnull matters
  // there, because in SQL joining a NULL with || would make the whole name NULL.
  EXPECT_EQ(composeNameExpression(false, true, false), QStringLiteral("ifnull(xmtz,'')"));
  EXPECT_EQ(composeNameExpression(true, true, true),
            QStringLiteral("mc || char(10) || '【项目特征】' || char(10) || ifnull(xmtz,'') || char(10) || '【工作内容】' || char(10) || ifnull(nr,'')"));
  EXPECT_EQ(composeNameExpression(false, false, false), QString());

  SectionSettings s = make(true, false, false, false, true, false, false);
  s.nameExpression = composeNameExpression(true, true, false);
  const QString q = composeSectionQuery(kQuery, s);
  EXPECT_TRUE(q.startsWith(QStringLiteral("select deh as 编号, mc || char(10) || '【项目特征】' || char(10) || ifnull(xmtz,'') as 名称, hj")));
  // A query without "as 名称" keeps its select part.
  const QString plain = QStringLiteral("select deh, mc from tjb where lbid=3");
  EXPECT_TRUE(composeSectionQuery(plain, s).startsWith(QStringLiteral("select deh, mc from tjb t where")));
}

TEST(SectionQuery, SettingsReadBackFromAComposedQuery) {
  SectionSettings s = make(true, true, true, true, false, true, true);
  s.nameExpression = composeNameExpression(true, false, true);
  // The reader works out the name flags from the expression in the query, so they must be set here
  // to match.
  s.name = true;
  s.workContent = true;
  EXPECT_EQ(readSectionSettings(composeSectionQuery(kQuery, s)), s);
  // bg=10 alone does not read as the estimate sheet.
  const SectionSettings measures = readSectionSettings(QStringLiteral("select mc as 名称 from tjb t where t.bg=10 and lbid=3"));
  // The text "bg=1" is also the beginning of "bg=10", so a plain substring search would tick both
  // sheets.
  EXPECT_TRUE(measures.measureSheet);
  EXPECT_FALSE(measures.estimateSheet);
  EXPECT_TRUE(measures.billItems);
  EXPECT_EQ(readSectionSettings(QStringLiteral("select mc as 名称 from tjb")), SectionSettings{});
}

}  // namespace
