/*
 * Checks fee formulas that are compiled once against a row's column names and then evaluated on
 * its cells. Compilation turns names into positions through a callback, and evaluation reads those
 * positions from a cell array, with texts kept in a separate list. The results are numbers, texts,
 * nulls or errors, and numberOf decides which of them can serve as a line's number. Fixed cases
 * cover operators, functions, refusals and size limits, and the last test compares formulas with
 * the database's own answer for the same row.
 */
#include "calc/feeprogram/feeformula.h"

#include "calc/projectfixture.h"
#include "store/numbers/values.h"
#include "store/database.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ostrel::calc::Cell;
using ostrel::calc::FeeFormula;
using ostrel::calc::RowCells;
using ostrel::calc::SqlValue;

// One row: rgf 12.5, clf 3, jxf 0, gcl 2, lb "子目", dw "100m3", fy "3)三类", kong null.
struct Row {
  // The position of a name here is the index of its cell in cells, so both lists must keep the
  // same order and length.
  QStringList columns{QStringLiteral("rgf"), QStringLiteral("clf"), QStringLiteral("jxf"), QStringLiteral("gcl"),
                      QStringLiteral("lb"),  QStringLiteral("dw"),  QStringLiteral("fy"),  QStringLiteral("kong")};
  std::vector<QString> texts{QStringLiteral("子目"), QStringLiteral("100m3"), QStringLiteral("3)三类")};
  std::vector<Cell> cells;

  // A text cell holds an index into texts rather than the text itself. The last cell is default
  // constructed, which is how a null is represented.
  Row() {
    cells = {Cell::ofNumber(12.5), Cell::ofNumber(3), Cell::ofNumber(0), Cell::ofNumber(2), text(0), text(1), text(2), Cell()};
  }
  static Cell text(int i) { return Cell::ofText(i); }
  FeeFormula compile(const QString& formula) const {
    // The callback returns the position of a column or -1 for an unknown name, and -1 makes the
    // formula invalid. Comparing without case is what lets RGF find rgf.
    return FeeFormula::compile(formula, [this](const QString& name) {
      for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
      }
      return -1;
    });
  }
  // RowCells points into this row's own vectors, so the row has to stay alive and unchanged during
  // the evaluation. The jgc argument is a value supplied by the caller, not a column.
  SqlValue eval(const QString& formula, double jgc = 0) const {
    return compile(formula).evaluate(RowCells{cells.data(), &texts}, jgc);
  }
};

// True is -1 and false is 0, so true+1 gives 0 and rgf>clf gives -1. The prefix tjb and square
// brackets are accepted around column names. mid(dw, 2, 2) takes 00 out of 100m3, which val reads
// as 0.
TEST(FeeFormula, ComputesNumbersAsTheDatabaseDoes) {
  const Row row;
  const struct {
    const char* formula;
    double expected;
  } cases[] = {
      {"rgf+clf", 15.5},
      {"RGF*gcl", 25},
      {"[rgf] + tjb.clf", 15.5},
      {"(rgf+clf)*gcl/100", 0.31},
      {"2+3*4", 14},
      {"-2^2", -4},            // the power binds tighter than the sign
      {"2^-1", 0.5},
      {"7\\2", 3},             // integer division
      {"7.5\\2", 4},           // operands rounded halves to even first: 8 \ 2
      {"7 mod 3", 1},
      {"-7 Mod 3", -1},
      {"iif(clf>2, rgf, 1/0)", 12.5},   // only the branch taken is evaluated
      {"iif(jxf, 1/0, 5)", 5},
      {"iif(kong, 1, 2)", 2},           // a null condition is false
      {"iif(lb='子目', 1, 2)", 1},
      {"iif(dw='100M3', 1, 2)", 1},     // texts compare without regard to case
      {"val(dw)", 100},
      {"val(kong)", 0},
      {"int(-2.5)", -3},
      {"fix(-2.5)", -2},
      {"round(2.345, 2)", 2.34},        // halves to even
      {"round(2.5)", 2},
      {"nz(kong, 7)", 7},
      {"nz(rgf, 7)", 12.5},
      {"abs(-3)", 3},
      {"sgn(-0.5)", -1},
      {"sqr(16)", 4},
      {"cint(3.5)", 4},
      {"format(rgf, '0.0')*2", 25},     // a numeric text takes part in arithmetic
      {"'5'*2", 10},
      {"len(fy)", 4},
      {"val(left(fy, 1))", 3},
      {"val(mid(dw, 2, 2))", 0},
      {"rgf>clf", -1},
      {"rgf<clf", 0},
      {"not 0", -1},
      {"rgf>1 and clf>1", -1},
      {"rgf>1 and kong", 0 /* null */},
      {"kong is null", -1},
      {"rgf is not null", -1},
      {"isnull(kong)", -1},
      {"true+1", 0},
      {"jgc*0.5", 30},
      {"jgc+jgc", 120},
      {"1e3/4", 250},
      {".5*4", 2},
  };
  for (const auto& c : cases) {
    // jgc is 60 for the whole table, which gives 30 for jgc*0.5 and 120 for jgc+jgc.
    const SqlValue v = row.eval(QString::fromUtf8(c.formula), 60);
    const auto n = ostrel::calc::numberOf(v);
    // True and null is null, not false. A null has no number to compare, so this case checks the
    // kind and ignores the 0 in its expected column.
    if (QString::fromUtf8(c.formula) == QLatin1String("rgf>1 and kong")) {
      EXPECT_EQ(v.kind, SqlValue::Null) << c.formula;
      continue;
    }
    ASSERT_TRUE(n.has_value()) << c.formula;
    EXPECT_NEAR(*n, c.expected, 1e-12) << c.formula;
  }
}

// Null and error are different outcomes: a null passes through arithmetic and format, while an
// error stands for a computation that cannot be done. numberOf gives nothing for an error.
TEST(FeeFormula, NullsTextsAndFailures) {
  const Row row;
  // Arithmetic on a null gives null; & treats it as an empty text.
  EXPECT_EQ(row.eval(QStringLiteral("rgf+kong")).kind, SqlValue::Null);
  EXPECT_EQ(row.eval(QStringLiteral("-kong")).kind, SqlValue::Null);
  EXPECT_EQ(row.eval(QStringLiteral("lb & kong")).text, QStringLiteral("子目"));
  EXPECT_EQ(row.eval(QStringLiteral("lb & rgf")).text, QStringLiteral("子目12.5"));
  EXPECT_EQ(row.eval(QStringLiteral("'a' + 'b'")).text, QStringLiteral("ab"));
  EXPECT_EQ(row.eval(QStringLiteral("format(rgf, '0.00')")).text, QStringLiteral("12.50"));
  EXPECT_EQ(row.eval(QStringLiteral("format(kong, '0.00')")).kind, SqlValue::Null);

  // Failures of evaluation: division by zero (also 0/0), a text where a number is needed.
  for (const char* f : {"rgf/jxf", "jxf/0", "lb*2", "lb+1", "7 mod 0", "sqr(-1)", "cint(kong)", "10^400"}) {
    // 10^400 is beyond the range of a double and has to be an error rather than infinity.
    // cint(kong) fails too, although val(kong) gives 0.
    EXPECT_EQ(row.eval(QString::fromUtf8(f)).kind, SqlValue::Error) << f;
    EXPECT_FALSE(ostrel::calc::numberOf(row.eval(QString::fromUtf8(f))).has_value()) << f;
  }
  // A text that is no number gives no number for the line.
  EXPECT_FALSE(ostrel::calc::numberOf(row.eval(QStringLiteral("lb"))).has_value());
  // Joining with an empty text leaves 100m3, and numberOf does not take the leading 100 out of it;
  // val(dw) is the way to get that.
  EXPECT_EQ(ostrel::calc::numberOf(row.eval(QStringLiteral("dw & ''"))), std::nullopt);
}

// Covers broken syntax, unknown columns and functions, wrong argument counts and a foreign table
// prefix. JGC+1 is refused because jgc is recognised in lower case only, unlike column names.
TEST(FeeFormula, RefusesWhatIsNoFormulaOverTheRow) {
  const Row row;
  for (const char* f : {"", "rgf+", "(rgf", "rgf)", "zzz*2", "qsf", "JGC+1", "foo(1)", "iif(1,2)", "left(lb)",
                        "rgf clf", "xtbl.rgf", "'open", "[rgf", "rgf # 2", "2rgf", "rgf;drop table tjb"}) {
    const FeeFormula formula = row.compile(QString::fromUtf8(f));
    EXPECT_FALSE(formula.isValid()) << f;
    // Evaluating an invalid formula is allowed and gives an error value, so a caller that skips
    // isValid still gets a defined result.
    EXPECT_EQ(formula.evaluate(RowCells{row.cells.data(), &row.texts}, 0).kind, SqlValue::Error) << f;
  }
  EXPECT_TRUE(row.compile(QStringLiteral("rgf")).isValid());
}

// Hostile project files: deep nesting fails the formula (the line then gives 0), while long chains
// of operators are read and evaluated without running out of stack.
TEST(FeeFormula, DeepNestingFailsAndLongChainsEvaluate) {
  const Row row;
  const auto nested = [](int depth, const QString& inner) {
    return QString(depth, QLatin1Char('(')) + inner + QString(depth, QLatin1Char(')'));
  };
  // 200 levels of brackets are the deepest accepted, and 201 already fail. Function calls count as
  // nesting as well, as the abs chain below shows.
  EXPECT_EQ(row.eval(nested(200, QStringLiteral("gcl"))).number, 2);
  for (const QString& f : {nested(201, QStringLiteral("gcl")), nested(10000, QStringLiteral("gcl")),
                           QStringLiteral("abs(").repeated(10000) + QStringLiteral("gcl") + QString(10000, QLatin1Char(')'))}) {
    const FeeFormula formula = row.compile(f);
    EXPECT_FALSE(formula.isValid()) << f.size();
    EXPECT_EQ(formula.error(), QStringLiteral("nested too deeply"));
  }
  // Chains must not count as nesting. An even number of minus signs or nots cancels out, and 50001
  // signs leave one, so 2^-1 is 0.5. 30000 additions of 2 to 2 give 60002, and (2+30000)*2 is
  // 60004. kong+1 is null gives -1, which is not null, so the next two tests give 0.
  const struct {
    QString formula;
    double expected;
  } chains[] = {
      {QString(50000, QLatin1Char('-')) + QStringLiteral("gcl"), 2},
      {QString(50001, QLatin1Char('-')) + QStringLiteral("gcl"), -2},
      {QStringLiteral("2^") + QString(50001, QLatin1Char('-')) + QStringLiteral("1"), 0.5},
      {QStringLiteral("gcl") + QStringLiteral("+gcl").repeated(30000), 60002},
      {QStringLiteral("gcl") + QStringLiteral("*1").repeated(30000), 2},
      {QStringLiteral("not ").repeated(30000) + QStringLiteral("0"), 0},
      {QStringLiteral("kong+1") + QStringLiteral(" is null").repeated(3), 0},
      {QStringLiteral("(gcl") + QStringLiteral("+1").repeated(30000) + QStringLiteral(")*2"), 60004},
  };
  for (const auto& c : chains) {
    const SqlValue v = row.eval(c.formula);
    ASSERT_EQ(v.kind, SqlValue::Number) << c.formula.left(40).toStdString();
    EXPECT_DOUBLE_EQ(v.number, c.expected) << c.formula.left(40).toStdString();
  }
  // A failure anywhere in a long chain fails the whole formula.
  EXPECT_EQ(row.eval(QStringLiteral("gcl") + QStringLiteral("+gcl").repeated(20000) + QStringLiteral("+lb")).kind, SqlValue::Error);
}

// Arithmetic over real columns and the database functions mean the same in a formula and in the
// one-row query "select (formula) from tjb where id=…" that the fee programs were written for.
TEST(FeeFormula, AgreesWithTheOneRowQuery) {
  // The same stored row is read once through cells and once through a query, so a difference
  // points at the formula code and not at the data.
  ostrel::test::ProjectFixture project;
  const qint64 id = project.row({{QStringLiteral("rgf"), 12.346}, {QStringLiteral("clf"), 3.1},
                                 {QStringLiteral("jxf"), 0.0}, {QStringLiteral("gcl"), 2.5},
                                 {QStringLiteral("dj"), 1000.4}, {QStringLiteral("lb"), QStringLiteral("子目")},
                                 {QStringLiteral("fy"), QStringLiteral("3)三类")}});
  // The callback below returns positions in this list, so it must have the column order of select
  // *, from which the cells are filled.
  const QStringList columns = project.doc.gcdb.columns(QStringLiteral("tjb"));
  const QString formulas[] = {
      QStringLiteral("rgf+clf+jxf"),
      QStringLiteral("(rgf+clf)*gcl*7.42/100"),
      QStringLiteral("dj/gcl"),
      QStringLiteral("round(rgf*gcl, 2)"),
      QStringLiteral("int(dj/3)+fix(-dj/3)"),
      QStringLiteral("iif(rgf>clf, rgf-clf, clf-rgf)"),
      QStringLiteral("val(fy)*rgf"),
      QStringLiteral("format(rgf*gcl, '0.00')"),
      QStringLiteral("nz(jxf, 1)+abs(-clf)"),
      QStringLiteral("-rgf*-gcl"),
  };
  std::vector<Cell> cells;
  std::vector<QString> texts;
  const auto stored = project.doc.gcdb.queryOne(QStringLiteral("select * from tjb where id=?"), {id});
  ASSERT_TRUE(stored.has_value());
  for (int i = 0; i < stored->size(); ++i) {
    const QVariant& v = (*stored)[i];
    Cell c;
    if (v.typeId() == QMetaType::QString) {
      // The index is taken before the push, so it is the place the text is about to occupy.
      c = Cell::ofText(int(texts.size()));
      texts.push_back(v.toString());
    } else if (!v.isNull()) {
      c = Cell::ofNumber(v.toDouble());
    }
    // Null columns are pushed too, as default cells; skipping them would shift the cells after
    // them away from their column names.
    cells.push_back(c);
  }
  for (const QString& f : formulas) {
    const FeeFormula formula = FeeFormula::compile(f, [&](const QString& name) {
      for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
      }
      return -1;
    });
    ASSERT_TRUE(formula.isValid()) << f.toStdString();
    // The formula is an expression, so it is pasted into the statement, while the id is bound.
    const QVariant expected = project.doc.gcdb.scalar(QStringLiteral("select (") + f + QStringLiteral(") from tjb where id=?"), {id});
    const SqlValue got = formula.evaluate(RowCells{cells.data(), &texts}, 0);
    ASSERT_TRUE(ostrel::calc::numberOf(got).has_value()) << f.toStdString();
    // format returns a text on both sides. numberOf and val turn the two into numbers before they
    // are compared.
    EXPECT_DOUBLE_EQ(*ostrel::calc::numberOf(got), ostrel::val(expected)) << f.toStdString();
  }
}

}  // namespace
