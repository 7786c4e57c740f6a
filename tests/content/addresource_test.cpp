/*
 * Tests content::addrcj, which puts a picked resource into a row's content in hlb, either as a new
 * line (mode 1) or in place of an existing one (mode 2). Each call may also bring in a mix's
 * components and a price list entry, and marks the row for computation in the engine's staleRows.
 * The tests compare the lines, notes and marks afterwards. The last one wraps the call in a
 * calc::Operation, whose commit carries out the computation, to see that a failure undoes lines
 * and marks together.
 */
#include "calc/enginestate.h"
#include "calc/staleness.h"
#include "content/addresource.h"

#include "calc/operation.h"

#include "contentfixture.h"

using namespace ostrel;

namespace {

class AddResourceTest : public test::ContentTest {
 protected:
  // Gives row 4 one labour line to start from. Its consumption 12.5 and coefficient 1.1 differ
  // from the 1 of a new line, so a replacement that fails to carry them over shows up.
  AddResourceTest() {
    doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, xs, cjlb) VALUES (4, 2, '1', '人工', '工日', 49.2, 49.2, 12.5, 1.1, 1)"));
  }
  // The rows marked to be computed ("sheet id costing"), in the order marked.
  QStringList marked() const {
    QStringList out;
    for (const calc::StaleRow& r : calc::engine(doc_).staleRows) out << QStringLiteral("%1 %2 %3").arg(r.sheet).arg(r.id).arg(r.costing);
    return out;
  }

  // The market price is set one above the quota price, 8.5 and 9.5 by default, so that a mix-up of
  // the two fields is noticed.
  static library::PickedMaterial picked(const char* code, int cjlb = 2, double price = 8.5) {
    return {QString::fromLatin1(code), QStringLiteral("材料") + QString::fromLatin1(code), QStringLiteral("规格"), QStringLiteral("m2"), price, price + 1, cjlb};
  }
  // A missing line and an empty note both read as an empty string, so the tests check separately
  // that the line exists.
  QString note(const QString& code) const {
    return doc_.gcdb.scalar(QStringLiteral("SELECT note FROM hlb WHERE id = 4 AND cjid = ?"), {code}).toString();
  }

};

TEST_F(AddResourceTest, AddingGivesANewLineOfConsumptionOneAndRecalculates) {
  const auto r = content::addrcj(doc_, 1, 4, QStringLiteral("1"), picked("BCL001"));
  EXPECT_TRUE(r.changed);
  const auto l = line(4, QStringLiteral("BCL001"));
  ASSERT_TRUE(l);
  EXPECT_DOUBLE_EQ(l->shl, 1);
  EXPECT_DOUBLE_EQ(l->dedj, 8.5);
  EXPECT_DOUBLE_EQ(l->scdj, 9.5);
  EXPECT_EQ(l->cjlb, 2);
  EXPECT_EQ(note(QStringLiteral("BCL001")), QStringLiteral("增加"));
  // Sheet 1, row 4, with costing set: one mark for the one row that changed.
  EXPECT_EQ(marked(), QStringList{QStringLiteral("1 4 1")});
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT lb FROM hlb WHERE cjid = 'BCL001'")).toInt(), 2) << "the unit project in use";
}

// The picker carries the library's price; a code the project prices already keeps its market price.
TEST_F(AddResourceTest, AResourceTheProjectPricesKeepsItsMarketPrice) {
  doc_.gcdb.execute(QStringLiteral("DELETE FROM cjb WHERE cjid IN ('832', 'BCL001')"));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO cjb (cjid, mc, dedj, scdj, cjlb) VALUES ('832', '32.5级水泥', 320, 410, 2)"));
  // Both adding and replacing have to respect the project's price, so each mode starts from the
  // same single labour line.
  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    doc_.gcdb.execute(QStringLiteral("DELETE FROM hlb WHERE id = 4"));
    doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, xs, cjlb) VALUES (4, 2, '1', '人工', '工日', 49.2, 49.2, 12.5, 1.1, 1)"));
    EXPECT_TRUE(content::addrcj(doc_, mode, 4, QStringLiteral("1"), picked("832", 2, 380)).changed);
    ASSERT_TRUE(line(4, QStringLiteral("832")));
    // The picker offers 381, but the price list already holds 410 for this code. Only the market
    // price is protected: the quota price below is the picker's 380, not the list's 320.
    EXPECT_DOUBLE_EQ(line(4, QStringLiteral("832"))->scdj, 410);
    EXPECT_DOUBLE_EQ(line(4, QStringLiteral("832"))->dedj, 380);
    EXPECT_DOUBLE_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '832'")).toDouble(), 410);
  }
}

// From the user materials window the material enters the project's price list with its line, in
// one transaction: a price list that cannot take it leaves the content as it was.
TEST_F(AddResourceTest, AUserMaterialEntersThePriceListWithItsLine) {
  auto m = picked("B101");
  // Without this flag the picked material is not asked to enter cjb; with it, the manufacturer in
  // cj is stored there as well.
  m.intoPriceList = true;
  m.cj = QStringLiteral("厂家");
  EXPECT_TRUE(content::addrcj(doc_, 1, 4, QStringLiteral("1"), m).changed);
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT mc || '/' || cj || '/' || scdj FROM cjb WHERE cjid = 'B101'")).toString(),
            QStringLiteral("材料B101/厂家/9.5"));
  // The trigger makes the insertion into the price list fail. The exception must reach the caller,
  // and the line for B102 must not remain in hlb.
  doc_.gcdb.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON cjb BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  m.cjid = QStringLiteral("B102");
  EXPECT_THROW(content::addrcj(doc_, 1, 4, QStringLiteral("1"), m), store::StoreError);
  EXPECT_FALSE(line(4, QStringLiteral("B102")));
}

TEST_F(AddResourceTest, ACodeTheSubItemHasIsRefusedAndNothingChanges) {
  content::addrcj(doc_, 1, 4, QStringLiteral("1"), picked("BCL001"));
  // The first, successful call left a mark. Clearing it lets the check at the end show that the
  // refused calls add none.
  calc::engine(doc_).staleRows.clear();
  // Codes are compared without regard to case, so bcl001 collides with BCL001. The message repeats
  // the code as it was picked.
  const auto again = content::addrcj(doc_, 1, 4, QStringLiteral("1"), picked("bcl001"));
  EXPECT_FALSE(again.changed);
  EXPECT_EQ(again.message, QStringLiteral("当前子目工料机中已含有[bcl001]材料"));
  // Replacing another line by a present code is refused too.
  const auto replace = content::addrcj(doc_, 2, 4, QStringLiteral("1"), picked("BCL001"));
  EXPECT_FALSE(replace.changed);
  EXPECT_EQ(lines(4).size(), 2u);
  EXPECT_TRUE(marked().isEmpty()) << "nothing marked";
}

TEST_F(AddResourceTest, ReplacingKeepsConsumptionAndCoefficientAndAFilledNote) {
  const auto r = content::addrcj(doc_, 2, 4, QStringLiteral("1"), picked("833", 2, 350));
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(codes(4), QStringList{QStringLiteral("833")});
  // The consumption and coefficient of the replaced labour line pass to the new code, whereas an
  // added line would start with 1.
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("833"))->shl, 12.5);
  EXPECT_DOUBLE_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT xs FROM hlb WHERE cjid = '833'")).toDouble(), 1.1);
  EXPECT_EQ(note(QStringLiteral("833")), QStringLiteral("替换:1"));
  // The same code again refreshes its values; the note stays the first one.
  EXPECT_TRUE(content::addrcj(doc_, 2, 4, QStringLiteral("833"), picked("833", 2, 360)).changed);
  // Replacing a line by its own code is not a duplicate. It takes the new price of 360 and keeps
  // the note that names the original code.
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("833"))->dedj, 360);
  EXPECT_EQ(note(QStringLiteral("833")), QStringLiteral("替换:1"));
}

TEST_F(AddResourceTest, AMixBringsItsComponents) {
  EXPECT_TRUE(content::addrcj(doc_, 1, 4, QStringLiteral("1"), picked("1813", 4, 204.79)).changed);
  // The components follow the mix as lines of their own, so the row's content grows by five lines,
  // not one.
  EXPECT_EQ(codes(4), (QStringList{QStringLiteral("1"), QStringLiteral("1813"), QStringLiteral("833"), QStringLiteral("899"),
                                   QStringLiteral("952"), QStringLiteral("866")}));
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("833"))->shl, 0.374) << "consumption 1 × 0.374 t";
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM cjphb WHERE phid = '1813'")).toInt(), 4) << "the breakdown came along";
}

TEST_F(AddResourceTest, TableOfAddsAndReplacements) {
  const struct {
    const char* name;
    const char* note;  // the note of line 1 before
    int mode;
    // The code of the line the picker was opened on. Replacing depends on it; adding ignores it,
    // as the case with an empty one shows.
    const char* current;
    const char* code;
    int cjlb;
    const char* refusal;  // empty: changed
    const char* codes;    // the content afterwards
    // Left empty where no picked line is to be checked, which skips the checks of note,
    // consumption and price.
    const char* pickedNote;
    double pickedShl;
  } cases[] = {
      {"add", "", 1, "1", "BCL001", 2, "", "1 BCL001", "增加", 1},
      {"add beside any current line", "", 1, "", "BCL001", 2, "", "1 BCL001", "增加", 1},
      {"replace", "", 2, "1", "833", 2, "", "833", "替换:1", 12.5},
      {"replace by the same code", "", 2, "1", "1", 1, "", "1", "替换:1", 12.5},
      {"replace keeps a filled note", "甲供材", 2, "1", "833", 2, "", "833", "甲供材", 12.5},
      {"add a code present", "", 1, "833", "1", 1, "当前子目工料机中已含有[1]材料", "1", "", 12.5},
      {"add a mix with its components", "", 1, "1", "1812", 4, "", "1 1812 832 899 952 866", "增加", 1},
      {"replace a line by a mix", "", 2, "1", "1812", 4, "", "1812 832 899 952 866", "替换:1", 12.5},
      {"replace a missing line", "", 2, "zz", "833", 2, "", "1", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row is rebuilt for each case, because a mix would otherwise leave its components behind
    // for the next one.
    doc_.gcdb.execute(QStringLiteral("DELETE FROM hlb WHERE id = 4"));
    doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, xs, cjlb, note) "
                                     "VALUES (4, 2, '1', '人工', '工日', 49.2, 49.2, 12.5, 1.1, 1, ?)"),
                      {QString::fromUtf8(c.note)});
    calc::engine(doc_).staleRows.clear();
    const auto r = content::addrcj(doc_, c.mode, 4, QString::fromUtf8(c.current), picked(c.code, c.cjlb));
    EXPECT_EQ(r.changed, QString::fromUtf8(c.refusal).isEmpty());
    EXPECT_EQ(r.message, QString::fromUtf8(c.refusal));
    EXPECT_EQ(codes(4).join(QLatin1Char(' ')), QString::fromUtf8(c.codes));
    EXPECT_EQ(marked().isEmpty(), !r.changed) << "marked exactly when changed";
    const auto l = line(4, QString::fromLatin1(c.code));
    // Replacing the missing line zz reports a change and marks the row, but creates no line for
    // 833, so there is nothing further to compare.
    if (!r.changed || !l) continue;
    if (QString::fromUtf8(c.pickedNote).isEmpty()) continue;
    EXPECT_EQ(note(QString::fromLatin1(c.code)), QString::fromUtf8(c.pickedNote));
    EXPECT_DOUBLE_EQ(l->shl, c.pickedShl);
    EXPECT_DOUBLE_EQ(l->dedj, 8.5) << "the picked entry's values";
  }
}

TEST_F(AddResourceTest, AFailingComputationLeavesTheContentAsItWas) {
  // The row's figures cannot be written: the command that added the line keeps nothing of it.
  doc_.gcdb.execute(QStringLiteral("CREATE TRIGGER full BEFORE UPDATE ON tjb BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  // addrcj itself only marks the row, as the tests above see. The figures are written to tjb when
  // the operation commits, and that is where the trigger strikes. The exception then leaves the
  // block and ends the operation uncommitted.
  EXPECT_THROW(
      {
        calc::Operation op(doc_);
        content::addrcj(doc_, 1, 4, QStringLiteral("1"), picked("BCL001"));
        op.commit();
      },
      store::StoreError);
  EXPECT_EQ(codes(4), QStringList{QStringLiteral("1")}) << "one transaction";
  EXPECT_TRUE(calc::engine(doc_).staleRows.empty()) << "the marks rolled back with it";
}

}  // namespace
