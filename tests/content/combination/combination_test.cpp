// Quota combination: reading expressions and their coefficients, combining the consumption of the
// shipped sample library's quotas, and writing the combined content into a row.

#include "content/combination/combination.h"
#include "library/quotalibrary.h"
#include "store/numbers/values.h"

#include "content/contentfixture.h"

using namespace ostrel;
using namespace ostrel::content;

namespace {

TEST(CombinationTerms, CoefficientsAndPositions) {
  // j scales the whole term, and a, b and c scale one category each; a factor without a letter is
  // j. Of two plain factors the last one counts, so *2*3 gives 3 and not 6. Letters may be in
  // either case, the ideographic full stop is read as a decimal point, and blanks around the
  // number are dropped.
  const struct {
    const char* expression;
    const char* deh;
    double j, a, b, c;
  } cases[] = {
      {"2-1-6", "2-1-6", 1, 1, 1, 1},       {"2-1-6*2", "2-1-6", 2, 1, 1, 1},      {"2-1-6*a1.2", "2-1-6", 1, 1.2, 1, 1},
      {"2-1-6*j2a1.5", "2-1-6", 2, 1.5, 1, 1}, {"2-1-6*j-1", "2-1-6", -1, 1, 1, 1}, {"2-1-6*1。5", "2-1-6", 1.5, 1, 1, 1},
      {"2-1-6*B2C3", "2-1-6", 1, 1, 2, 3},  {"2-1-6*2*3", "2-1-6", 3, 1, 1, 1},    {" 2-1-6 *2", "2-1-6", 2, 1, 1, 1},
  };
  for (const auto& c : cases) {
    const std::vector<CombinationTerm> terms = combinationTerms(QString::fromUtf8(c.expression));
    ASSERT_EQ(terms.size(), 1u) << c.expression;
    EXPECT_EQ(terms[0].deh, QString::fromUtf8(c.deh)) << c.expression;
    EXPECT_DOUBLE_EQ(terms[0].j, c.j) << c.expression;
    EXPECT_DOUBLE_EQ(terms[0].a, c.a) << c.expression;
    EXPECT_DOUBLE_EQ(terms[0].b, c.b) << c.expression;
    EXPECT_DOUBLE_EQ(terms[0].c, c.c) << c.expression;
  }

  // The text has six places between its plus signs, one of them empty. a, b, c and d take
  // positions 1 to 4, and e is dropped.
  const std::vector<CombinationTerm> terms = combinationTerms(QStringLiteral("a++b*2+c+d+e"));
  ASSERT_EQ(terms.size(), 4u) << "empty terms take no place; a fifth term is ignored";
  EXPECT_EQ(terms[1].deh, QStringLiteral("b"));
  // Positions are counted after the empty term is removed, so b is second and not third.
  EXPECT_EQ(terms[1].position, 2);
  EXPECT_EQ(terms[3].deh, QStringLiteral("d"));
}

class CombinationTest : public test::ContentTest {
 protected:
  // Hides the fixture's own line(), which reads a saved row; tests that need that one write
  // ContentTest::line. The pointer refers into c.lines, so the combination has to outlive it and
  // stay unchanged. A code that is absent gives null.
  const CombinedLine* line(const Combination& c, const char* code) const {
    for (const CombinedLine& l : c.lines) {
      if (l.cjid == QString::fromUtf8(code)) return &l;
    }
    return nullptr;
  }
};

TEST_F(CombinationTest, AnAuxiliaryQuotaCountedTwice) {
  const Combination c = combine(doc_, QStringLiteral("2-1-7-5+2-1-7-6*2"), QStringLiteral("2-1-7-5"));
  ASSERT_EQ(c.lines.size(), 6u);
  const CombinedLine* labour = line(c, "1");
  ASSERT_TRUE(labour);
  // There is one amount per term: 6.8 from the main quota, and 0.45 × 2 = 0.9 from the auxiliary
  // one. Their sum is the total of 7.7.
  EXPECT_DOUBLE_EQ(labour->amounts[0], 6.8);
  EXPECT_DOUBLE_EQ(labour->amounts[1], 0.9);
  EXPECT_DOUBLE_EQ(labour->total, 7.7);
  EXPECT_EQ(labour->mc, QStringLiteral("人工"));
  EXPECT_EQ(labour->dw, QStringLiteral("工日"));
  EXPECT_DOUBLE_EQ(labour->dedj, 49.2);
  EXPECT_EQ(c.headings[0], QStringLiteral("2-1-7-5 含量"));
  EXPECT_EQ(c.headings[1], QStringLiteral("2-1-7-6 含量"));
  EXPECT_TRUE(c.headings[2].isEmpty());
  // Category order, codes in order within a category.
  QStringList codes;
  for (const CombinedLine& l : c.lines) codes << l.cjid;
  // Labour comes first, then 832, 866 and 958, then the machines 1155 and 1205. Saving keeps this
  // order, which a later test relies on when it looks at lines by index.
  EXPECT_EQ(codes, (QStringList{QStringLiteral("1"), QStringLiteral("832"), QStringLiteral("866"), QStringLiteral("958"),
                                QStringLiteral("1155"), QStringLiteral("1205")}));
}

TEST_F(CombinationTest, CoefficientsByCategory) {
  const Combination c = combine(doc_, QStringLiteral("2-1-7-6*j2a1.5"), QStringLiteral("2-1-7-6"));
  // j and a multiply for labour: 2 × 1.5 = 3, so 0.45 becomes 1.35. The material and the machine
  // below get only j, which doubles them.
  EXPECT_DOUBLE_EQ(line(c, "1")->total, 0.45 * 3);
  EXPECT_DOUBLE_EQ(line(c, "832")->total, 1.1 * 2);
  EXPECT_DOUBLE_EQ(line(c, "1155")->total, 0.04 * 2);
}

TEST_F(CombinationTest, TheSameQuotaTwiceKeepsItsFirstCoefficients) {
  // The quota is counted once, with the factor 2 of its first appearance: 0.45 × 2 = 0.9. The 5 is
  // ignored, but the amount stands in the column of the second term.
  const Combination c = combine(doc_, QStringLiteral("2-1-7-6*2+2-1-7-6*5"), QStringLiteral("2-1-7-6"));
  EXPECT_DOUBLE_EQ(line(c, "1")->total, 0.9);
  EXPECT_DOUBLE_EQ(line(c, "1")->amounts[1], 0.9) << "the column of its last term";
}

TEST_F(CombinationTest, UnknownQuotasAndLinesOfAQuotaInsideAQuota) {
  // A number the library does not know yields an empty combination and no exception.
  EXPECT_TRUE(combine(doc_, QStringLiteral("X-1"), QStringLiteral("X-1")).lines.empty());
  // A quota whose consumption names another quota: that quota's lines, times the consumption, go to
  // the main column with the term's coefficients.
  doc_.dedb.execute(QStringLiteral("INSERT INTO DEB (id, deh, mc, dw) VALUES (900, 'T-1', '组合定额', 'm3')"));
  // One unit of T-1 takes two units of the quota 2-1-7-6 and one of labour directly, which gives
  // both kinds of line in a single quota.
  doc_.dedb.execute(QStringLiteral("INSERT INTO decjb (deh, cjid, sl) VALUES ('T-1', '2-1-7-6', 2), ('T-1', '1', 1)"));
  const Combination c = combine(doc_, QStringLiteral("2-1-7-5+T-1*a2"), QStringLiteral("2-1-7-5"));
  // A direct line stays in the column of its own term, the second one here.
  EXPECT_DOUBLE_EQ(line(c, "1")->amounts[1], 2 * 1) << "T-1's own labour line, labour × 2";
  // The nested labour is 2 units × 0.45 × coefficient 2 = 1.8, which makes 8.6 in column 0
  // although T-1 is the second term.
  EXPECT_DOUBLE_EQ(line(c, "1")->amounts[0], 6.8 + 2 * 0.45 * 2) << "2-1-7-5's and the nested 2-1-7-6's";
  // Coefficient a does not reach materials: two nested units of 1.1 add 2.2, giving 18.697.
  EXPECT_DOUBLE_EQ(line(c, "832")->amounts[0], 16.497 + 2 * 1.1) << "materials keep coefficient b";
}

TEST_F(CombinationTest, SavingReplacesTheRowsLines) {
  // 400 differs from the quota price of 320, so the saved line shows whether the price came from
  // the project's list.
  doc_.gcdb.execute(QStringLiteral("INSERT INTO cjb (cjid, mc, dedj, scdj) VALUES ('832', '32.5级水泥', 320, 400)"));
  // A line that the combination does not contain. Saving must remove it, because it replaces the
  // row's content and does not merge into it.
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, shl, cjlb) VALUES (4, 2, 'glf', '管理费', 1, 8)"));
  const Combination c = combine(doc_, QStringLiteral("2-1-7-5+2-1-7-6*2"), QStringLiteral("2-1-7-5"));
  saveCombination(doc_, 4, QStringLiteral("2-1-7-5"), c);
  const std::vector<test::Line> saved = lines(4);
  ASSERT_EQ(saved.size(), 6u) << "the earlier management-fee line is gone";
  EXPECT_EQ(saved[0].cjid, QStringLiteral("1"));
  EXPECT_DOUBLE_EQ(saved[0].shl, 7.7);
  // The project holds one market price per code: labour, which the machine's breakdown brought
  // into the price list, is the list's price.
  EXPECT_DOUBLE_EQ(saved[0].scdj, val(doc_.gcdb.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '1'"))));
  EXPECT_DOUBLE_EQ(ContentTest::line(4, QStringLiteral("832"))->scdj, 400) << "the project's market price";
  EXPECT_EQ(saved[4].cjlb, 3);
  EXPECT_TRUE(doc_.gcdb.queryOne(QStringLiteral("SELECT 1 FROM cjphb WHERE phid = '1155'"))) << "the machine's breakdown comes in";

  // Nothing is saved without a main quota or a term.
  saveCombination(doc_, 4, QString(), c);
  // A default Combination has no terms. Both calls must return before the old lines are deleted,
  // otherwise the row would end up empty.
  saveCombination(doc_, 4, QStringLiteral("2-1-7-5"), Combination());
  EXPECT_EQ(lines(4).size(), 6u);
}

TEST_F(CombinationTest, AResourceTableWithoutTheFlagColumnFlagsEveryLine) {
  const library::QuotaLibrary lib(doc_.dedb);
  // The name goes into the script as text, since SQL cannot bind a table name, and therefore has
  // to be quoted first.
  const QString table = store::quoteIdentifier(lib.realTable(doc_.cjtable));
  // Copying selected columns, dropping the original and renaming the copy leaves the same table
  // without its sc column. The single argument fills each %1.
  doc_.dedb.executeScript(QStringLiteral("CREATE TABLE kept AS SELECT cjid, mc, xhgg, dw, dedj, scdj, cjlb FROM %1; DROP TABLE %1; "
                                         "ALTER TABLE kept RENAME TO %1;").arg(table));
  const Combination c = combine(doc_, QStringLiteral("2-1-7-5+2-1-7-6*2"), QStringLiteral("2-1-7-5"));
  saveCombination(doc_, 4, QStringLiteral("2-1-7-5"), c);
  EXPECT_EQ(lines(4).size(), 6u);
  // With no sc to read from the library, the saved lines get a nonzero flag, so the six lines
  // count as ticked.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = 4 AND sc <> 0")).toInt(), 6);
}

// boxExpression joins a main quota and three pairs of auxiliary number and coefficient into one
// expression. It returns nothing if the main number is empty or an auxiliary one repeats it.
TEST(CombinationBoxes, AuxiliaryNumbersAreComparedWhole) {
  using Pairs = std::array<std::pair<QString, QString>, 3>;
  const auto expr = [](const char* main, const Pairs& aux) { return boxExpression(QString::fromUtf8(main), aux); };
  EXPECT_EQ(expr("1-1-1", Pairs{{{QStringLiteral("1-1-10"), QStringLiteral("2")}, {}, {}}}), std::optional<QString>(QStringLiteral("1-1-1+1-1-10*2")))
      << "1-1-10 is another quota than 1-1-1";
  // The blanks around the number do not make it a different quota: it is trimmed before it is
  // compared with the main one, and found the same.
  EXPECT_FALSE(expr("1-1-1", Pairs{{{}, {QStringLiteral(" 1-1-1 "), QStringLiteral("2")}, {}}}));
  EXPECT_FALSE(expr("", Pairs{{{QStringLiteral("1-1-10"), QString()}, {}, {}}})) << "no main quota";
  // The middle pair is empty and must leave no gap, so the quota from the third box becomes the
  // third term, after the main one and the first box. The coefficient text is passed on and read
  // by combinationTerms, which turns a1。5 into 1.5.
  const std::optional<QString> full = expr("2-1-7-5", Pairs{{{QStringLiteral("2-1-7-6"), QStringLiteral("j2a1。5")}, {},
                                                             {QStringLiteral("2-1-7-14"), QStringLiteral("3")}}});
  ASSERT_TRUE(full);
  const std::vector<CombinationTerm> terms = combinationTerms(*full);
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_DOUBLE_EQ(terms[1].a, 1.5);
  EXPECT_EQ(terms[2].deh, QStringLiteral("2-1-7-14"));
  EXPECT_EQ(terms[2].position, 3);
}

TEST_F(CombinationTest, ALibraryNameWithQuotesIsKept) {
  // The apostrophes have to survive the whole path: read from the library, carried in the
  // combination, written to hlb and read back by currentContent.
  doc_.dedb.execute(QStringLiteral("UPDATE CJB SET mc = ? WHERE cjid = '1'"), {QStringLiteral("人工'普工'")});
  const Combination c = combine(doc_, QStringLiteral("2-1-7-5+2-1-7-6*2"), QStringLiteral("2-1-7-5"));
  saveCombination(doc_, 4, QStringLiteral("2-1-7-5"), c);
  ASSERT_EQ(lines(4).size(), 6u);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT mc FROM hlb WHERE id = 4 AND cjid = '1'")).toString(), QStringLiteral("人工'普工'"));
  EXPECT_DOUBLE_EQ(ContentTest::line(4, QStringLiteral("1"))->shl, 7.7);

  // currentContent builds a Combination from the saved lines, with each line's consumption as its
  // total. It has no terms, so handing it to saveCombination would change nothing.
  const Combination shown = currentContent(doc_, 4);
  ASSERT_EQ(shown.lines.size(), 6u);
  EXPECT_TRUE(shown.terms.empty()) << "nothing to save from the content as it is";
  EXPECT_EQ(shown.lines[0].mc, QStringLiteral("人工'普工'"));
  EXPECT_DOUBLE_EQ(shown.lines[0].total, 7.7);
}

}  // namespace
