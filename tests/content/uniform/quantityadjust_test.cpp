// 统一调整工程量 in core: the checks of the factor, the formulas and quantities it writes, the rows
// it leaves alone, restoring and undoing.

#include "content/uniform/quantityadjust.h"
#include "store/numbers/values.h"

#include "content/contentfixture.h"

using namespace ostrel;
using namespace ostrel::content;

namespace {

// The verdict depends partly on the text and partly on the value. "1" is refused but "1.0" is
// accepted, while "0" and "0.00" both ask. Blanks count as empty even when restoring, and 0 asks
// when adjusting but is refused when restoring. 2 itself is still accepted, 2.01 is not.
TEST(QuantityFactor, ChecksInOrder) {
  using V = FactorCheck::Verdict;
  const struct {
    const char* text;
    bool restore;
    V verdict;
    const char* message;
  } cases[] = {
      {"", false, V::Refused, "调整系数不能为空!"},
      {"  ", true, V::Refused, "调整系数不能为空!"},
      {"1", false, V::Refused, "调整系数为1不能调整?"},
      {"0", false, V::AskZero, "是否把工程量全部调整为0?"},
      {"0.00", false, V::AskZero, "是否把工程量全部调整为0?"},
      {"0", true, V::Refused, "调整系数为0不能还原工程量!"},
      {"1.x", false, V::Refused, "调整系数需为数字!"},
      {"1,05", false, V::Refused, "调整系数需为数字!"},
      {"-1", false, V::Accepted, ""},  // deductions are negative quantities
      {"-0.5", true, V::Accepted, ""},
      {"2.01", false, V::Refused, "调整系数可能太大!"},
      {"1.0", false, V::Accepted, ""},
      {"1.05", true, V::Accepted, ""},
      {"2", false, V::Accepted, ""},
      {"0.5", false, V::Accepted, ""},
  };
  for (const auto& c : cases) {
    const FactorCheck check = checkFactor(QString::fromUtf8(c.text), c.restore);
    EXPECT_EQ(check.verdict, c.verdict) << c.text;
    EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.text;
  }
  EXPECT_DOUBLE_EQ(checkFactor(QStringLiteral("1.05"), false).factor, 1.05);
}

// The rows are written straight into tjb and need no library quota. Each starts with the formula
// 'old', so a row left alone can be told from one that was rewritten.
class QuantityAdjustTest : public test::ContentTest {
 protected:
  // The id is one above the highest present, so several rows can be added in one test. A set gf
  // flag is stored as -1.
  qint64 row(const char* kind, const char* unit, const QVariant& quantity, bool gf = false) {
    const qint64 id = doc_.gcdb.scalar(QStringLiteral("SELECT max(id) + 1 FROM tjb")).toLongLong();
    doc_.gcdb.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, dw, gcl, jsgs, gf) VALUES (?, 2, 1, 3, ?, 4, ?, ?, ?, 'old', ?)"),
                      {id, id, QString::fromUtf8(kind), QString::fromUtf8(unit), quantity, gf ? -1 : 0});
    return id;
  }
  // The factor is passed twice: as typed, which is the text that shows in the formula, and as the
  // number to multiply with. That is why "1.0" gives 3*1.0 and not 3*1.
  std::vector<AdjustedRow> adjust(qint64 id, const QString& kind, const char* factor, bool restore = false) {
    const QString typed = QString::fromUtf8(factor);
    return adjustQuantities(doc_, {{id, kind}}, typed, val(typed), restore);
  }
  QString jsgs(qint64 id) const { return field(id, "jsgs").toString(); }
  double gcl(qint64 id) const { return field(id, "gcl").toDouble(); }
};

TEST_F(QuantityAdjustTest, FormulasShowTheFactorAndShortNumbers) {
  const struct {
    const char* unit;
    double quantity;
    const char* factor;
    const char* formula;
    double adjusted;
  } cases[] = {
      {"m3", 12.3456, "1.1", "12.346*1.1", 13.5806},           // q brought to 3 decimals first
      {"m3", 12.3445, "1.1", "12.344*1.1", 13.5784},           // a half to the even digit
      {"100m3", 12.5, "1.1", "(1250*1.1)/100", 13.75},
      {"100m3", 12.345, "1.05", "(1234.5*1.05)/100", 12.96225},  // 100 × 12.345 has a binary tail
      {"1000m2", 0.1234567, "0.95", "(123.4567*0.95)/1000", 0.117283865},
      {"t", 3, "1.0", "3*1.0", 3},                             // "1.0" is no "1": rewritten
      {"m", 7.25, "0", "7.25*0", 0},
      {"个", 0, "1.2", "0*1.2", 0},
      {"m3", 12.5, "-1", "12.5*-1", -12.5},
      {"100m3", 12.5, "-1", "(1250*-1)/100", -12.5},
  };
  for (const auto& c : cases) {
    const qint64 id = row("子目", c.unit, c.quantity);
    const auto rows = adjust(id, QStringLiteral("子目"), c.factor);
    ASSERT_EQ(rows.size(), 1u) << c.unit;
    EXPECT_EQ(jsgs(id), QString::fromUtf8(c.formula)) << c.unit << " " << c.quantity;
    // The comparison is deliberately exact. The result must be the double nearest to the written
    // decimal, so a tail left by binary multiplication or division would fail here.
    EXPECT_EQ(gcl(id), c.adjusted) << c.unit << " " << c.quantity << ": exactly the short decimal";
    EXPECT_EQ(rows[0].newJsgs, QString::fromUtf8(c.formula));
  }
}

// Restoring drops the factor but keeps the form of the formula: (1250*1.1)/100 becomes (1250)/100.
// What comes back is the quantity after rounding, so 12.3456 of m3 returns as 12.346.
TEST_F(QuantityAdjustTest, RestoringGivesBackTheQuantityExactly) {
  const struct {
    const char* unit;
    double quantity;
    const char* factor;
    const char* restored;
    double back;
  } cases[] = {
      {"100m3", 12.5, "1.1", "(1250)/100", 12.5},
      {"m3", 12.3456, "1.1", "12.346", 12.346},
      {"100m3", 12.345, "1.05", "(1234.5)/100", 12.345},
      {"km", 3.3, "0.3", "3.3", 3.3},
      {"10m3", 0.7, "1.05", "(7)/10", 0.7},
  };
  for (const auto& c : cases) {
    const qint64 id = row("清单", c.unit, c.quantity);
    adjust(id, QStringLiteral("清单"), c.factor);
    // This call works on what the first one stored in the row, so it must be given the same
    // factor.
    adjust(id, QStringLiteral("清单"), c.factor, true);
    EXPECT_EQ(jsgs(id), QString::fromUtf8(c.restored)) << c.unit << " " << c.quantity;
    EXPECT_EQ(gcl(id), c.back) << c.unit << " " << c.quantity;
  }
}

// Six rows are asked for and two are written. The chapter, the total and the row with gf set are
// skipped, and so is id 9999, which does not exist. The result lists just the written rows, in the
// order asked for.
TEST_F(QuantityAdjustTest, ChaptersTotalsAndFlaggedRowsKeepTheirQuantities) {
  const qint64 chapter = row("分部", "km", 5);
  const qint64 total = row("合计", "公路公里", 5);
  const qint64 flagged = row("子目", "m3", 10, true);
  const qint64 bill = row("清单", "m3", 10);
  const qint64 empty = row("子目", "m3", QVariant());
  const auto rows = adjustQuantities(doc_,
                                     {{chapter, QStringLiteral("分部")}, {total, QStringLiteral("合计")}, {flagged, QStringLiteral("子目")},
                                      {bill, QStringLiteral("清单")}, {empty, QStringLiteral("子目")}, {9999, QStringLiteral("子目")}},
                                     QStringLiteral("1.05"), 1.05, false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, bill);
  EXPECT_EQ(rows[1].id, empty);
  EXPECT_EQ(jsgs(empty), QStringLiteral("0*1.05")) << "an empty quantity counts as 0";
  for (const qint64 id : {chapter, total, flagged}) {
    EXPECT_EQ(jsgs(id), QStringLiteral("old"));
    // The flagged row was created with 10, the chapter and the total with 5.
    EXPECT_EQ(gcl(id), id == flagged ? 10 : 5);
  }
}

// Revert gets nothing but the rows returned by the adjustment, so these have to carry the former
// formula and quantity. Row b has NULL in both columns, and NULL must come back, not an empty text
// or 0.
TEST_F(QuantityAdjustTest, RevertPutsBackTheFormerFormulasAndQuantities) {
  const qint64 a = row("子目", "100m3", 12.5);
  const qint64 b = row("子目", "m3", QVariant());
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET jsgs = NULL WHERE id = ?"), {b});
  // Adjusting turns the empty quantity of b into the formula 0*1.05, so there is something to take
  // back in both rows.
  const auto rows = adjustQuantities(doc_, {{a, QStringLiteral("子目")}, {b, QStringLiteral("子目")}}, QStringLiteral("1.05"), 1.05, false);
  revertQuantities(doc_, rows);
  EXPECT_EQ(jsgs(a), QStringLiteral("old"));
  EXPECT_EQ(gcl(a), 12.5);
  EXPECT_TRUE(field(b, "jsgs").isNull());
  EXPECT_TRUE(field(b, "gcl").isNull());
}

}  // namespace
