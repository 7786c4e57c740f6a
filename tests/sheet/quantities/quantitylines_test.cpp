// Quantity-calculation lines of an estimate row: typed formulas give the lines' quantities and their
// sum the row's quantity; lines are inserted and deleted with the row's lines renumbered 1, 2, 3 …;
// the lines of one row are pasted after another row's lines, never into the row they came from.

#include "sheet/lowerpane/detail.h"
#include "sheet/quantities/quantitylines.h"
#include "sheet/typingfixture.h"
#include "grid/gridmodel.h"
#include "store/numbers/values.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

class QuantityLinesTest : public test::TypingFixture {
 protected:
  QuantityLinesTest() {
    sub_ = addRow(3, 4, QStringLiteral("子目"), QStringLiteral("挖土"), QStringLiteral("m3"));
  }
  void load() { loadQuantityLines(doc_, lines_, sub_); }
  // Types text into column col of line `line` of the grid and commits it.
  QString type(int line, int col, const QString& text) {
    load();
    const QString old = lines_.text(line, col);
    lines_.setText(line, col, text);
    QString message;
    command([&] { message = quantityLineEdited(doc_, sheet1_, row(sub_), lines_, line, col, old); });
    return message;
  }
  std::vector<QString> notes() const {
    std::vector<QString> out;
    for (const store::Row& r :
         doc_.gcdb.query(QStringLiteral("SELECT \"row\", note FROM gcl WHERE id = ? ORDER BY \"row\""), {sub_})) {
      out.push_back(r[0].toString() + QLatin1Char(':') + r[1].toString());
    }
    return out;
  }
  void lines(int n) {
    for (int k = 1; k <= n; ++k) {
      doc_.gcdb.execute(QStringLiteral("INSERT INTO gcl (id, \"row\", note, gcl) VALUES (?, ?, ?, ?)"), {sub_, k, QString::number(k), k});
    }
  }
  std::vector<qint64> keys(const std::vector<int>& numbers) const {
    std::vector<qint64> out;
    for (const int n : numbers) {
      out.push_back(doc_.gcdb.scalar(QStringLiteral("SELECT stid FROM gcl WHERE id = ? AND \"row\" = ?"), {sub_, n}).toLongLong());
    }
    return out;
  }

  qint64 sub_ = 0;
  GridModel lines_;
};

TEST_F(QuantityLinesTest, TypedFormulasGiveTheRowItsQuantity) {
  insertQuantityLine(doc_.gcdb, sub_, insertPosition(0));
  insertQuantityLine(doc_.gcdb, sub_, insertPosition(1));
  EXPECT_EQ(type(1, 1, QStringLiteral("12.5*3")), QString());
  EXPECT_EQ(type(2, 1, QStringLiteral("8")), QString());
  load();
  EXPECT_EQ(lines_.text(1, 2), QStringLiteral("37.5"));
  EXPECT_DOUBLE_EQ(val(field(sub_, "gcl")), 45.5);
  EXPECT_EQ(text(sub_, kQuantityCol).toDouble(), 45.5);
  // A typed quantity counts as it is.
  type(2, 2, QStringLiteral("10"));
  EXPECT_DOUBLE_EQ(val(field(sub_, "gcl")), 47.5);
}

TEST_F(QuantityLinesTest, AnEmptyFormulaIsRefusedAndTheQuantityStays) {
  insertQuantityLine(doc_.gcdb, sub_, 1);
  type(1, 1, QStringLiteral("4*5"));
  EXPECT_EQ(type(1, 1, QString()), emptyFormulaMessage());
  EXPECT_EQ(lines_.text(1, 1), QStringLiteral("4*5"));
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT gs FROM gcl WHERE id = ?"), {sub_}).toString(), QStringLiteral("4*5"));
  EXPECT_DOUBLE_EQ(val(field(sub_, "gcl")), 20);
}

TEST_F(QuantityLinesTest, InsertingRenumbersTheLines) {
  // A row without lines gets line 1.
  EXPECT_EQ(insertQuantityLine(doc_.gcdb, sub_, insertPosition(-1)), 1);
  doc_.gcdb.execute(QStringLiteral("DELETE FROM gcl"));
  lines(3);
  // Below line 2 of three: the new line is 3 and the old line 3 becomes 4.
  EXPECT_EQ(insertQuantityLine(doc_.gcdb, sub_, insertPosition(2)), 3);
  EXPECT_EQ(notes(), (std::vector<QString>{QStringLiteral("1:1"), QStringLiteral("2:2"), QStringLiteral("3:"), QStringLiteral("4:3")}));
  // Lines numbered with gaps or twice are put in order first.
  doc_.gcdb.execute(QStringLiteral("UPDATE gcl SET \"row\" = 7 WHERE id = ? AND note = '1'"), {sub_});
  EXPECT_EQ(insertQuantityLine(doc_.gcdb, sub_, 99), 5);
  EXPECT_EQ(notes(), (std::vector<QString>{QStringLiteral("1:2"), QStringLiteral("2:"), QStringLiteral("3:3"), QStringLiteral("4:1"),
                                           QStringLiteral("5:")}));
}

TEST_F(QuantityLinesTest, DeletingLinesRenumbersTheRest) {
  lines(5);
  deleteQuantityLines(doc_.gcdb, sub_, keys({2, 3, 4}));
  EXPECT_EQ(notes(), (std::vector<QString>{QStringLiteral("1:1"), QStringLiteral("2:5")}));
  EXPECT_DOUBLE_EQ(quantityLineSum(doc_.gcdb, sub_), 6);
}

TEST_F(QuantityLinesTest, PastedLinesFollowTheTargetsLines) {
  lines(2);
  doc_.gcdb.execute(QStringLiteral("UPDATE gcl SET sy = 'rec', gs = '1+1' WHERE id = ?"), {sub_});
  const qint64 target = addRow(3, 4, QStringLiteral("子目"));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO gcl (id, \"row\", note) VALUES (?, 1, 'own')"), {target});
  EXPECT_EQ(pasteQuantityLines(doc_.gcdb, sub_, true, doc_, sub_), QuantityPaste::SameRow);
  EXPECT_EQ(pasteQuantityLines(doc_.gcdb, target + 100, true, doc_, target), QuantityPaste::Nothing);
  EXPECT_EQ(pasteQuantityLines(doc_.gcdb, sub_, true, doc_, target), QuantityPaste::Pasted);
  const auto rows = doc_.gcdb.query(QStringLiteral("SELECT \"row\", note, gs, sy FROM gcl WHERE id = ? ORDER BY \"row\""), {target});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][0].toInt(), 2);
  EXPECT_EQ(rows[1][1].toString(), QStringLiteral("1"));
  EXPECT_EQ(rows[2][2].toString(), QStringLiteral("1+1"));
  EXPECT_EQ(rows[2][3].toString(), QStringLiteral("rec"));
  // The source keeps its lines.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM gcl WHERE id = ?"), {sub_}).toInt(), 2);
  // Pasting the same row's lines from another project is no paste into itself.
  EXPECT_EQ(pasteQuantityLines(doc_.gcdb, sub_, false, doc_, sub_), QuantityPaste::Pasted);
}

}  // namespace
