// The component grid of the lower pane: the composition of a mix line as the row sees it, and a
// composition edited there saved with its price on the content line, the row's override and the
// project's breakdown.

#include "sheet/lowerpane/components.h"
#include "content/lineprices.h"
#include "sheet/lowerpane/detail.h"
#include "sheet/typingfixture.h"
#include "grid/gridmodel.h"
#include "store/numbers/values.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

// Every test starts from one sub-item with two linked grids: content_ lists the sub-item's lines,
// and components_ shows the composition of the line at line_. Tests change components_, commit
// through type() and then compare both grids with the tables.
class ComponentsTest : public test::TypingFixture {
 protected:
  // A sub-item of quota 4-6-1-2, which uses concrete 1812, with its content and the concrete's
  // composition shown.
  void SetUp() override {
    id_ = addRow(3, 4, QStringLiteral("子目"));
    content::setxm(doc_, content::FillKind::Quota, 1, id_, QStringLiteral("4-6-1-2"), false);
    // The quota must be filled in before this load, because the grid lists the lines that the fill
    // created; the search for 1812 in turn needs the loaded grid.
    loadrcj(doc_, content_, id_, 2, false);
    line_ = content_.findRow(QStringLiteral("1812"), 1, 0);
    // The search starts at row 1, below the heading, so a hit is 1 or more. The assertion stops
    // the setup before a miss is used as a row number.
    ASSERT_GT(line_, 0);
    ASSERT_TRUE(loadComponents(doc_, components_, content_.rowData(line_).toLongLong()));
  }
  int component(const QString& code) const { return components_.findRow(code, 1, 0); }
  // Plays the pane's part in an edit: the new text is already in the cell when componentEdited
  // runs, so the old text has to be read first and passed along. The result tells whether the edit
  // was saved.
  bool type(int row, int col, const QString& text) {
    const QString old = components_.text(row, col);
    components_.setText(row, col, text);
    bool saved = false;
    command([&] { saved = componentEdited(doc_, 1, components_, content_, line_, row, col, old); });
    return saved;
  }
  // Turns two-column rows into strings such as "832=0.5". The second column goes through val and
  // numberText, so the comparison is by number text; the order is whatever the query asks for.
  QStringList codes(const QString& sql, const QVariantList& params) const {
    QStringList list;
    for (const store::Row& r : doc_.gcdb.query(sql, params)) list << r[0].toString() + QLatin1Char('=') + numberText(val(r[1]));
    return list;
  }

  qint64 id_ = 0;
  // A row number in content_, not a database key. The key, hlb.stid, is the row data of that grid
  // row.
  int line_ = 0;
  GridModel content_;
  GridModel components_;
};

TEST_F(ComponentsTest, AMixShowsItsCompositionWithALineForANewComponent) {
  EXPECT_EQ(components_.rows(), 6) << "heading, four components, the empty line";
  const int cement = component(QStringLiteral("832"));
  ASSERT_GT(cement, 0);
  // Column 4 and column 5 are separate prices, here 320 and 380; the mix is priced from column 5
  // and the quantity in column 6.
  EXPECT_EQ(components_.rowTexts(cement), (QStringList{QStringLiteral("832"), QStringLiteral("32.5级水泥"), QStringLiteral("P.O 32.5"),
                                                      QStringLiteral("t"), QStringLiteral("320"), QStringLiteral("380"),
                                                      QStringLiteral("0.372")}));
  EXPECT_TRUE(components_.text(5, 0).isEmpty());

  // A plain material has no composition.
  const int labour = content_.findRow(QStringLiteral("1"), 1, 0);
  ASSERT_GT(labour, 0);
  EXPECT_FALSE(loadComponents(doc_, components_, content_.rowData(labour).toLongLong()));
  // Only the heading is left: a line without a composition also clears the mix that was shown
  // before.
  EXPECT_EQ(components_.rows(), 1);
}

TEST_F(ComponentsTest, ASavedCompositionPricesTheMixAndIsWhatTheRowShowsAfterwards) {
  // Two components, 0.5 × 300.00 and 1.2 × 40.00: the mix costs 198.00.
  components_.setRowTexts(component(QStringLiteral("832")), {QStringLiteral("832"), QStringLiteral("32.5级水泥"), QString(),
                                                             QStringLiteral("t"), QStringLiteral("320"), QStringLiteral("300"),
                                                             QStringLiteral("0.372")});
  components_.setRowTexts(component(QStringLiteral("899")), {QStringLiteral("899"), QStringLiteral("中(粗)砂"), QString(),
                                                             QStringLiteral("m3"), QStringLiteral("60"), QStringLiteral("40"),
                                                             QStringLiteral("1.2")});
  // An emptied code takes a component out: neither 952 nor 866 is among the saved components
  // below.
  for (const char* gone : {"952", "866"}) components_.setText(component(QLatin1String(gone)), 0, QString());
  // The cells set so far are only in the grid. This single commit saves them all, and it changes
  // the cement quantity from 0.372 to 0.5, which gives 150 + 48 = 198.
  ASSERT_TRUE(type(component(QStringLiteral("832")), 6, QStringLiteral("0.5")));

  // The edit may change the line's code, so only the prefix is checked and the queries below use
  // the code the line carries now.
  const QString code = content_.text(line_, 0);
  EXPECT_TRUE(code.startsWith(QStringLiteral("1812"))) << code.toStdString();
  EXPECT_EQ(content_.text(line_, 5), QStringLiteral("198"));
  EXPECT_TRUE(content_.isBold(line_, 5));
  EXPECT_DOUBLE_EQ(val(doc_.gcdb.scalar(QStringLiteral("SELECT scdj FROM hlb WHERE stid = ?"), {content_.rowData(line_)})), 198);
  EXPECT_EQ(codes(QStringLiteral("SELECT cjid, sl FROM cjphb WHERE phid = ? ORDER BY cjid"), {code}),
            (QStringList{QStringLiteral("832=0.5"), QStringLiteral("899=1.2")}));
  // The same composition is kept twice: cjphb holds it by mix code alone, cjhlb by sub-item and
  // mix code.
  EXPECT_EQ(codes(QStringLiteral("SELECT cjid, shl FROM cjhlb WHERE id = ? AND cjid1 = ? ORDER BY cjid"), {id_, code}),
            (QStringList{QStringLiteral("832=0.5"), QStringLiteral("899=1.2")}));
  EXPECT_DOUBLE_EQ(val(doc_.gcdb.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = ?"), {code})), 198);

  // Shown again, the row's composition is the saved one.
  ASSERT_TRUE(loadComponents(doc_, components_, content_.rowData(line_).toLongLong()));
  // Heading, the two remaining components and the empty line.
  EXPECT_EQ(components_.rows(), 4);
  EXPECT_EQ(components_.text(component(QStringLiteral("899")), 5), QStringLiteral("40"));
}

// The row costs what the mix now holds: the component lines leave the old composition and follow
// the edited one, and the row's material cost and total follow them.
TEST_F(ComponentsTest, AnEditedCompositionIsWhatTheRowCosts) {
  command([&] {
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET gcl = 2 WHERE id = ?"), {id_});
    // Costs the row again with quantity 2, so that the figures read below as the starting point
    // already match that quantity.
    content::rowFilled(doc_, 1, id_);
  });
  const auto shl = [this](const char* code) {
    return val(doc_.gcdb.scalar(QStringLiteral("SELECT shl FROM hlb WHERE id = ? AND cjid = ?"), {id_, QString::fromUtf8(code)}));
  };
  const auto price = [this](const char* code) {
    return val(doc_.gcdb.scalar(QStringLiteral("SELECT scdj FROM hlb WHERE id = ? AND cjid = ?"), {id_, QString::fromUtf8(code)}));
  };
  // Read by stid, since the edit may change the mix's code, and before the edit, like the other
  // starting figures.
  const double mix = val(doc_.gcdb.scalar(QStringLiteral("SELECT shl FROM hlb WHERE stid = ?"), {content_.rowData(line_)}));
  const double cement = shl("832"), stone = shl("952");
  const double material = val(field(id_, "scclf")), total = val(field(id_, "hj"));
  // Without any stone in the row at the start, taking it out would prove nothing.
  ASSERT_GT(stone, 0);

  // More cement, no crushed stone.
  components_.setText(component(QStringLiteral("952")), 0, QString());
  ASSERT_TRUE(type(component(QStringLiteral("832")), 6, QStringLiteral("0.5")));
  // A component's consumption is the mix's consumption times its share, rounded to three decimals:
  // a mix of 0.3333 at 0.5 gives 0.16665, stored as 0.167.
  const double cementNow = roundHalfAway(mix * 0.5, 3);
  EXPECT_DOUBLE_EQ(shl("832"), cementNow);
  EXPECT_DOUBLE_EQ(shl("952"), 0) << "a component taken out of the mix leaves the row";
  const double change = (cementNow - cement) * price("832") - stone * price("952");
  // The material cost is per unit, so the change is not multiplied by the quantity 2; the total hj
  // is. The tolerance leaves room for a cent of rounding.
  EXPECT_NEAR(val(field(id_, "scclf")) - material, change, 0.011);
  EXPECT_NE(val(field(id_, "hj")), total);
  EXPECT_NEAR(val(field(id_, "hj")), roundHalfAway(2 * val(field(id_, "dj")), 2), 0.011) << "the total is the quantity times the new price";
}

TEST_F(ComponentsTest, ATypedCodeIsTakenFromTheLibraryAndAnUnknownOneChangesNothing) {
  EXPECT_FALSE(type(5, 0, QStringLiteral("没有的编号")));
  // The refused code is gone from the cell again, so the grid still ends in an empty line that can
  // be typed into.
  EXPECT_TRUE(components_.text(5, 0).isEmpty());
  EXPECT_EQ(content_.text(line_, 0), QStringLiteral("1812"));
  // The count covers the whole table: a refused code must not leave even the unchanged composition
  // stored as an override.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjhlb")).toInt(), 0);

  // A code typed into the empty line brings the component in and a new empty line follows.
  ASSERT_TRUE(type(5, 0, QStringLiteral("952")));
  EXPECT_EQ(components_.text(5, 1), QStringLiteral("碎石(4cm)"));
  EXPECT_EQ(components_.text(5, 5), QStringLiteral("88"));
  EXPECT_EQ(components_.rows(), 7);
  EXPECT_TRUE(components_.text(6, 0).isEmpty());
  // The mix already contained 952, so the typed one is a second line with the same code. Five
  // stored rows show that duplicates are kept apart and not merged.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjhlb WHERE id = ?"), {id_}).toInt(), 5);
}

}  // namespace
