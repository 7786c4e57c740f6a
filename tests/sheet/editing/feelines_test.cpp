// Inserting fee-program lines, other-fee and fee-summary rows, and renumbering formula references.

#include "sheet/editing/feelines.h"

#include "sheet/sheetfixture.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

// Mode 0 makes room for a line, so references from the given line on go up by one; mode 1 takes a
// line out and they go down by one. Moved references are written with a capital F and the rest of
// the formula in lower case: inserting at 3 turns f3+f12+f1 into F4+F13+f1.
TEST(FeeReferences, ShiftedFromTheChangedLineOn) {
  struct Case {
    const char* formula;
    int mode;
    int first;
    const char* result;  // nullptr: unchanged
  };
  const Case cases[] = {
      {"f3+f12+f1", 0, 3, "F4+F13+f1"},
      {"F12*0.5", 0, 2, "F13*0.5"},         // line 12, not line 1 followed by 2
      {"F1+F2", 0, 3, nullptr},
      {"(F1+F3)*RGF", 0, 3, "(f1+F4)*rgf"},  // the formula is lower-cased when it changes
      {"F9+F10", 0, 9, "F10+F11"},           // every reference moves once
      {"f2:f5", 0, 3, "f2:F6"},
      {"jf3+scf4", 0, 1, nullptr},           // part of longer names
      {"f3a+f3_1", 0, 1, nullptr},
      {"", 0, 1, nullptr},
      {"rgf+clf", 0, 1, nullptr},
      {"F5+F2", 1, 3, "F4+f2"},
      {"F3", 1, 3, "F2"},
  };
  for (const Case& c : cases) {
    // No value means no reference moved, and the caller can leave the formula as written, capitals
    // included. F9+F10 must come out as F10+F11: moving 9 and then 10 one after the other over the
    // whole text would give F11+F11.
    const auto shifted = shiftReferences(QString::fromUtf8(c.formula), c.mode, c.first);
    if (!c.result) {
      EXPECT_FALSE(shifted.has_value()) << c.formula;
    } else {
      ASSERT_TRUE(shifted.has_value()) << c.formula;
      EXPECT_EQ(*shifted, QString::fromUtf8(c.result)) << c.formula;
    }
  }
}

// Sheet 1 uses the unit's number as its fee file, and sheet 10 the number with 90 in front, so
// both programs of a unit fit in one table. An unknown kind of other fee has no table name.
TEST(FeeTables, NamesAndFeeFiles) {
  EXPECT_EQ(feeFile(2, 1), QStringLiteral("2"));
  EXPECT_EQ(feeFile(2, 10), QStringLiteral("902"));
  EXPECT_EQ(otherFeeTable(1), QStringLiteral("csxmb"));
  EXPECT_EQ(otherFeeTable(4), QStringLiteral("qtgzf"));
  EXPECT_EQ(otherFeeTable(5), QString());
}

class FeeLines : public ::testing::Test {
 protected:
  // The fee program of a file: its formulas by line number, lines in order.
  std::vector<QString> program(const QString& fy) const {
    std::vector<QString> lines;
    // Besides reading the formulas, this checks that the numbers run from 1 without a gap or a
    // repeat, so every test that calls it also checks the renumbering.
    int expected = 1;
    for (const store::Row& r :
         f.db().query(QStringLiteral("SELECT \"row\", gs FROM zjb WHERE fy = ? ORDER BY \"row\""), {fy})) {
      EXPECT_EQ(r[0].toInt(), expected++) << "lines numbered 1, 2, ...";
      lines.push_back(r[1].toString());
    }
    return lines;
  }
  std::vector<std::pair<int, QString>> table(const QString& t, int sy) const {
    // Ids are unique within a unit at most, so rows are chosen by unit. The table name is put into
    // the text because SQL cannot bind it as a parameter.
    std::vector<std::pair<int, QString>> rows;
    for (const store::Row& r :
         f.db().query(QStringLiteral("SELECT id, mc FROM %1 WHERE sy = ? ORDER BY id").arg(t), {sy}))
      rows.emplace_back(r[0].toInt(), r[1].toString());
    return rows;
  }

  test::SheetFixture f;
};

TEST_F(FeeLines, InsertedLineRenumbersLinesAndEveryReferenceToThem) {
  // A small program of fee file 2 whose lines refer forwards and backwards.
  f.db().execute(QStringLiteral("DELETE FROM zjb WHERE fy = '2'"));
  const char* const formulas[] = {"rgf*gcl", "F1*0.1", "F1+F2", "F3+F5", "F4*F1", "f12"};
  // Each line carries its first number in mc1 (m1 to m6), so a line can be recognized after it has
  // moved.
  for (int i = 0; i < 6; ++i)
    f.db().execute(QStringLiteral("INSERT INTO zjb (fy, \"row\", gs, mc1) VALUES ('2', ?, ?, ?)"),
                   {i + 1, QString::fromUtf8(formulas[i]), QStringLiteral("m%1").arg(i + 1)});
  const std::vector<QString> other = program(QStringLiteral("902"));

  EXPECT_EQ(feeProgramLineCount(f.db(), QStringLiteral("2")), 6);
  EXPECT_EQ(insertFeeProgramLine(f.doc, QStringLiteral("2"), 3, false), 3);
  EXPECT_EQ(program(QStringLiteral("2")),
            (std::vector<QString>{"rgf*gcl", "F1*0.1", "", "F1+F2", "F4+F6", "F5*f1", "F13"}));
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT mc1 FROM zjb WHERE fy = '2' AND \"row\" = 4")).toString(),
            QStringLiteral("m3"));
  EXPECT_TRUE(f.db().scalar(QStringLiteral("SELECT fl FROM zjb WHERE fy = '2' AND \"row\" = 3")).isNull())
      << "an empty rate means 100";
  // The line above that refers below: F3 + F5 of old line 4 (now 5) names the lines it named.
  EXPECT_EQ(program(QStringLiteral("902")), other) << "another fee file is not touched";

  EXPECT_EQ(insertFeeProgramLine(f.doc, QStringLiteral("2"), 7, true), 8);
  EXPECT_EQ(program(QStringLiteral("2")).back(), QString());
  EXPECT_EQ(program(QStringLiteral("2"))[4], QStringLiteral("F4+F6")) << "appending renumbers nothing";
  EXPECT_EQ(insertFeeProgramLine(f.doc, QStringLiteral("2"), 0, false), 1) << "line 0 counts as line 1";
  EXPECT_EQ(program(QStringLiteral("2"))[2], QStringLiteral("F2*0.1"));
}

TEST_F(FeeLines, EmptyFeeFileTakesLine1) {
  EXPECT_EQ(insertFeeProgramLine(f.doc, QStringLiteral("77"), 1, false), 1);
  EXPECT_EQ(insertFeeProgramLine(f.doc, QStringLiteral("78"), 1, true), 1);
  EXPECT_EQ(program(QStringLiteral("77")).size(), 1u);
}

TEST_F(FeeLines, OtherFeeRowsOfOtherUnitsStayAsTheyAre) {
  f.db().execute(QStringLiteral("DELETE FROM csxmb"));
  for (int i = 1; i <= 4; ++i)
    f.db().execute(QStringLiteral("INSERT INTO csxmb (id, sy, mc, gs) VALUES (?, 2, ?, ?)"),
                   {i, QStringLiteral("r%1").arg(i), i > 1 ? QStringLiteral("F%1*2").arg(i - 1) : QString()});
  // Unit 3 has a row with the same id 2 and formula references in the range that moves. It shows
  // whether both the ids and the formulas are changed for the given unit alone.
  f.db().execute(QStringLiteral("INSERT INTO csxmb (id, sy, mc, gs) VALUES (2, 3, 'other', 'F2+F3')"));
  // Row 1 stays in place but refers to rows further down, so its formula has to change although
  // its id does not: F4+F2 becomes F5+F3.
  f.db().execute(QStringLiteral("UPDATE csxmb SET gs = 'F4+F2' WHERE sy = 2 AND id = 1"));

  EXPECT_EQ(feeTableRowCount(f.db(), QStringLiteral("csxmb"), 2), 4);
  EXPECT_EQ(insertFeeTableRow(f.doc, QStringLiteral("csxmb"), 2, 2, false), 2);
  EXPECT_EQ(table(QStringLiteral("csxmb"), 2),
            (std::vector<std::pair<int, QString>>{{1, "r1"}, {2, ""}, {3, "r2"}, {4, "r3"}, {5, "r4"}}));
  const auto gs = [&](int sy, int id) {
    return f.db().scalar(QStringLiteral("SELECT gs FROM csxmb WHERE sy = ? AND id = ?"), {sy, id}).toString();
  };
  EXPECT_EQ(gs(2, 1), QStringLiteral("F5+F3"));
  EXPECT_EQ(gs(2, 3), QStringLiteral("F1*2")) << "a formula without a moved reference is left as written";
  EXPECT_EQ(gs(2, 4), QStringLiteral("F3*2"));
  EXPECT_EQ(gs(2, 5), QStringLiteral("F4*2"));
  EXPECT_EQ(table(QStringLiteral("csxmb"), 3), (std::vector<std::pair<int, QString>>{{2, "other"}}));
  EXPECT_EQ(gs(3, 2), QStringLiteral("F2+F3"));

  // Appending after the last row moves nothing and shifts no reference.
  EXPECT_EQ(insertFeeTableRow(f.doc, QStringLiteral("csxmb"), 2, 5, true), 6);
  EXPECT_EQ(gs(2, 5), QStringLiteral("F4*2"));
  EXPECT_EQ(gs(2, 1), QStringLiteral("F5+F3"));
}

TEST_F(FeeLines, FeeSummaryRowsOfTheTemplate) {
  const auto before = table(QStringLiteral("hzb"), 2);
  ASSERT_GE(before.size(), 3u);
  EXPECT_EQ(insertFeeTableRow(f.doc, QStringLiteral("hzb"), 2, 3, false), 3);
  const auto after = table(QStringLiteral("hzb"), 2);
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after[2].second, QString());
  for (size_t i = 0; i < before.size(); ++i) {
    // The first two rows keep their places and the others stand one further down, past the empty
    // row at index 2.
    const size_t j = i < 2 ? i : i + 1;
    EXPECT_EQ(after[j].first, int(j) + 1);
    EXPECT_EQ(after[j].second, before[i].second);
  }
  // The table name is checked against the fee tables, so the sheet's own table is refused with an
  // exception.
  EXPECT_THROW(insertFeeTableRow(f.doc, QStringLiteral("tjb"), 2, 1, false), store::StoreError);
}

TEST_F(FeeLines, CharacteristicLineOfABillItem) {
  insertCharacteristic(f.db(), 42);
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM tznr WHERE id = 42")).toInt(), 1);
}

}  // namespace

namespace {

TEST_F(FeeLines, APastedLineIsANewLineWithTheCopiedCells) {
  f.db().execute(QStringLiteral("DELETE FROM zjb WHERE fy = '2'"));
  for (int i = 1; i <= 3; ++i)
    f.db().execute(QStringLiteral("INSERT INTO zjb (fy, \"row\", gs, mc1, mc) VALUES ('2', ?, ?, ?, ?)"),
                   {i, QStringLiteral("F%1").arg(i == 1 ? 1 : i - 1), QStringLiteral("m%1").arg(i), QStringLiteral("行%1").arg(i)});
  // The copied line: code, name, base, rate, amount (not taken), rate code, order, expression ...
  const QStringList cells{"JJF", "间接费", "F1+F2", "12.5", "999", "jjf%", "4", "", "0", "0", "0", ""};
  // The copied line gets a new line opened at 2. Its fields come from the cells by position,
  // except flxx, which is passed separately.
  EXPECT_EQ(pasteFeeProgramLine(f.doc, QStringLiteral("2"), 2, cells, QStringLiteral("12一类|10二类")), 2);
  const auto line = f.db().queryOne(QStringLiteral("SELECT dh, mc, gs, fl, mc1, dh1, flxx FROM zjb WHERE fy = '2' AND \"row\" = 2"));
  ASSERT_TRUE(line);
  EXPECT_EQ((*line)[0].toString(), QStringLiteral("JJF"));
  EXPECT_EQ((*line)[1].toString(), QStringLiteral("间接费"));
  // The copied formula is stored as it was copied. It is not shifted along with the lines that
  // moved, so F2 is still written F2.
  EXPECT_EQ((*line)[2].toString(), QStringLiteral("F1+F2"));
  EXPECT_DOUBLE_EQ((*line)[3].toDouble(), 12.5);
  EXPECT_EQ((*line)[4].toString(), QStringLiteral("jjf%"));
  EXPECT_EQ((*line)[6].toString(), QStringLiteral("12一类|10二类"));
  EXPECT_EQ(feeProgramLineCount(f.db(), QStringLiteral("2")), 4);
  // The lines after it moved down, and so did the references to them.
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT gs FROM zjb WHERE fy = '2' AND \"row\" = 4")).toString(), QStringLiteral("F3"));

  // A cell its column cannot hold: nothing is pasted.
  QStringList wrong = cells;
  // Cell 3 is the rate, a number.
  wrong[3] = QStringLiteral("abc");
  EXPECT_THROW(pasteFeeProgramLine(f.doc, QStringLiteral("2"), 1, wrong, {}), store::StoreError);
  // The count is still 4, so the failed paste has not left an empty line behind.
  EXPECT_EQ(feeProgramLineCount(f.db(), QStringLiteral("2")), 4);
}

}  // namespace
