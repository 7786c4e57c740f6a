// Related quotas of a concrete work: the concrete quotas of the library's range filtered by kind,
// grade and mixing method, the concrete content of a row, the quantity formula of an inserted
// quota, and merging a chosen quota into the row through the combination.

#include "content/combination/relatedquotas.h"
#include "content/rowfill.h"

#include "content/contentfixture.h"

using namespace ostrel;
using namespace ostrel::content;

namespace {

// Quota 906 is named like a C25 mixer quota but its id lies past the range 901-905 written to xt3,
// so its absence from the expected lists is what proves the range filter. The decjb rows give
// 4-11-11-1 two content lines, 0.5 of code 1 and 0.04 of 1271, which the merging test scales.
class RelatedQuotasTest : public test::ContentTest {
 protected:
  RelatedQuotasTest() {
    doc_.dedb.executeScript(QStringLiteral(
        "UPDATE xtb SET xt3 = '混凝土拌和|901-905' WHERE id = (SELECT max(id) FROM xtb);"
        "INSERT INTO DEB (id, deh, mc, dw) VALUES (901, '4-11-11-1', '现场搅拌混凝土 C25 搅拌机拌和', '10m3'),"
        " (902, '4-11-11-2', '现场搅拌混凝土 C30 搅拌机拌和', '10m3'), (903, '4-11-11-11', '现场搅拌混凝土 C25 搅拌站拌和', '100m3'),"
        " (904, '4-11-11-20', '商品混凝土 C25 运输', '100m3'), (905, '4-11-11-21', '水下混凝土 C25 搅拌机拌和', '10m3'),"
        " (906, '4-11-11-30', '现场搅拌混凝土 C25 搅拌机 范围外', '10m3');"
        "INSERT INTO decjb (deh, cjid, sl) VALUES ('4-11-11-1', '1', 0.5), ('4-11-11-1', '1271', 0.04);"));
  }
  // Keeps the order relatedQuotas returns, so the comparisons below check the sequence as well as
  // the selection.
  QStringList listed(int kind, const char* grade, bool mixer, bool merge) const {
    QStringList out;
    for (const RelatedQuota& q : relatedQuotas(doc_, {kind, QString::fromUtf8(grade), mixer, merge})) out << q.deh;
    return out;
  }
};

// The expected order puts 4-11-11-2 before 4-11-11-11; sorting the codes as plain text would swap
// them.
TEST_F(RelatedQuotasTest, TheListFollowsKindGradeAndMixer) {
  EXPECT_EQ(listed(0, "", true, false), (QStringList{QStringLiteral("4-11-11-1"), QStringLiteral("4-11-11-2")}));
  EXPECT_EQ(listed(0, "", false, false), QStringList{QStringLiteral("4-11-11-11")}) << "neither box: mixing stations";
  // With merge set, the mixer flag no longer separates the two methods: the mixer quotas and the
  // mixing station quota come back together.
  EXPECT_EQ(listed(0, "", false, true), (QStringList{QStringLiteral("4-11-11-1"), QStringLiteral("4-11-11-2"), QStringLiteral("4-11-11-11")}));
  EXPECT_EQ(listed(0, "C30", true, false), QStringList{QStringLiteral("4-11-11-2")});
  EXPECT_EQ(listed(1, "", true, false), QStringList{QStringLiteral("4-11-11-20")}) << "ready-mixed ignores the mixer";
  EXPECT_EQ(listed(2, "C25", true, false), QStringList{QStringLiteral("4-11-11-21")});
  // A default filter is enough to reach the first mixer quota. Its text joins code, name and unit
  // with backslashes.
  EXPECT_EQ(relatedQuotas(doc_, {}).front().text(), QStringLiteral("4-11-11-1\\现场搅拌混凝土 C25 搅拌机拌和\\10m3"));
}

// The marker climbs as lines are added to row 4: nothing there gives None, a line recognisable by
// its name gives Unpriced, and a line whose code begins with 含量 gives ByCode.
TEST_F(RelatedQuotasTest, ConcreteContentAndTheInsertedQuotasFormula) {
  EXPECT_EQ(concreteContent(doc_, 4).marker, ConcreteContent::None);
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, cjid, mc, dedj, shl) VALUES (4, 'x1', '混凝土C25', 0, 10.2)"));
  EXPECT_EQ(concreteContent(doc_, 4).marker, ConcreteContent::Unpriced);
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, cjid, mc, dedj, shl) VALUES (4, '含量1', '混凝土', 0, 10.4)"));
  // The earlier x1 line with 10.2 is still in the row, so 10.4 shows that the coded line wins
  // whatever the stored order.
  const ConcreteContent c = concreteContent(doc_, 4);
  EXPECT_EQ(c.marker, ConcreteContent::ByCode);
  EXPECT_DOUBLE_EQ(c.content, 10.4);

  // The content is first brought to one unit of the row, 10.2 / 10 = 1.02, and the result is
  // divided by the unit of the inserted quota: 500 × 1.02 / 100 = 5.1 units of 100 m3.
  EXPECT_EQ(relatedFormula(500, 10.2, 10, 100), QStringLiteral("(500*1.02)/100"));
  EXPECT_EQ(relatedFormula(1, 0.5, 10, 1), QStringLiteral("(1*0.05)/1"));
  // Units of zero count as 1, which keeps both divisions defined.
  EXPECT_EQ(relatedFormula(1, 0, 0, 0), QStringLiteral("(1*0)/1"));
}

// The row needs a real quota before the merge, since the result is a combination of its code with
// the chosen one. The marker line's 10.2 over the row unit of 10 gives the factor 1.02.
TEST_F(RelatedQuotasTest, MergingCombinesTheChosenQuotaIntoTheRow) {
  ASSERT_TRUE(content::setxm(doc_, content::FillKind::Quota, 1, 4, QStringLiteral("4-6-1-2"), false).filled);
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, cjid, mc, dedj, shl) VALUES (4, '含量C25', '含量', 0, 10.2)"));
  const QString expression = mergeRelated(doc_, 4, {QStringLiteral("4-11-11-1"), QStringLiteral("现场搅拌混凝土 C25 搅拌机拌和"), QStringLiteral("10m3")}, 10);
  EXPECT_EQ(expression, QStringLiteral("4-6-1-2+4-11-11-1*1.02"));
  EXPECT_EQ(field(4, "deh").toString(), expression);
  EXPECT_EQ(field(4, "mc").toString(), QStringLiteral("C25混凝土基础 ^现场搅拌混凝土 C25 搅拌机拌和"));
  // Contents of the merged quota are added to lines the row already has: 8.9 + 1.02 × 0.5 = 9.41
  // here, and 0.39 + 0.0408 = 0.4308 for 1271.
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("1"))->shl, 8.9 + 1.02 * 0.5);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("1271"))->shl, 0.39 + 1.02 * 0.04);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("1812"))->shl, 10.2) << "the mix keeps the row's concrete";
  EXPECT_FALSE(line(4, QStringLiteral("含量C25"))) << "the content marker goes";
}

// The shipped library names its mixing, ready-mixed transport and pumping quotas: each kind and
// mixing method of the dialog lists some of them.
class ShippedRelatedQuotasTest : public test::ContentTest {
 protected:
  // No grade is passed, so the lists depend on kind and mixing method alone.
  QStringList listed(int kind, bool mixer, bool merge) const {
    QStringList out;
    for (const RelatedQuota& q : relatedQuotas(doc_, {kind, QString(), mixer, merge})) out << q.deh;
    return out;
  }
};

// Nothing is inserted here, so the expected codes are tied to the shipped library and change when
// its quotas or its range do.
TEST_F(ShippedRelatedQuotasTest, EveryKindListsQuotasOfTheLibrary) {
  EXPECT_EQ(listed(0, true, false), (QStringList{QStringLiteral("4-11-11-3"), QStringLiteral("4-11-11-4")}));
  EXPECT_EQ(listed(0, false, false), (QStringList{QStringLiteral("4-11-11-12"), QStringLiteral("4-11-11-13")}));
  EXPECT_EQ(listed(1, true, false),
            (QStringList{QStringLiteral("4-11-12-1"), QStringLiteral("4-11-12-2"), QStringLiteral("4-11-12-5")}));
  EXPECT_EQ(listed(2, true, false), QStringList{QStringLiteral("4-11-11-22")});
  EXPECT_EQ(listed(2, false, false), QStringList{QStringLiteral("4-11-11-23")});
}

}  // namespace
