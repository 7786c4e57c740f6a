#include <gtest/gtest.h>

#include <cmath>

#include "calc/expression/expressionparser.h"

using ostrel::calc::clsExpressionParser;

namespace {

struct Case {
  const char* text;
  double value;
  int error;  // last error number after the evaluation, 0 for none
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParserCases : public ::testing::TestWithParam<Case> {};

TEST_P(ParserCases, EvaluatesAsDocumented) {
  clsExpressionParser parser;
  const Case& c = GetParam();
  const double value = parser.ParseExpression(QString::fromUtf8(c.text));
  EXPECT_NEAR(value, c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
  EXPECT_EQ(parser.lastErrorNumber(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParserCases,
    ::testing::Values(
        // operators, signs and precedence
        Case{"1+2*3", 7, 0}, Case{"-2*3", -6, 0}, Case{"2*-3", -6, 0}, Case{"7-2-1", 4, 0},
        Case{"12/3*2", 8, 0}, Case{"(1+2)*(3+4)", 21, 0}, Case{"2^3", 0, 513},
        // one sign at most: the second minus of --2 is read as a subtraction from a failed value
        Case{"--2", -2, 513},
        // functions, any letter case
        Case{"sin(30)", 0.5, 0}, Case{"cos(60)", 0.5, 0}, Case{"atn(1)", 0.785398163397448, 0},
        Case{"sqr(3)", 9, 0}, Case{"sqrt(-9)", 3, 0}, Case{"int(-2.5)", -3, 0},
        Case{"fix(-2.5)", -2, 0}, Case{"ABS(-4)+Tan(0)", 4, 0}, Case{"exp(0)+log(1)", 1, 0},
        Case{"log(0)", 0, 5}, Case{"log(-1)+2", 2, 5}, Case{"exp(1000)+1", 1, 6},
        // undefined names count 0, the rest is evaluated
        Case{"x+1", 1, 520}, Case{"2*x+3", 3, 520}, Case{"foo(3)+1", 1, 517},
        Case{"sin(30+1", 0, 515},
        // a division by zero empties the enclosing sum only
        Case{"10/0", 0, 514}, Case{"5+10/0", 0, 514}, Case{"(10/0)+5", 5, 514},
        Case{"(5+10/0)*2+1", 1, 514},
        // syntax
        Case{"(2+3", 0, 515}, Case{"2)", 2, 513}, Case{"2 3", 0, 513}, Case{".5", 0, 513},
        Case{"1.", 1, 0}, Case{"1.2.3", 0, 513}, Case{"", 0, 513}, Case{"2(3)", 2, 513},
        Case{"3+", 3, 513}, Case{"1+中", 0, 513},
        // a literal beyond the double range fails, one too small counts 0
        Case{"1" "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "0000000000000000000000000000000000000000000000000000000000000000000000000000000000+1",
             0, 513},
        Case{"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
             "0000000000000000000000000000000000000000000000000000000000000000000000000000000001+1",
             1, 0},
        // blanks are spaces and tabs only
        Case{" \t1 +\t2 ", 3, 0}, Case{"1+\n2", 0, 513},
        // pow{a,b} is (a/100)^b written into the text; only the first is rewritten
        Case{"pow{105,2}", 1.1025, 0}, Case{"100*pow{103,2}", 106.09, 0},
        Case{"pow{105,-1}", 1, 0}, Case{"pow{1+5,2}", 1.1025, 0},
        Case{"2*pow {105,2}", 2.205, 0}, Case{"1-pow{-100,1}", 2, 0},
        Case{"pow{105,2}+pow{105,2}", 0, 513}, Case{"pow{105,2.5}", 1.1025, 0},
        Case{"pow{105,40000}", 1, 0}, Case{"pow105", 0, 520},
        // PI of a fresh evaluator
        Case{"PI*2", 6.28318530717958, 0}, Case{"pi", 3.14159265358979, 0}));

TEST(ExpressionParser, PiIsGoneAfterClearingConstants) {
  clsExpressionParser parser;
  parser.clsConstant();
  EXPECT_EQ(parser.ParseExpression("PI*2"), 0);
  EXPECT_EQ(parser.lastErrorNumber(), clsExpressionParser::ConstantMissing);
  parser.AddConstant("pi", 3);
  EXPECT_EQ(parser.ParseExpression("PI*2"), 6);
}

TEST(ExpressionParser, ConstantsAreNamedWithoutRegardToCase) {
  clsExpressionParser parser;
  parser.AddConstant("a1", 2);
  EXPECT_EQ(parser.lastErrorNumber(), 0);
  EXPECT_EQ(parser.ParseExpression("A1*2"), 4);
  EXPECT_EQ(parser.ParseExpression("a1*2"), 4);

  parser.AddConstant("A1", 3);
  EXPECT_EQ(parser.lastErrorNumber(), clsExpressionParser::ConstantExists);
  EXPECT_EQ(parser.lastErrorMessage(), "The constant already exists");
  EXPECT_EQ(parser.ParseExpression("a1"), 2);

  parser.AddConstant("  k_2  ", 5);
  EXPECT_EQ(parser.constantValue("K_2"), 5);
  EXPECT_EQ(parser.ParseExpression("k_2+1"), 6);
}

TEST(ExpressionParser, InvalidConstantNamesStoreNothing) {
  struct Bad {
    const char* name;
    int error;
    const char* message;
  };
  const Bad bad[] = {
      {"sin", 518, "The name is a reserved word"},
      {"SQRT", 518, "The name is a reserved word"},
      {"1x", 516, "Constant name must begin with a letter"},
      {"_x", 516, "Constant name must begin with a letter"},
      {"x y", 516, "Invalid constant name"},
      {"x-1", 516, "Invalid constant name"},
      {"", 516, "Constant name cannot be null"},
      {"   ", 516, "Constant name cannot be null"},
      {"长度", 516, "Constant name must begin with a letter"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    clsExpressionParser parser;
    parser.AddConstant(QString::fromUtf8(b.name), 7);
    EXPECT_EQ(parser.lastErrorNumber(), b.error);
    EXPECT_EQ(parser.lastErrorCode(), clsExpressionParser::kObjectErrorBase + b.error);
    EXPECT_EQ(parser.lastErrorMessage(), QString::fromUtf8(b.message));
    EXPECT_FALSE(parser.constantValue(QString::fromUtf8(b.name)).has_value());
  }
}

TEST(ExpressionParser, ReplaceAndRemoveConstants) {
  clsExpressionParser parser;
  parser.ReplaceConstant("lrl", 0.25);  // not defined yet: defined now
  EXPECT_EQ(parser.ParseExpression("100*LRL"), 25);
  parser.ReplaceConstant("LRL", 0.5);
  EXPECT_EQ(parser.ParseExpression("100*LRL"), 50);
  parser.ReplaceConstant("cos", 1);
  EXPECT_EQ(parser.lastErrorNumber(), clsExpressionParser::ReservedWord);

  parser.RemoveConstant(" lrl ");
  EXPECT_EQ(parser.lastErrorNumber(), 0);
  EXPECT_FALSE(parser.constantValue("lrl").has_value());
  EXPECT_EQ(parser.ParseExpression("100*LRL+1"), 1);

  parser.RemoveConstant("nope");
  EXPECT_EQ(parser.lastErrorNumber(), clsExpressionParser::ConstantMissing);
  EXPECT_EQ(parser.lastErrorMessage(), "Constant name NOPE does not exist");

  // Removed, then added again: the old value is gone.
  parser.AddConstant("lrl", 0.1);
  EXPECT_EQ(parser.constantValue("Lrl"), 0.1);
}

// Removing numbered constants together leaves the evaluator as removing each in turn: the values,
// formulas read before, the last error, and names beyond the count or of another prefix kept; a
// second removal reaching further than the first finds the names past it too.
TEST(ExpressionParser, RemovingNumberedConstantsAsOneByOne) {
  struct Case {
    const char* name;
    std::vector<int> defined;  // F numbers defined before each removal
    std::vector<int> counts;   // F1 ... F<count> removed, in turn
  };
  const std::vector<Case> cases = {
      {"none defined", {}, {3}},
      {"last one defined", {1, 3}, {3}},
      {"last one missing", {1, 2}, {3}},
      {"beyond the count kept", {2, 4, 12}, {3}},
      {"further the second time", {1, 5, 6}, {2, 6}},
      {"nothing removed", {1}, {0}},
  };
  const QString formula = QStringLiteral("F1+F2+F4+F5+F6+F12+G1+FX");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clsExpressionParser together, single;
    for (clsExpressionParser* p : {&together, &single}) {
      p->AddConstant("FX", 7);
      p->AddConstant("G1", 5);
      p->ParseExpression(formula);  // read before the removals
    }
    for (const int count : c.counts) {
      for (clsExpressionParser* p : {&together, &single}) {
        for (const int k : c.defined) p->ReplaceConstant(QStringLiteral("f%1").arg(k), k * 10);
        p->ParseExpression("1/0");  // an error left from before
      }
      together.RemoveNumberedConstants(QStringLiteral(" f "), count);
      for (int k = 1; k <= count; ++k) single.RemoveConstant(QStringLiteral("F%1").arg(k));
      EXPECT_EQ(together.lastErrorNumber(), single.lastErrorNumber()) << count;
      EXPECT_EQ(together.lastErrorMessage(), single.lastErrorMessage()) << count;
      for (const char* name : {"F1", "F2", "F3", "F4", "F5", "F6", "F12", "FX", "G1"}) {
        EXPECT_EQ(together.constantValue(name), single.constantValue(name)) << name << " " << count;
      }
      EXPECT_EQ(together.ParseExpression(formula), single.ParseExpression(formula)) << count;
    }
  }
}

TEST(ExpressionParser, ErrorsCarryCodeMessageAndPosition) {
  clsExpressionParser parser;
  EXPECT_EQ(parser.ParseExpression("1 + 2"), 3);
  EXPECT_EQ(parser.lastErrorNumber(), 0);
  EXPECT_EQ(parser.lastErrorMessage(), QString());
  EXPECT_EQ(parser.LastErrorPosition(), 6);  // text length + 1

  parser.ParseExpression("5+10/0");
  EXPECT_EQ(parser.lastErrorCode(), 0x80040000LL + 514);
  EXPECT_EQ(parser.lastErrorMessage(), "Division by Zero!");

  parser.ParseExpression("2)");
  EXPECT_EQ(parser.lastErrorMessage(), "Syntax Error");
  EXPECT_EQ(parser.LastErrorPosition(), 2);

  parser.ParseExpression("7*1.2.3");
  EXPECT_EQ(parser.LastErrorPosition(), 3);  // left at the start of the bad number

  parser.ParseExpression("(2+3");
  EXPECT_EQ(parser.lastErrorMessage(), "')' Expected");

  parser.ParseExpression("Zz+1");
  EXPECT_EQ(parser.lastErrorMessage(), "Constant name Zz does not exist");

  parser.ParseExpression("foo(1)");
  EXPECT_EQ(parser.lastErrorMessage(), "Function FOO Does not exist");
  EXPECT_EQ(parser.lastErrorCode(), 0x80040000LL + 517);

  parser.ParseExpression("log(0)");
  EXPECT_EQ(parser.lastErrorCode(), 5);  // a runtime error, not one of the evaluator's own
}

// A formula is read once; evaluating it again must follow the current constants exactly, also
// where a value changes which part of the text a failure leaves unread.
TEST(ExpressionParser, ReadFormulasFollowConstantChanges) {
  clsExpressionParser parser;
  const QString formula = "(5+10/X+3)*2";
  parser.AddConstant("X", 2);
  EXPECT_EQ(parser.ParseExpression(formula), 26);
  EXPECT_EQ(parser.lastErrorNumber(), 0);

  // With X = 0 the inner sum stops at the division, its ")" is missing, and reading goes on
  // with "+3" of the inner text: 0 + 3, then the stray ")" ends the reading.
  parser.ReplaceConstant("X", 0);
  EXPECT_EQ(parser.ParseExpression(formula), 3);
  EXPECT_EQ(parser.lastErrorNumber(), clsExpressionParser::SyntaxError);

  parser.RemoveConstant("X");
  EXPECT_EQ(parser.ParseExpression(formula), 3);  // X counts 0 as a value; 10/0 fails again

  parser.AddConstant("x", 5);
  EXPECT_EQ(parser.ParseExpression(formula), 20);
  EXPECT_EQ(parser.lastErrorNumber(), 0);
}

TEST(ExpressionParser, OverflowEmptiesTheSum) {
  clsExpressionParser parser;
  parser.AddConstant("BIG", 1e300);
  EXPECT_EQ(parser.ParseExpression("BIG*BIG"), 0);
  EXPECT_EQ(parser.lastErrorNumber(), clsExpressionParser::Overflow);
  EXPECT_EQ(parser.ParseExpression("BIG*BIG+1"), 0);
  EXPECT_EQ(parser.ParseExpression("(BIG*BIG)+1"), 1);
  EXPECT_EQ(parser.ParseExpression("BIG+BIG+BIG*0+1"), 1e300 + 1e300 + 1);
  EXPECT_EQ(parser.ParseExpression("BIG/(1/BIG)+1"), 0);
  EXPECT_EQ(parser.ParseExpression("sqr(BIG)+2"), 2);
}

TEST(ExpressionParser, PowTakesExpressionsWithConstants) {
  clsExpressionParser parser;
  parser.AddConstant("r", 105);
  parser.AddConstant("n", 2);
  EXPECT_NEAR(parser.ParseExpression("1000*pow{r,n}"), 1102.5, 1e-9);
  EXPECT_NEAR(parser.ParseExpression("pow{r,n+1}"), 1.157625, 1e-12);
  // The first "}" ends the form, so a pow inside it is never complete: b counts 0, the form
  // becomes 1 and the "}" left over fails the sum.
  EXPECT_EQ(parser.ParseExpression("pow{105,pow{200,1}}"), 0);
  EXPECT_EQ(parser.ParseExpression("pow{105,pow{200,1})"), 1);
  // A tiny power is written out in plain digits, which the evaluator reads back.
  EXPECT_NEAR(parser.ParseExpression("pow{1,5}*1000000000"), 0.1, 1e-15);
}

TEST(ExpressionParser, DeepNestingDoesNotBreak) {
  clsExpressionParser parser;
  const QString fine = QString(150, u'(') + "1" + QString(150, u')');
  EXPECT_EQ(parser.ParseExpression(fine), 1);
  const QString deep = QString(100000, u'(') + "1" + QString(100000, u')');
  EXPECT_EQ(parser.ParseExpression(deep), 0);
  EXPECT_NE(parser.lastErrorNumber(), 0);
  const QString calls = QString("abs(").repeated(100000) + "1" + QString(100000, u')');
  EXPECT_EQ(parser.ParseExpression(calls), 0);
}

}  // namespace
