// Edits of the lower pane's detail grids on a project over the shipped library: content lines
// (the quota number marked 调 or 改, the first consumption kept in the note, one name and price per
// code), the characteristics text of a bill item, adjustment items found by their key and the
// price-adjustment figures.

#include "content/rowfill.h"
#include "sheet/editing/typing.h"
#include "sheet/lowerpane/adjustmentitems.h"
#include "sheet/lowerpane/detail.h"
#include "sheet/lowerpane/detailedit.h"
#include "sheet/typingfixture.h"
#include "grid/gridmodel.h"
#include "store/numbers/values.h"

#include "content/lineprices.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

class DetailEditTest : public test::TypingFixture {
 protected:
  // A sub-item under section 3 filled from a quota and costed.
  qint64 subItem(const QString& quota) {
    const qint64 id = addRow(3, 4, QStringLiteral("子目"));
    command([&] { content::setxm(doc_, content::FillKind::Quota, 1, id, quota, false); });
    rebuild();
    return id;
  }
  // The content grid of row id, as the pane shows it.
  void load(qint64 id) { loadrcj(doc_, content_, id, 2, false); }
  int line(const QString& code) const { return content_.findRow(code, 1, 0); }
  // Types text into a content cell and commits it.
  bool type(qint64 id, const QString& code, int col, const QString& text) {
    load(id);
    const int l = line(code);
    EXPECT_GT(l, 0) << code.toStdString();
    const QString old = content_.text(l, col);
    content_.setText(l, col, text);
    bool written = false;
    command([&] { written = contentEdited(doc_, sheet1_, row(id), content_, l, col, old); });
    return written;
  }
  QVariant lineField(qint64 id, const QString& code, const char* column) const {
    return doc_.gcdb.scalar(QStringLiteral("SELECT %1 FROM hlb WHERE id = ? AND cjid = ?").arg(QLatin1String(column)), {id, code});
  }

  GridModel content_;
};

TEST_F(DetailEditTest, ContentLineEditsMarkTheQuotaNumberAndKeepTheFirstConsumption) {
  struct Case {
    int col;
    QString codeBefore, text, codeAfter;
  };
  const Case cases[] = {
      {6, QStringLiteral("1-1-9-5换"), QStringLiteral("1.2"), QStringLiteral("1-1-9-5调")},
      {7, QStringLiteral("1-1-9-5调"), QStringLiteral("3"), QStringLiteral("1-1-9-5改")},
      {7, QStringLiteral("1-1-9-5改"), QStringLiteral("3"), QStringLiteral("1-1-9-5改")},
      {5, QStringLiteral("1-1-9-5换"), QStringLiteral("99"), QStringLiteral("1-1-9-5换")},
      {8, QStringLiteral("1-1-9-5"), QStringLiteral("备注"), QStringLiteral("1-1-9-5改")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeBefore.toStdString() + " col " + std::to_string(c.col));
    const qint64 id = subItem(QStringLiteral("1-1-9-5"));
    doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET deh = ? WHERE id = ?"), {c.codeBefore, id});
    doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET shl = 2.5 WHERE id = ? AND cjid = '1'"), {id});
    command([&] { content::rowFilled(doc_, 1, id); });
    rebuild();
    const double totalBefore = val(field(id, "hj"));
    ASSERT_TRUE(type(id, QStringLiteral("1"), c.col, c.text));
    EXPECT_EQ(field(id, "deh").toString(), c.codeAfter);
    EXPECT_EQ(text(id, kCodeCol), c.codeAfter);
    if (c.col == 7) {
      EXPECT_DOUBLE_EQ(val(lineField(id, QStringLiteral("1"), "shl")), 3);
      EXPECT_EQ(lineField(id, QStringLiteral("1"), "note").toString(), QStringLiteral("原消耗量:2.5"));
      EXPECT_GT(val(field(id, "hj")), totalBefore);  // more labour costs more
    }
    if (c.col == 6) {
      EXPECT_DOUBLE_EQ(val(lineField(id, QStringLiteral("1"), "xs")), 1.2);
    }
  }
}

TEST_F(DetailEditTest, AKeptConsumptionOrASupplyKindLeavesTheNote) {
  const qint64 id = subItem(QStringLiteral("1-1-9-5"));
  for (const QString& note : {QStringLiteral("原消耗量:7"), QStringLiteral("甲供材")}) {
    doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET note = ? WHERE id = ? AND cjid = '1'"), {note, id});
    ASSERT_TRUE(type(id, QStringLiteral("1"), 7, QString::number(val(lineField(id, QStringLiteral("1"), "shl")) + 1)));
    EXPECT_EQ(lineField(id, QStringLiteral("1"), "note").toString(), note);
  }
}

TEST_F(DetailEditTest, APriceSharedByOtherLinesGivesTheLineADerivedCode) {
  const qint64 a = subItem(QStringLiteral("1-1-9-5"));
  const qint64 b = subItem(QStringLiteral("1-1-9-5"));
  const double oldPrice = val(lineField(b, QStringLiteral("1"), "scdj"));
  ASSERT_TRUE(type(a, QStringLiteral("1"), 5, QStringLiteral("120.5")));
  // The edited line carries a code of its own with the new price; the other row keeps its price.
  EXPECT_DOUBLE_EQ(val(lineField(a, QStringLiteral("1.1"), "scdj")), 120.5);
  EXPECT_DOUBLE_EQ(val(lineField(b, QStringLiteral("1"), "scdj")), oldPrice);
  EXPECT_DOUBLE_EQ(val(doc_.gcdb.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '1.1'"))), 120.5);
  EXPECT_EQ(content_.text(line(QStringLiteral("1.1")), 0), QStringLiteral("1.1"));
  // A price edit does not mark the quota number.
  EXPECT_EQ(field(a, "deh").toString(), QStringLiteral("1-1-9-5"));
}

TEST_F(DetailEditTest, APriceOfACodeOnlyOneLineCarriesChangesItEverywhere) {
  const qint64 a = subItem(QStringLiteral("1-1-9-5"));
  const QString machine = doc_.gcdb.scalar(QStringLiteral("SELECT cjid FROM hlb WHERE id = ? AND cjlb = 3 ORDER BY stid"), {a}).toString();
  ASSERT_FALSE(machine.isEmpty());
  const double before = val(field(a, "hj"));
  ASSERT_TRUE(type(a, machine, 5, QStringLiteral("1000")));
  EXPECT_DOUBLE_EQ(val(lineField(a, machine, "scdj")), 1000);
  EXPECT_NE(val(field(a, "hj")), before);
}

TEST_F(DetailEditTest, ANameWithQuotesIsStoredAsTyped) {
  const qint64 a = subItem(QStringLiteral("1-1-9-5"));
  const QString name = QStringLiteral("人工'); DROP TABLE hlb; --");
  ASSERT_TRUE(type(a, QStringLiteral("1"), 1, name));
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE mc = ?"), {name}).toInt(), 1);
}

// A library code typed over a line replaces its material: name, unit and quota price from the
// library, the market price the project holds for the code, "替换:" in the note; the row is costed
// again. A code the library lacks changes nothing.
TEST_F(DetailEditTest, ACodeTypedReplacesTheMaterialFromTheLibrary) {
  const qint64 a = subItem(QStringLiteral("1-1-9-5"));
  doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET shl = 10 WHERE id = ? AND cjid = '1'"), {a});
  command([&] { content::rowFilled(doc_, 1, a); });
  doc_.gcdb.execute(QStringLiteral("INSERT OR REPLACE INTO cjb (cjid, mc, dw, dedj, scdj) VALUES ('832', '32.5级水泥', 't', 1, 410)"));
  const double before = val(field(a, "hj"));

  EXPECT_FALSE(type(a, QStringLiteral("1"), 0, QStringLiteral("没有的编号")));
  EXPECT_EQ(lineField(a, QStringLiteral("1"), "mc").toString(), QStringLiteral("人工"));
  EXPECT_EQ(content_.text(line(QStringLiteral("1")), 0), QStringLiteral("1"));

  ASSERT_TRUE(type(a, QStringLiteral("1"), 0, QStringLiteral("832")));
  const auto m = typedMaterial(doc_, QStringLiteral("832"));
  ASSERT_TRUE(m);
  EXPECT_EQ(lineField(a, QStringLiteral("832"), "mc").toString(), m->mc);
  EXPECT_EQ(lineField(a, QStringLiteral("832"), "dw").toString(), m->dw);
  EXPECT_DOUBLE_EQ(val(lineField(a, QStringLiteral("832"), "dedj")), m->dedj);
  EXPECT_DOUBLE_EQ(val(lineField(a, QStringLiteral("832"), "scdj")), 410);
  EXPECT_EQ(lineField(a, QStringLiteral("832"), "note").toString(), QStringLiteral("替换:"));
  const int l = content_.findRow(QStringLiteral("832"), 1, 0);
  ASSERT_GT(l, 0);
  EXPECT_EQ(content_.text(l, 1), m->mc);
  EXPECT_EQ(content_.text(l, 8), QStringLiteral("替换:"));
  EXPECT_NE(val(field(a, "hj")), before);
}

// The line is summed by what it now holds: a machine typed over labour is machinery, a mix is costed
// by its components, which come in with it.
TEST_F(DetailEditTest, ACodeTypedTakesTheCategoryOfTheLibraryEntry) {
  const qint64 a = subItem(QStringLiteral("1-1-9-5"));
  command([&] {
    doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET shl = 10 WHERE id = ? AND cjid = '1'"), {a});
    content::rowFilled(doc_, 1, a);
  });
  const double labour = val(field(a, "rgf")), machinery = val(field(a, "jxf"));
  const double labourLine = 10 * val(lineField(a, QStringLiteral("1"), "dedj"));
  ASSERT_TRUE(type(a, QStringLiteral("1"), 0, QStringLiteral("1107")));
  EXPECT_EQ(lineField(a, QStringLiteral("1107"), "cjlb").toInt(), 3);
  const double machineLine = 10 * val(lineField(a, QStringLiteral("1107"), "dedj"));
  EXPECT_NEAR(val(field(a, "rgf")), labour - labourLine, 0.011);
  EXPECT_NEAR(val(field(a, "jxf")), machinery + machineLine, 0.011);

  // A mix typed over the machine: category 4, its cement a line of the row at 10 × its share.
  ASSERT_TRUE(type(a, QStringLiteral("1107"), 0, QStringLiteral("1811")));
  EXPECT_EQ(lineField(a, QStringLiteral("1811"), "cjlb").toInt(), 4);
  const double share = val(doc_.gcdb.scalar(QStringLiteral("SELECT sl FROM cjphb WHERE phid = '1811' AND cjid = '832'")));
  ASSERT_GT(share, 0);
  EXPECT_DOUBLE_EQ(val(lineField(a, QStringLiteral("832"), "shl")), roundHalfAway(10 * share, 3));
  EXPECT_NEAR(val(field(a, "jxf")), machinery, 0.011);
}

TEST_F(DetailEditTest, NumbersAreRefusedWhenTheyAreNone) {
  for (const int col : {5, 6, 7}) {
    EXPECT_TRUE(contentEntryRefusal(col, QStringLiteral("abc")).has_value());
    EXPECT_TRUE(contentEntryRefusal(col, QString()).has_value());
    EXPECT_FALSE(contentEntryRefusal(col, QStringLiteral("2.5")).has_value());
  }
  EXPECT_FALSE(contentEntryRefusal(1, QStringLiteral("abc")).has_value());
}

TEST_F(DetailEditTest, TheContentOfABillItemIsNotEdited) {
  EXPECT_FALSE(contentOffer(QStringLiteral("清单"), QString(), 7).editable);
  EXPECT_FALSE(contentOffer(QStringLiteral("子目"), QString(), 3).editable);
  EXPECT_FALSE(contentOffer(QStringLiteral("子目"), QString(), 4).editable);
  EXPECT_TRUE(contentOffer(QStringLiteral("子目"), QString(), 7).editable);
  EXPECT_EQ(contentOffer(QStringLiteral("子目"), QString(), 0).comboList, QStringLiteral("..."));
  EXPECT_EQ(contentOffer(QStringLiteral("子目"), QStringLiteral("..."), 0).comboList, QString());
}

TEST_F(DetailEditTest, TheFirstCharacteristicEditStoresEveryLineAndTheTextHoldsTheTicked) {
  const qint64 bill = addRow(3, 4, QStringLiteral("清单"));
  GridModel g;
  setupCharacteristicsGrid(g);
  g.addRow({QStringLiteral("厚度"), QString(), QString(), QString(), QStringLiteral("0")});
  g.addRow({QStringLiteral("材料"), QString(), QString(), QString(), QStringLiteral("0")});
  g.addRow({QStringLiteral("部位"), QString(), QString(), QString(), QStringLiteral("0")});
  g.setText(1, 2, QStringLiteral("20"));
  characteristicEdited(doc_, g, bill, 1, 2);
  g.setText(1, 1, QStringLiteral("cm"));
  characteristicEdited(doc_, g, bill, 1, 1);
  g.setText(2, 2, QStringLiteral("C30"));
  characteristicEdited(doc_, g, bill, 2, 2);
  EXPECT_EQ(field(bill, "xmtz").toString(), QStringLiteral("1.厚度=20cm\n2.材料:C30\n"));
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tznr WHERE id = ?"), {bill}).toInt(), 3);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT sc FROM tznr WHERE id = ? AND mc = '部位'"), {bill}).toInt(), 0);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT tz FROM tznr WHERE id = ? AND mc = '材料'"), {bill}).toString(),
            QStringLiteral("C30"));
  // Unticking a line takes it out of the text.
  g.setChecked(1, 4, false);
  characteristicEdited(doc_, g, bill, 1, 4);
  EXPECT_EQ(field(bill, "xmtz").toString(), QStringLiteral("1.材料:C30\n"));
}

TEST_F(DetailEditTest, TwoAdjustmentItemsOfOneNameAreEditedApart) {
  const qint64 id = subItem(QStringLiteral("1-1-9-5"));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO gcf (id, lb, mc, xs) VALUES (?, '子目费用', '增加', 1), (?, '子目费用', '增加', 2)"), {id, id});
  GridModel g;
  loadAdjustmentItems(doc_, g, id);
  ASSERT_EQ(g.rows(), 3);
  g.setText(2, 4, QStringLiteral("7.5"));
  g.setText(2, 2, QStringLiteral("无"));
  ASSERT_TRUE(adjustmentEdited(doc_, g, id, 2));
  const auto rows = doc_.gcdb.query(QStringLiteral("SELECT xs, tz FROM gcf WHERE id = ? ORDER BY stid"), {id});
  EXPECT_DOUBLE_EQ(val(rows[0][0]), 1);
  EXPECT_DOUBLE_EQ(val(rows[1][0]), 7.5);
  EXPECT_EQ(rows[1][1].toString(), QStringLiteral("无"));
  EXPECT_TRUE(adjustmentEntryRefusal(5, QStringLiteral("x")).has_value());
  EXPECT_FALSE(adjustmentEntryRefusal(5, QString()).has_value());
}

// The library offers its categories for the quota's chapter; a chosen entry is taken from its own
// category (every category has an entry "无", with its own base and shares) and the grid's lines
// become the items of every selected sub-item.
TEST_F(DetailEditTest, AdjustmentEntriesComeFromTheirCategoryAndAreStoredForTheSelection) {
  const qint64 a = subItem(QStringLiteral("1-1-9-5"));
  const qint64 b = subItem(QStringLiteral("1-1-6-1"));
  GridModel g;
  loadgcf(doc_, g, a, true);
  ASSERT_EQ(g.rows(), 5);
  const int sand = g.findRow(QStringLiteral("风沙地区施工增加费"), 1, 1);
  const int winter = g.findRow(QStringLiteral("冬季施工增加费"), 1, 1);
  ASSERT_GT(sand, 0);
  ASSERT_GT(winter, 0);
  EXPECT_EQ(g.text(sand, 0), QStringLiteral("措施费用"));
  EXPECT_EQ(g.text(sand, 2), QStringLiteral("无"));
  ASSERT_TRUE(rateEntryChosen(doc_, g, a, sand, QStringLiteral("无")));
  EXPECT_EQ(g.text(sand, 3), QStringLiteral("rgfhj+clfhj+jxfhj"));
  EXPECT_EQ(g.text(sand, 5), QStringLiteral("40"));
  ASSERT_TRUE(rateEntryChosen(doc_, g, a, winter, QStringLiteral("冬一区I")));
  EXPECT_EQ(g.text(winter, 4), QStringLiteral("0.28"));
  EXPECT_FALSE(rateEntryChosen(doc_, g, a, winter, QStringLiteral("没有的档")));
  EXPECT_EQ(g.text(winter, 2), QStringLiteral("冬一区I"));

  storeItems(doc_, g, {a, b});
  for (const qint64 id : {a, b}) {
    EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM gcf WHERE id = ?"), {id}).toInt(), 4);
    EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT zj FROM gcf WHERE id = ? AND mc = '冬季施工增加费'"), {id}).toString(),
              QStringLiteral("j1"));
  }
  // Shown again: the items with their bases refreshed from the content.
  loadgcf(doc_, g, a, true);
  EXPECT_EQ(g.rows(), 5);
  EXPECT_GT(val(doc_.gcdb.scalar(QStringLiteral("SELECT hj FROM gcf WHERE id = ? AND mc = '冬季施工增加费'"), {a})), 0);

  ASSERT_TRUE(addItem(doc_, a));
  EXPECT_TRUE(hasItem(doc_, a, QStringLiteral("增加")));
  deleteItem(doc_, a, QStringLiteral("增加"));
  EXPECT_FALSE(hasItem(doc_, a, QStringLiteral("增加")));
  cancelItems(doc_, {a});
  EXPECT_FALSE(addItem(doc_, a));
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM gcf WHERE id = ?"), {b}).toInt(), 4);
}

TEST_F(DetailEditTest, AnAdjustedTotalScalesEveryPart) {
  GridModel g;
  setupPriceAdjustmentGrid(g);
  const QStringList amounts{QStringLiteral("1000"), QStringLiteral("300"), QStringLiteral("500"), QStringLiteral("200")};
  for (int r = 1; r <= 4; ++r) g.setText(r, 1, amounts.at(r - 1));
  g.setText(1, 2, QStringLiteral("1100"));
  priceAdjustmentEdited(g, 1, 2);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(g.text(r, 3), QStringLiteral("10.000"));
  EXPECT_EQ(g.text(2, 2), QStringLiteral("330.00"));
  EXPECT_EQ(g.text(3, 2), QStringLiteral("550.00"));
  EXPECT_EQ(g.text(4, 2), QStringLiteral("220.00"));
  // A percentage of a category stays its own: labour typed, material and machinery keep theirs.
  g.setText(2, 3, QStringLiteral("5"));
  priceAdjustmentEdited(g, 2, 3);
  EXPECT_EQ(g.text(3, 3), QStringLiteral("10.000"));
  EXPECT_EQ(g.text(4, 3), QStringLiteral("10.000"));
  g.setText(3, 3, QStringLiteral("-2"));
  priceAdjustmentEdited(g, 3, 3);
  EXPECT_EQ(g.text(2, 3), QStringLiteral("5"));
  EXPECT_EQ(g.text(4, 3), QStringLiteral("10.000"));
  // Not a number: nothing happens.
  g.setText(1, 2, QStringLiteral("abc"));
  priceAdjustmentEdited(g, 1, 2);
  EXPECT_EQ(g.text(2, 3), QStringLiteral("5"));
  EXPECT_TRUE(priceAdjustmentOffer(true, 2).editable);
  EXPECT_FALSE(priceAdjustmentOffer(true, 3).editable);
  EXPECT_TRUE(priceAdjustmentOffer(false, 3).editable);
}

}  // namespace
