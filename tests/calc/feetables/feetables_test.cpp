/*
 * Tests fee tables from formula text through calculation to stored rows and sheet files. Typed
 * lines become a grid through feeGrid; jfjs computes that grid in place and returns its total and
 * any cycle, while computeFeeTable also stores the rows and passes the totals on to the variables
 * and the unit's information rows. The tables of one test share one document, so a table computed
 * earlier feeds a later one through variables such as qsf, and the order of the calls matters. The
 * sheet file tests reuse the same fixture and add a temporary folder in which grids are saved,
 * reopened and refused.
 */
#include "calc/feeprogram/feeprogramgrid.h"
#include "calc/feetables/feesheetfile.h"
#include "calc/feetables/feetablecalc.h"
#include "calc/feetables/feetables.h"
#include "calc/uptodate.h"

#include "calc/expression/expressionparser.h"
#include "calc/ratesfixture.h"
#include "support/shipped.h"
#include "calc/variables/variables.h"
#include "grid/gridmodel.h"
#include "store/numbers/values.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ostrel;
using namespace ostrel::calc;
using ostrel::test::RatesFixture;

// One row of a fee grid as typed: base, rate, amount, total flag (and, for grid 11, quantity and
// the 系统 marker).
struct Line {
  // A formula as typed: a number, a variable, or rows of the same table as f1 or f1:f3.
  QString base;
  QString rate;
  // A typed amount matters only where the base is empty, and then only in the tables that take a
  // unit price; the summary discards it.
  QString amount;
  bool total = false;
  // Left empty, it counts as 1 when the row amount is worked out.
  QString quantity;
  QString marker;
};

// Row 0 is the header, so line i goes to row i + 1, and that number is what formulas call it by:
// the third line is F3 and is named 行3. The kind must be the one later given to the calculation or
// the store, because it decides which columns the values are put in.
std::unique_ptr<GridModel> feeGrid(int kind, const std::vector<Line>& lines) {
  const FeeGridLayout& layout = layoutOfKind(kind);
  auto owner = std::make_unique<GridModel>(0, 0, 0, 0);
  GridModel& grid = *owner;
  shapeFeeGrid(grid, layout);
  // One row more than the lines, for the header. An empty list therefore leaves a grid without fee
  // rows, which the "empty table" case relies on.
  grid.setRows(1 + int(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i) {
    const int r = int(i) + 1;
    const Line& l = lines[i];
    grid.setText(r, 0, QString::number(r));
    grid.setText(r, 2, QStringLiteral("行%1").arg(r));
    grid.setText(r, layout.base, l.base);
    grid.setText(r, layout.rate, l.rate);
    grid.setText(r, layout.amount, l.amount);
    // A set flag is -1, not 1; the storing test below expects a stored 1 to be written back to
    // this form.
    grid.setText(r, layout.total, l.total ? QStringLiteral("-1") : QStringLiteral("0"));
    // Column 0 holds the row number, so a column index of 0 or less can mean that this kind has no
    // such column. Without the check the text would overwrite the row number or miss the grid.
    if (layout.quantity > 0) grid.setText(r, layout.quantity, l.quantity);
    if (layout.marker > 0) grid.setText(r, layout.marker, l.marker);
  }
  return owner;
}

double cell(const GridModel& grid, int row, int col) { return val(grid.text(row, col)); }

// The formula is built in two steps: expandRange turns a range into a sum, then withRate puts it
// in brackets and multiplies it by the rate over 100. With f1:f3 and rate 10, F1+F2+F3 comes first
// and (F1+F2+F3)*10.0000/100 after it. An empty rate adds nothing, and an empty base stays empty
// even with a rate.
TEST(FeeTableRange, WorkingFormulas) {
  struct Case {
    const char* base;
    const char* rate;
    const char* formula;
  };
  const Case cases[] = {
      {"f1:f3", "10", "(F1+F2+F3)*10.0000/100"},
      {"f10:f12", "", "F10+F11+F12"},
      {"a+f2:f4", "", "a+F2+F3+F4"},
      {"F1:F5-f7", "", "F1+F2+F3+F4+F5-f7"},
      {"f1:f2+f4:f5", "", "F1+F2+F4+F5"},
      {"jahj*0+2*f1:f2", "", "jahj*0+2*F1+F2"},  // a prefix holding a sign is cut before the range
      {"a*f1:f2", "", "a*f1:f2"},                // a prefix without one is not
      {"f1", "0.00015", "(f1)*0.0002/100"},      // the rate's decimal value is rounded, halves up
      {"f2:f4*2", "", "f2:f4*2"},  // not the range form: evaluated as typed
      {"f4:f2", "", "f4:f2"},      // backwards
      {"JAHJ", "3.5", "(jahj)*3.5000/100"},
      {"", "5", ""},
  };
  for (const Case& c : cases) {
    // The order counts: the range is recognised in the text as typed, before brackets and a rate
    // are put round it.
    EXPECT_EQ(withRate(expandRange(QString::fromUtf8(c.base)), QString::fromUtf8(c.rate)), QString::fromUtf8(c.formula)) << c.base;
  }
  // Only a whole name of f or F and digits is a row. The f1 inside qsf1 and the f2 inside jsf2
  // belong to longer names, and f3.5 is no row number, so 1 and 12 remain.
  EXPECT_EQ(referencedRows(QStringLiteral("F1+f12-qsf1+f3.5+jsf2")), (QList<int>{1, 12}));
}

// Starts each test with the five fee tables empty and with one blank information row per total for
// units 2 and 3, so a figure found there was put there by the test itself. GoogleTest makes a new
// fixture object for every test.
class FeeTableCalc : public testing::Test {
 protected:
  FeeTableCalc() {
    for (const char* t : {"csxmb", "qtcsf", "qtxmf", "qtgzf", "hzb"}) f.project.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    // The information rows of a unit that receive the fee totals.
    f.project.execute(QStringLiteral("DELETE FROM gcxx WHERE bl IN ('glf', 'gf', 'qtf', 'lxf', 'zj')"));
    for (const int unit : {2, 3}) {
      for (const char* bl : {"glf", "gf", "qtf", "lxf", "zj"}) {
        RatesFixture::insert(f.project, QStringLiteral("gcxx (sy, syid, bl, nr)"), {unit, QStringLiteral("0107"), QLatin1String(bl), QString()});
      }
    }
  }
  // Returns the stored text, not a number, so a comparison with it also checks how the figure is
  // written.
  QString info(int unit, const QString& bl) const {
    return f.project.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy=? AND bl=?"), {unit, bl}).toString();
  }
  // Gives -1 for a name that has no constant value. That tells an undefined variable from one that
  // is 0, as long as no test uses -1 as a real amount.
  double variable(const QString& name) { return evaluatorOf(f.doc).constantValue(name).value_or(-1); }
  // Being a member, it is constructed before the constructor's body runs, which is why the
  // statements there can already use the project.
  RatesFixture f;
};

// Totals worked by hand for each fixture of the summary grid.
TEST_F(FeeTableCalc, SummaryFixtures) {
  struct Case {
    const char* name;
    std::vector<Line> lines;
    double total;
    // Tells a table without a total row from one whose total is really 0; both give a total of 0.
    bool hasTotal;
    // The rows that refer to each other or to themselves, in ascending order. Rows that merely
    // read them are not listed.
    QList<int> cycle;
  };
  // The reverse chain shows that rows are computed by what they depend on and not from top to
  // bottom: row 8 is 10, row 7 is 10 + 1 = 11, and seven steps up row 1 is 17. A single pass
  // downwards would read rows that have no amount yet.
  const std::vector<Case> cases = {
      // 100 + 200 + 300 = 600; 600 × 10 % = 60; 600 + 60 = 660.
      {"range and rate", {{"100"}, {"200"}, {"300"}, {"f1:f3", "10"}, {"f1:f4", "", "", true}}, 660, true, {}},
      // Each row one more than the row below it: 10, 11, ... up to row 1 = 17.
      {"reverse chain",
       {{"f2+1"}, {"f3+1"}, {"f4+1"}, {"f5+1"}, {"f6+1"}, {"f7+1"}, {"f8+1"}, {"10"}, {"f1", "", "", true}},
       17, true, {}},
      // 1000 × 5 % = 50; then 50; 50 + 50.
      {"rates", {{"1000", "5"}, {"f1"}, {"f1:f2", "", "", true}}, 100, true, {}},
      // A typed amount without formula does not count in the summary (its amount is emptied).
      {"no formula", {{"", "", "999"}, {"f1+5", "", "", true}}, 5, true, {}},
      {"no total row", {{"100"}, {"f1"}}, 0, false, {}},
      {"empty table", {}, 0, false, {}},
      // Rows 1 and 2 refer to each other; row 4 depends on them and is left too; row 3 stands.
      {"cycle", {{"f2"}, {"f1"}, {"100"}, {"f1+f3"}, {"f3", "", "", true}}, 100, true, {1, 2}},
      // The lowest total row is the table's total.
      {"two total rows", {{"10"}, {"f1", "", "", true}, {"f1*3", "", "", true}}, 30, true, {}},
      // jahj*0 + 2 × 1 + 2.
      {"prefix with a sign", {{"1"}, {"2"}, {"jahj*0+2*f1:f2", "", "", true}}, 4, true, {}},
      // 10000 × 0.0002 %.
      {"rate of a half", {{"10000", "0.00015", "", true}}, 0.02, true, {}},
      // Row 2 only reads the row on a cycle: it is left uncomputed but not named.
      {"downstream of cycles", {{"f1"}, {"f1"}, {"f2+f3"}, {"5", "", "", true}}, 5, true, {1, 3}},
  };
  // The cases run one after another on the same document, so each also meets the variables the
  // case before it left there.
  for (const Case& c : cases) {
    const auto gridOwner = feeGrid(kFeeSummaryKind, c.lines);
    GridModel& grid = *gridOwner;
    // The unit comes before the kind here, while writeFeeTable takes the kind before the unit.
    // Both are plain ints, so the compiler will not notice if they are swapped.
    const FeeTableResult r = jfjs(f.doc, 2, kFeeSummaryKind, grid);
    EXPECT_DOUBLE_EQ(r.total, c.total) << c.name;
    EXPECT_EQ(r.hasTotalRow, c.hasTotal) << c.name;
    EXPECT_EQ(r.cycle, c.cycle) << c.name;
  }
}

// Row 1 reads row 3, row 3 reads row 2 and row 2 reads row 1, so none of them can be computed
// first. Row 4 stands outside the ring and still gives the total of 7.
TEST_F(FeeTableCalc, CycleIsReportedAndItsRowsStayEmpty) {
  const auto gridOwner = feeGrid(kFeeSummaryKind, {{"f3"}, {"f1"}, {"f2+1"}, {"7", "", "", true}});
  GridModel& grid = *gridOwner;
  const FeeTableResult r = jfjs(f.doc, 2, kFeeSummaryKind, grid);
  EXPECT_EQ(r.cycle, (QList<int>{1, 2, 3}));
  EXPECT_EQ(cycleMessage(r), QStringLiteral("第1、2、3行的取费基数互相引用，这些行没有计算。"));
  // Empty and not 0, so that a row left uncomputed cannot be taken for a fee of nothing.
  for (int row = 1; row <= 3; ++row) EXPECT_TRUE(grid.text(row, summaryLayout().amount).isEmpty());
  EXPECT_DOUBLE_EQ(r.total, 7);
}

// This layout keeps the unit amount and the row amount in separate columns, and formulas between
// rows work on the row amount. The total is 150 + 50 + 240 = 440; summing the unit amounts would
// give 50 + 50 + 120 = 220. Row 5 lies outside f1:f3 and does not count in it.
TEST_F(FeeTableCalc, OtherFeeRowsMultiplyByTheirQuantity) {
  const FeeGridLayout& l = otherFeeLayout();
  // 1000 × 5 % = 50 per unit, 3 units: 150; an empty quantity counts 1; a typed unit price 120 × 2.
  const auto gridOwner = feeGrid(1, {{"1000", "5", "", false, "3"}, {"1000", "5"}, {"", "", "120", false, "2"}, {"f1:f3", "", "", true},
                                     {"33.33", "", "", false, "0.333"}});
  GridModel& grid = *gridOwner;
  const FeeTableResult r = jfjs(f.doc, 2, 1, grid);
  EXPECT_DOUBLE_EQ(cell(grid, 1, l.amount), 50);
  EXPECT_DOUBLE_EQ(cell(grid, 1, l.rowAmount), 150);
  EXPECT_DOUBLE_EQ(cell(grid, 2, l.rowAmount), 50);
  EXPECT_DOUBLE_EQ(cell(grid, 3, l.rowAmount), 240);
  // The variable carries the amount with its quantity, 50 × 3, and not the 50 of one unit.
  EXPECT_DOUBLE_EQ(variable(QStringLiteral("F1")), 150);
  EXPECT_DOUBLE_EQ(r.total, 440);
  // The total row shows its total in the row-amount column only.
  EXPECT_TRUE(grid.text(4, l.amount).isEmpty());
  EXPECT_DOUBLE_EQ(cell(grid, 4, l.rowAmount), 440);
  // The row amount is the product itself, not rounded.
  EXPECT_EQ(grid.text(5, l.rowAmount), QStringLiteral("11.09889"));
}

// Both tables set variables named F1, F2 and so on in the same document. If F8 of the first table
// survived, the summary's f1+f8 would be 100 + 8 = 108 and not 100.
TEST_F(FeeTableCalc, RowVariablesOfOneTableAreNotSeenByTheNext) {
  const auto otherOwner = feeGrid(2, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}});
  GridModel& other = *otherOwner;
  jfjs(f.doc, 2, 2, other);
  // Makes sure that F8 was really set; without this the check on the summary would prove nothing.
  EXPECT_DOUBLE_EQ(variable(QStringLiteral("F8")), 8);
  // The summary has two rows: F8 is no row of it and counts 0.
  const auto summaryOwner = feeGrid(kFeeSummaryKind, {{"100"}, {"f1+f8", "", "", true}});
  GridModel& summary = *summaryOwner;
  EXPECT_DOUBLE_EQ(jfjs(f.doc, 2, kFeeSummaryKind, summary).total, 100);
}

// Both spellings must reach the fee: the bare jgf of row 1, and the JGF of row 2, to which a rate
// is applied. The amounts are 255900, then 10 % of it, 25590, and 281490 together.
TEST_F(FeeTableCalc, ManagementFeeWithARateIsComputed) {
  RatesFixture::insert(f.project, QStringLiteral("gcxx (sy, syid, bl, nr)"), {2, QStringLiteral("0103"), QStringLiteral("ljbf"), QStringLiteral("1)建设单位(业主)管理费")});
  rebl(f.doc, QStringLiteral("A"), 8000000);  // the fee is 255900
  const auto gridOwner = feeGrid(kFeeSummaryKind, {{"jgf"}, {"JGF", "10"}, {"f1+f2", "", "", true}});
  GridModel& grid = *gridOwner;
  const FeeTableResult r = jfjs(f.doc, 2, kFeeSummaryKind, grid);
  EXPECT_DOUBLE_EQ(cell(grid, 1, 6), 255900);
  EXPECT_DOUBLE_EQ(cell(grid, 2, 6), 25590);
  EXPECT_DOUBLE_EQ(r.total, 281490);
}

// The parts come from variables named after the base, js1 followed by rgf, clf, jxf, glf and lr,
// and fill five neighbouring columns in that order. They add up to 690 and not to the row's 1000,
// so the test also shows that they are taken as they are and not scaled to the amount.
TEST_F(FeeTableCalc, JsRowsTakeTheirParts) {
  for (const auto& [name, v] : std::vector<std::pair<const char*, double>>{
           {"js1", 1000}, {"js1rgf", 100}, {"js1clf", 200}, {"js1jxf", 300}, {"js1glf", 40}, {"js1lr", 50}}) {
    rebl(f.doc, QString::fromLatin1(name), v);
  }
  const FeeGridLayout& l = otherFeeLayout();
  const auto gridOwner = feeGrid(1, {{"js1"}, {"f1", "", "", true}});
  GridModel& grid = *gridOwner;
  jfjs(f.doc, 2, 1, grid);
  EXPECT_DOUBLE_EQ(cell(grid, 1, l.rowAmount), 1000);
  for (int p = 0; p < 5; ++p) EXPECT_DOUBLE_EQ(cell(grid, 1, l.firstPart + p), (QList<double>{100, 200, 300, 40, 50})[p]);
}

// A marker such as _1 makes its row available as qsf_1, next to qsf for the total of the table.
// Both also get a row in xtbl, and the total goes to the unit's glf information.
TEST_F(FeeTableCalc, MeasureTotalsReachTheVariablesAndTheUnitInformation) {
  const auto gridOwner = feeGrid(1, {{"800", "", "", false, "", "_1"}, {"200", "", "", false, "", "__1"}, {"f1:f2", "", "", true}});
  GridModel& grid = *gridOwner;
  // A fee program that reads a measure.
  f.project.execute(QStringLiteral("INSERT INTO zjb (fy, \"row\", gs) VALUES ('2', 1, 'qsf_1*0.1')"));
  const FeeTableResult r = computeFeeTable(f.doc, 2, 1, grid);
  EXPECT_DOUBLE_EQ(r.total, 1000);
  EXPECT_DOUBLE_EQ(variable(QStringLiteral("qsf")), 1000);
  EXPECT_DOUBLE_EQ(variable(QStringLiteral("qsf_1")), 800);
  // Only "_" + one character is a marker.
  EXPECT_DOUBLE_EQ(variable(QStringLiteral("qsf__1")), -1);
  EXPECT_DOUBLE_EQ(f.project.scalar(QStringLiteral("SELECT je FROM xtbl WHERE bl='qsf_1'")).toDouble(), 800);
  EXPECT_EQ(f.project.scalar(QStringLiteral("SELECT mc FROM xtbl WHERE bl='qsf_1'")).toString(), QStringLiteral("行1"));
  EXPECT_DOUBLE_EQ(f.project.scalar(QStringLiteral("SELECT je FROM xtbl WHERE bl='qsf'")).toDouble(), 1000);
  EXPECT_EQ(info(2, QStringLiteral("glf")), QStringLiteral("1000"));
  EXPECT_TRUE(isStale(f.doc, 2, Derived::Estimate)) << "the fee programs read the measures";
  // Cleared by hand so that the second run starts clean. The flag staying off then shows that
  // unchanged measures do not set it, which spares a needless recalculation of the estimate.
  clearStale(f.doc, 2, Derived::Estimate);
  computeFeeTable(f.doc, 2, 1, grid);
  EXPECT_FALSE(isStale(f.doc, 2, Derived::Estimate)) << "the same measures again change nothing";
  // The computed amounts are stored with the rows.
  EXPECT_DOUBLE_EQ(f.project.scalar(QStringLiteral("SELECT je FROM csxmb WHERE sy=2 AND id=1")).toDouble(), 800);
}

TEST_F(FeeTableCalc, AWrongCellIsRefusedAndNothingIsWritten) {
  const auto beforeOwner = feeGrid(1, {{"100"}});
  GridModel& before = *beforeOwner;
  writeFeeTable(f.project, 1, 2, before);
  const auto gridOwner = feeGrid(1, {{"100", "5%"}});
  GridModel& grid = *gridOwner;
  // The check goes by column, and a returned value is the refusal, so has_value() means refused.
  EXPECT_TRUE(refusedCell(otherFeeLayout(), 7, QStringLiteral("5%")).has_value());
  EXPECT_FALSE(refusedCell(otherFeeLayout(), 7, QStringLiteral("5")).has_value());
  EXPECT_TRUE(refusedCell(otherFeeLayout(), 16, QStringLiteral("也许")).has_value());
  EXPECT_THROW(writeFeeTable(f.project, 1, 2, grid), store::StoreError);
  // The row stored first must still be there. Had the old rows been deleted before the bad cell
  // was found, and not restored, the count would be 0.
  EXPECT_EQ(f.project.scalar(QStringLiteral("SELECT count(*) FROM csxmb WHERE sy=2")).toInt(), 1);
}

// Storing the same rows again leaves the stored rows alone only where a rewrite would give them
// back as they are: any stored value, type, default, id or order a rewrite would change is rewritten.
TEST_F(FeeTableCalc, StoringTheSameRowsAgainRewritesOnlyWhatWouldChange) {
  // The rows are written as typed and never computed here, so the comparison concerns storing
  // alone.
  const auto gridOwner = feeGrid(1, {{"100", "5", "20", false, "2", "_1"}, {"f1", "", "", true}});
  const GridModel& grid = *gridOwner;
  // The unit's rows in stored order: each value with its stored type.
  const auto stored = [this](bool withRowids) {
    QStringList rows;
    for (const auto& row : f.project.query(QStringLiteral("SELECT rowid, * FROM csxmb WHERE sy=2 ORDER BY rowid"))) {
      QStringList values;
      // The query puts rowid at index 0, so starting at 1 leaves it out.
      for (size_t i = withRowids ? 0 : 1; i < row.values().size(); ++i) {
        const QVariant& v = row.values()[i];
        values << QLatin1String(v.typeName()) + u':' + v.toString();
      }
      rows << values.join(u'|');
    }
    return rows;
  };
  f.project.execute(QStringLiteral("DELETE FROM csxmb WHERE sy=2"));
  writeFeeTable(f.project, 1, 2, grid);
  // What a first write into an empty table gives; each case below must end in exactly this state.
  const QStringList written = stored(false);
  ASSERT_EQ(written.size(), 2);

  struct Case {
    const char* name;
    const char* change;  // statements made on the stored rows before the same grid is stored again
  };
  // Each change touches a different thing the comparison has to notice. 2.0000000000000004 is the
  // next double after 2, so figures must be compared exactly and not within a tolerance. The last
  // case copies row 1 to the end and deletes the older copy: ids and values stay the same, but the
  // stored order becomes 2, 1.
  const std::vector<Case> cases = {
      {"unchanged", ""},
      {"a text stored as null", "UPDATE csxmb SET note=NULL WHERE sy=2 AND id=1"},
      {"a default stored otherwise", "UPDATE csxmb SET je=NULL WHERE sy=2 AND id=2"},
      {"an empty rate stored as a number", "UPDATE csxmb SET fl=0 WHERE sy=2 AND id=2"},
      {"a figure off in its last bit", "UPDATE csxmb SET gcl=2.0000000000000004 WHERE sy=2 AND id=1"},
      {"a total flag stored as 1", "UPDATE csxmb SET hj=1 WHERE sy=2 AND id=2"},
      {"a number stored as a text", "UPDATE csxmb SET mc=5 WHERE sy=2 AND id=1"},
      {"ids moved", "UPDATE csxmb SET id=id+10 WHERE sy=2"},
      {"a row more", "INSERT INTO csxmb (id, sy, mc) VALUES (3, 2, '多')"},
      {"stored order against the ids",
       "INSERT INTO csxmb SELECT * FROM csxmb WHERE sy=2 AND id=1;"
       "DELETE FROM csxmb WHERE rowid=(SELECT min(rowid) FROM csxmb WHERE sy=2 AND id=1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.project.execute(QStringLiteral("DELETE FROM csxmb WHERE sy=2"));
    writeFeeTable(f.project, 1, 2, grid);
    // The statements are run singly, split at semicolons, so a text inside a change must not
    // contain one.
    for (const QString& sql : QString::fromUtf8(c.change).split(u';', Qt::SkipEmptyParts)) f.project.execute(sql);
    writeFeeTable(f.project, 1, 2, grid);
    EXPECT_EQ(stored(false), written);
  }
  // Left alone when nothing would change.
  f.project.execute(QStringLiteral("DELETE FROM csxmb WHERE sy=2"));
  writeFeeTable(f.project, 1, 2, grid);
  // Takes the rowids in as well. The cases above leave them out, since a rewrite may give the same
  // rows other rowids.
  const QStringList kept = stored(true);
  writeFeeTable(f.project, 1, 2, grid);
  EXPECT_EQ(stored(true), kept);
}

// A full run over the unit's tables in a sample unit, and a second unit left as it was.
TEST_F(FeeTableCalc, ApplyingInOneUnitLeavesTheOtherUnitsTablesAlone) {
  const auto measures3Owner = feeGrid(1, {{"", "", "70", false, "1"}, {"f1", "", "", true}});
  GridModel& measures3 = *measures3Owner;
  const auto summary3Owner = feeGrid(kFeeSummaryKind, {{"qsf"}, {"f1", "", "", true}});
  GridModel& summary3 = *summary3Owner;
  computeFeeTable(f.doc, 3, 1, measures3);
  computeFeeTable(f.doc, 3, kFeeSummaryKind, summary3);
  // A copy of unit 3's rows in all five tables, each line starting with its table's name so that
  // equal rows of two tables cannot be confused.
  const auto unit3 = [this] {
    QStringList rows;
    for (const char* t : {"csxmb", "qtcsf", "qtxmf", "qtgzf", "hzb"}) {
      for (const auto& row : f.project.query(QStringLiteral("SELECT * FROM %1 WHERE sy=3 ORDER BY id").arg(QLatin1String(t)))) {
        QStringList values;
        for (const QVariant& v : row.values()) values << v.toString();
        rows << QLatin1String(t) + QLatin1Char(':') + values.join(u'|');
      }
    }
    return rows;
  };
  const QStringList before = unit3();
  // Two measure rows and two summary rows. Checking the number keeps the later comparison from
  // passing on two empty lists.
  ASSERT_EQ(before.size(), 4);

  // Unit 2: measures 1200, other items 300, the summary their sum plus 1000 × 3 %.
  const auto measuresOwner = feeGrid(1, {{"", "", "1200"}, {"f1", "", "", true}});
  const GridModel& measures = *measuresOwner;
  const auto othersOwner = feeGrid(3, {{"300"}, {"f1", "", "", true}});
  const GridModel& others = *othersOwner;
  const auto summaryOwner = feeGrid(kFeeSummaryKind, {{"qsf"}, {"qtf"}, {"1000", "3"}, {"f1:f3", "", "", true}});
  const GridModel& summary = *summaryOwner;
  // The sheets are only handed over here; the totals are read after bringUpToDate has run. The
  // grids are const, so the figures have to be looked up in the project and not in them.
  applyFeeSheet(f.doc, 2, 1, measures);
  applyFeeSheet(f.doc, 2, 3, others);
  applyFeeSheet(f.doc, 2, kFeeSummaryKind, summary);
  EXPECT_TRUE(bringUpToDate(f.doc, 2, false).messages.isEmpty());
  EXPECT_EQ(info(2, QStringLiteral("glf")), QStringLiteral("1200"));
  EXPECT_EQ(info(2, QStringLiteral("qtf")), QStringLiteral("300"));
  // Unit 3 left qsf at 70 in the same document. With that value the sum would be 70 + 300 + 30 =
  // 400, so 1530 shows that unit 2's summary used its own 1200.
  EXPECT_EQ(info(2, QStringLiteral("zj")), QStringLiteral("1530"));
  EXPECT_DOUBLE_EQ(f.project.scalar(QStringLiteral("SELECT je FROM hzb WHERE sy=2 AND id=4")).toDouble(), 1530);

  EXPECT_EQ(unit3(), before);
  EXPECT_EQ(info(3, QStringLiteral("zj")), QStringLiteral("70"));
}

// The tables depend on each other against the order of their kinds: kind 4 gives lxf = 120 × 10 =
// 1200, kind 3 reads lxf and gives qtf = 1200, and the summary adds the two to 2400. Computing
// kind 3 before kind 4, or the summary before either, would miss an amount.
TEST_F(FeeTableCalc, LoadqtfyComputesEveryTableFromTheStoredRows) {
  writeFeeTable(f.project, 4, 2, *feeGrid(4, {{"", "", "120", false, "10"}, {"f1", "", "", true}}));
  writeFeeTable(f.project, 3, 2, *feeGrid(3, {{"lxf"}, {"f1", "", "", true}}));
  writeFeeTable(f.project, kFeeSummaryKind, 2, *feeGrid(kFeeSummaryKind, {{"qtf"}, {"lxf"}, {"f1+f2", "", "", true}}));
  QStringList messages;
  const FeeTableResult r = loadqtfy(f.doc, 2, &messages);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_DOUBLE_EQ(r.total, 2400);
  EXPECT_EQ(info(2, QStringLiteral("lxf")), QStringLiteral("1200"));
}

// The folder and the files saved in it are removed when the fixture object goes, so tests may
// reuse file names.
class FeeSheetFiles : public FeeTableCalc {
 protected:
  QTemporaryDir dir;
};

TEST_F(FeeSheetFiles, SavedAndOpenedAgainEqualsTheGrid) {
  const auto gridOwner = feeGrid(1, {{"100", "5", "", false, "2", "_1"}, {"f1", "", "", true}});
  GridModel& grid = *gridOwner;
  grid.setText(1, 2, QStringLiteral("安全文明施工费"));
  const FeeSheetKind* kind = feeSheetKind(11, 1);
  ASSERT_TRUE(kind);
  EXPECT_EQ(kind->suffix, QStringLiteral("qzcs"));
  const QString path = dir.filePath(QStringLiteral("措施.qzcs"));
  QString error;
  ASSERT_TRUE(saveFeeSheet(grid, path, &error)) << error.toStdString();
  // Starts without rows or columns, so the size compared below can only have come from the file.
  GridModel opened(0, 0, 0, 0);
  // An optional that holds a value is the refusal text; an empty one means the sheet was read.
  EXPECT_FALSE(readFeeSheet(*kind, path, opened).has_value());
  ASSERT_EQ(opened.rows(), grid.rows());
  // Both sizes are asserted first, since the loop below reads rows of both grids by the same
  // index.
  ASSERT_EQ(opened.cols(), grid.cols());
  for (int r = 0; r < grid.rows(); ++r) EXPECT_EQ(opened.rowTexts(r), grid.rowTexts(r)) << r;
}

TEST_F(FeeSheetFiles, AWrongKindIsRefused) {
  const auto summaryOwner = feeGrid(kFeeSummaryKind, {{"100"}});
  const GridModel& summary = *summaryOwner;
  const QString asMeasures = dir.filePath(QStringLiteral("总价.qzcs"));
  // Saving does not compare the grid with the file's extension. That lets the test make a file
  // whose name says measures and whose content is a summary; the refusal has to come from reading.
  ASSERT_TRUE(saveFeeSheet(summary, asMeasures, nullptr));
  const auto gridOwner = feeGrid(1, {{"7"}});
  GridModel& grid = *gridOwner;
  const auto refused = readFeeSheet(*feeSheetKind(11, 1), asMeasures, grid);
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(refused->contains(QStringLiteral("不是措施项目"))) << refused->toStdString();
  // The grid was passed in with a row of its own, and a refused file must leave that row in place.
  EXPECT_EQ(grid.text(1, 5), QStringLiteral("7"));  // unchanged
  // The extension decides the kind.
  EXPECT_TRUE(readFeeSheet(*feeSheetKind(13, 1), asMeasures, grid).has_value());
  // Not a grid file at all.
  const QString junk = dir.filePath(QStringLiteral("坏.qzjf"));
  QFile file(junk);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a grid");
  file.close();
  EXPECT_TRUE(readFeeSheet(*feeSheetKind(13, 1), junk, grid).has_value());
  EXPECT_EQ(feeSheetKind(11, 3)->suffix, QStringLiteral("qzqt"));
  EXPECT_EQ(feeSheetKind(6, 1)->suffix, QStringLiteral("qzzj"));
  // An unknown grid number gives a null pointer, so the result may be dereferenced only for a
  // known one.
  EXPECT_EQ(feeSheetKind(12, 1), nullptr);
  // A fee summary is no fee program.
  const QString asProgram = dir.filePath(QStringLiteral("总价.qzzj"));
  ASSERT_TRUE(saveFeeSheet(summary, asProgram, nullptr));
  const auto programRefusal = readFeeSheet(*feeSheetKind(6, 1), asProgram, grid);
  ASSERT_TRUE(programRefusal.has_value());
  EXPECT_TRUE(programRefusal->contains(QStringLiteral("不是子目取费文件"))) << programRefusal->toStdString();
}

// A fee program read from a .qzzj file replaces the lines of one fee file only, numbered from 1;
// a rate that is no number refuses the whole file.
TEST_F(FeeSheetFiles, AFeeProgramReplacesItsOwnFeeFileOnly) {
  // Three fee files are set up: 3 is the one replaced, while 903 and 2 must come through
  // untouched, although 903 ends in the same digit.
  f.project.execute(QStringLiteral("DELETE FROM zjb"));
  f.project.execute(QStringLiteral("INSERT INTO zjb (fy, \"row\", mc, gs) VALUES ('3', 1, '甲', 'rgf'), ('3', 2, '乙', 'F1'), "
                                   "('903', 1, '自采', 'clf'), ('2', 1, '另一单位', 'jxf')"));
  GridModel grid(kFeeProgramHeaderRows, kFeeProgramCols, kFeeProgramHeaderRows, 1);
  grid.setRows(kFeeProgramHeaderRows + 2);
  grid.setRowTexts(2, {"1", "一", "直接费", "(rgf+clf)*gcl", "", "0", "scjf", "1", "人工费+材料费", "1", "1", "1", "", "1"});
  grid.setRowTexts(3, {"2", "二", "利润", "F1", "7", "0", "lr", "2", "", "", "", "", "", "2"});
  const QString path = dir.filePath(QStringLiteral("取费.qzzj"));
  ASSERT_TRUE(saveFeeSheet(grid, path, nullptr));
  GridModel opened(0, 0, 0, 0);
  ASSERT_FALSE(readFeeSheet(*feeSheetKind(6, 1), path, opened).has_value());
  for (int r = 0; r < grid.rows(); ++r) EXPECT_EQ(opened.rowTexts(r), grid.rowTexts(r)) << r;

  applyFeeProgramSheet(f.doc, QStringLiteral("3"), opened);
  EXPECT_TRUE(isStale(f.doc, 2, Derived::Estimate));
  const auto lines = [this](const QString& fy) {
    QStringList out;
    // NULL is spelled out so that a missing rate can be told from an empty text or 0. The first
    // line's empty rate cell has to be stored as NULL.
    for (const auto& r : f.project.query(QStringLiteral("SELECT \"row\", dh, mc, gs, coalesce(fl, 'NULL'), mc1, dh1, note "
                                                        "FROM zjb WHERE fy=? ORDER BY \"row\""), {fy})) {
      QStringList cells;
      for (const QVariant& v : r.values()) cells << v.toString();
      out << cells.join(u'|');
    }
    return out;
  };
  EXPECT_EQ(lines(QStringLiteral("3")), (QStringList{QStringLiteral("1|一|直接费|(rgf+clf)*gcl|NULL|scjf|1|人工费+材料费"),
                                                     QStringLiteral("2|二|利润|F1|7|lr|2|")}));
  EXPECT_EQ(lines(QStringLiteral("903")), QStringList{QStringLiteral("1||自采|clf|NULL||0|")});
  EXPECT_EQ(lines(QStringLiteral("2")), QStringList{QStringLiteral("1||另一单位|jxf|NULL||0|")});

  // Only the second line is spoilt. The first is still valid, so storing line by line without
  // undoing it would leave a half replaced fee file.
  opened.setText(3, kFpRate, QStringLiteral("七"));
  EXPECT_THROW(applyFeeProgramSheet(f.doc, QStringLiteral("3"), opened), store::StoreError);
  EXPECT_EQ(lines(QStringLiteral("3")).size(), 2);
  // The old rate of 7 is still stored, so the refused sheet changed nothing.
  EXPECT_EQ(lines(QStringLiteral("3")).value(1), QStringLiteral("2|二|利润|F1|7|lr|2|"));
}

// Every shipped fee sheet is a grid of its kind.
TEST_F(FeeSheetFiles, ShippedSheetsOpen) {
  const QDir folder(test::builtPath(QStringLiteral("费用文件")));
  int n = 0;
  for (const QString& name : folder.entryList({QStringLiteral("*.qzcs"), QStringLiteral("*.qzqt"), QStringLiteral("*.qzjf"),
                                               QStringLiteral("*.qzzj")})) {
    // The extension gives the grid number, and .qzqt falls through to 11 like .qzcs. The two share
    // that grid and are told apart by fylx alone, 1 for .qzcs and 3 for .qzqt.
    const int grid = name.endsWith(QLatin1String(".qzjf")) ? 13 : name.endsWith(QLatin1String(".qzzj")) ? 6 : 11;
    const int fylx = name.endsWith(QLatin1String(".qzcs")) ? 1 : 3;
    GridModel g(0, 0, 0, 0);
    EXPECT_FALSE(readFeeSheet(*feeSheetKind(grid, fylx), folder.filePath(name), g).has_value()) << name.toStdString();
    ++n;
  }
  // A missing or empty folder would run the loop zero times and pass; the lower limit turns that
  // into a failure.
  EXPECT_GE(n, 13);
}

}  // namespace
